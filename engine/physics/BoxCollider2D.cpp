#include "engine/physics/BoxCollider2D.h"

#include "engine/core/Transform.h"

#include <cmath>

namespace engine {

void BoxCollider2D::SetSize(Vector2 size) {
    size_ = {std::fabs(size.x), std::fabs(size.y)};
    MarkShapeChanged();
}

Shape2D BoxCollider2D::WorldShape() const { return ShapeAt(*transform(), offset(), size_); }

Shape2D BoxCollider2D::ShapeAt(const Transform& t, Vector2 offset, Vector2 size) {
    // An object at the root without offset, the usual case, needs no turning for its centre (the
    // same numbers as TransformPoint).
    const bool plain = t.parent() == nullptr && offset.x == 0.0f && offset.y == 0.0f;
    const Vector3 center = plain ? t.localPosition() : t.TransformPoint(Vector3(offset));
    const Vector3 scale = t.lossyScale();
    const Vector3 axis = t.rotation() * Vector3::right();
    return Shape2D::Box({center.x, center.y}, {size.x * 0.5f * std::fabs(scale.x), size.y * 0.5f * std::fabs(scale.y)},
                        Vector2(axis.x, axis.y));
}

}  // namespace engine
