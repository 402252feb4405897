#pragma once
// An axis-aligned box by centre and half-extents (what a collider's `bounds` answers).

#include "engine/core/Math.h"

namespace engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;   // half the size on each axis

    constexpr Bounds() = default;
    constexpr Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    // Edges included; z is ignored for the flat boxes of 2D colliders.
    constexpr bool Contains2D(Vector2 p) const {
        return p.x >= center.x - extents.x && p.x <= center.x + extents.x && p.y >= center.y - extents.y &&
               p.y <= center.y + extents.y;
    }
};

}  // namespace engine
