/*
 * Turns a circle's local radius and offset into its world shape, through the whole parent chain
 * for a child and by the shorter root path otherwise.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
    // Negative radii become zero, and so does NaN, as max keeps its first argument when the
    // comparison fails.
    radius_ = std::max(0.0f, radius);
    MarkShapeChanged();
}

Shape2D CircleCollider2D::WorldShape() const { return ShapeAt(*transform(), offset(), radius_); }

Shape2D CircleCollider2D::ShapeAt(const Transform& t, Vector2 offset, float radius) {
    if (t.parent() != nullptr) {
        const Vector3 center = t.TransformPoint(Vector3(offset));
        const Vector3 scale = t.lossyScale();
        // Mirroring must not shrink the circle: radius 0.5 at scale (-3, 2) gives 1.5.
        return Shape2D::Circle({center.x, center.y}, radius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
    }
    return ShapeAtRoot(t, offset, radius);
}

}  // namespace engine
