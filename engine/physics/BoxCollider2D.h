#pragma once
// A box collider: `size` in the object's local units, centred on the offset, turning with the
// object about z.

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
public:
    const Vector2& size() const { return size_; }
    void SetSize(Vector2 size);

    Shape2D WorldShape() const override;
    // The world shape of a box with these settings on that transform.
    static Shape2D ShapeAt(const Transform& transform, Vector2 offset, Vector2 size);

private:
    Vector2 size_{1.0f, 1.0f};
};

}  // namespace engine
