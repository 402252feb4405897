#pragma once
// A circle collider: `radius` in the object's local units, scaled by the larger of the object's
// x and y scale.

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

    Shape2D WorldShape() const override;
    // The world shape of a circle with these settings on that transform.
    static Shape2D ShapeAt(const Transform& transform, Vector2 offset, float radius);

private:
    float radius_ = 0.5f;
};

}  // namespace engine
