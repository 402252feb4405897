#pragma once
// A circle collider: `radius` in the object's local units, scaled by the larger of the object's
// x and y scale.

#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace engine {

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

    Shape2D WorldShape() const override;
    // The world shape of a circle with these settings on that transform.
    static Shape2D ShapeAt(const Transform& transform, Vector2 offset, float radius);
    // The same for a transform at the root, the usual case: the numbers of TransformPoint, without
    // turning an offset that an unrotated object would not turn anyway.
    static Shape2D ShapeAtRoot(const Transform& t, Vector2 offset, float radius) {
        Shape2D s;
        SetShapeAtRoot(s, t, offset, radius);
        return s;
    }
    // The same written into `out`.
    static void SetShapeAtRoot(Shape2D& out, const Transform& t, Vector2 offset, float radius) {
        if (t.plain()) {   // no turn and a scale of one: the same numbers from the position alone
            const Vector3& p = t.localPosition();
            out.SetCircle(offset.x + p.x, offset.y + p.y, radius);
            return;
        }
        const Vector3& scale = t.localScale();
        const Vector3 local{offset.x * scale.x, offset.y * scale.y, 0.0f};
        const Quaternion& q = t.localRotation();
        // Any x, y or z but a zero of either sign turns it: the bits without their signs tell at once.
        const uint32_t xyz = std::bit_cast<uint32_t>(q.x) | std::bit_cast<uint32_t>(q.y) | std::bit_cast<uint32_t>(q.z);
        const bool turned = (xyz & 0x7FFFFFFFu) != 0 || q.w != 1.0f;
        const Vector3 center = (turned ? q * local : local) + t.localPosition();
        out.SetCircle(center.x, center.y, radius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
    }

private:
    float radius_ = 0.5f;
};

}  // namespace engine
