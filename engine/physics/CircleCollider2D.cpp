#include "engine/physics/CircleCollider2D.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
    radius_ = std::max(0.0f, radius);
    MarkShapeChanged();
}

Shape2D CircleCollider2D::WorldShape() const {
    const Transform* t = transform();
    // An object at the root without offset, the usual case, needs no rotation (same numbers).
    const bool plain = t->parent() == nullptr && offset().x == 0.0f && offset().y == 0.0f;
    const Vector3 center = plain ? t->localPosition() : t->TransformPoint(Vector3(offset()));
    const Vector3 scale = t->lossyScale();
    return Shape2D::Circle({center.x, center.y}, radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y)));
}

}  // namespace engine
