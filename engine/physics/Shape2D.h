#pragma once
// A collider's shape in world space, and the exact overlap tests between shapes. Touching counts
// as overlapping: a point on an edge is inside, shapes that share an edge or a point overlap.

#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

struct Shape2D {
    enum class Kind { Circle, Box };

    Kind kind = Kind::Circle;
    Vector2 center;
    float radius = 0.0f;          // circles
    Vector2 halfExtents;          // boxes, along their own axes
    Vector2 axisX{1.0f, 0.0f};    // boxes: unit axes (the object's rotation about z)
    Vector2 axisY{0.0f, 1.0f};
    Vector2 aabbMin;              // the enclosing axis-aligned box
    Vector2 aabbMax;

    static Shape2D Circle(Vector2 center, float radius) {
        Shape2D s;
        s.SetCircle(center.x, center.y, radius);
        return s;
    }
    // Makes this the circle, field by field: a whole shape built and copied in stalls on its loads.
    void SetCircle(float x, float y, float r) {
        r = r > 0.0f ? r : 0.0f;
        kind = Kind::Circle;
        center.x = x;
        center.y = y;
        radius = r;
        aabbMin.x = x - r;
        aabbMin.y = y - r;
        aabbMax.x = x + r;
        aabbMax.y = y + r;
    }
    static Shape2D Box(Vector2 center, Vector2 halfExtents, float angleDeg);
    static Shape2D Box(Vector2 center, Vector2 halfExtents, Vector2 axisX);   // axisX: the box's x direction

    bool ContainsPoint(Vector2 p) const;
    bool OverlapsCircle(Vector2 c, float r) const {
        if (kind == Kind::Box) return BoxOverlapsCircle(c, r);
        return CirclesOverlap(center.x, center.y, radius, c.x, c.y, r);
    }
    // Two circles by centre and radius; the same answer in either order.
    static bool CirclesOverlap(float ax, float ay, float ar, float bx, float by, float br) {
        const float dx = bx - ax;
        const float dy = by - ay;
        const float reach = ar + br;
        return dx * dx + dy * dy <= reach * reach;
    }
    // Two shapes along the world axes, each a box (centre, half extents) grown by a radius, one of
    // them a plain box or both circles (half extents zero): the numbers BoxOverlapsCircle and
    // CirclesOverlap work out for them. `slack` is EDGE_SLACK when a box takes part, else zero.
    static bool RoundedBoxesOverlap(float dx, float dy, float halfX, float halfY, float radius, float slack) {
        const float ox = std::max(0.0f, std::fabs(dx) - halfX);
        const float oy = std::max(0.0f, std::fabs(dy) - halfY);
        const float reach = radius + slack;
        return ox * ox + oy * oy <= reach * reach;
    }
    bool IsAlignedBox() const { return kind == Kind::Box && axisX.x == 1.0f && axisX.y == 0.0f; }
    bool Overlaps(const Shape2D& other) const {
        if (kind == Kind::Circle) return other.OverlapsCircle(center, radius);
        if (other.kind == Kind::Circle) return BoxOverlapsCircle(other.center, other.radius);
        return BoxOverlapsBox(other);
    }
    bool AabbOverlaps(Vector2 min, Vector2 max) const {
        return aabbMin.x <= max.x && aabbMax.x >= min.x && aabbMin.y <= max.y && aabbMax.y >= min.y;
    }

    // Rounding slack for rotated boxes, whose corners come out of a rotation; axis-aligned shapes are exact.
    static constexpr float EDGE_SLACK = 1e-5f;

private:
    bool BoxOverlapsCircle(Vector2 c, float r) const;
    bool BoxOverlapsBox(const Shape2D& other) const;
};

}  // namespace engine
