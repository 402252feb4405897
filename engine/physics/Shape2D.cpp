/*
 * Builds boxes with unit axes and an enclosing axis-aligned box, then answers point and overlap
 * queries by projecting offsets onto those axes. The angle overload of Box turns its angle into a
 * direction and hands over to the other one, which sets up everything the tests read. The queries
 * change nothing, and they depend on axisX and axisY being perpendicular and of length one.
 */
#include "engine/physics/Shape2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

// Half the length of a box's shadow on a unit axis.
float ProjectedRadius(const Shape2D& box, Vector2 axis) {
    return box.halfExtents.x * std::fabs(Dot(box.axisX, axis)) + box.halfExtents.y * std::fabs(Dot(box.axisY, axis));
}

// Separating axis test: two boxes are apart exactly when a gap shows on one of their four edge
// directions, so the first gap settles it.
bool BoxesOverlap(const Shape2D& a, const Shape2D& b) {
    const Vector2 d = b.center - a.center;
    const Vector2 axes[4] = {a.axisX, a.axisY, b.axisX, b.axisY};
    for (const Vector2& axis : axes) {
        if (std::fabs(Dot(d, axis)) > ProjectedRadius(a, axis) + ProjectedRadius(b, axis) + Shape2D::EDGE_SLACK) return false;
    }
    return true;
}
}  // namespace

Shape2D Shape2D::Box(Vector2 center, Vector2 halfExtents, float angleDeg) {
    const float rad = angleDeg * Mathf::Deg2Rad;
    return Box(center, halfExtents, Vector2(std::cos(rad), std::sin(rad)));
}

Shape2D Shape2D::Box(Vector2 center, Vector2 halfExtents, Vector2 axisX) {
    Shape2D s;
    s.kind = Kind::Box;
    s.center = center;
    s.halfExtents = {std::fabs(halfExtents.x), std::fabs(halfExtents.y)};
    const float len = axisX.Magnitude();
    // A direction too short to normalise falls back to the world x axis, which avoids dividing by
    // zero.
    s.axisX = len > 1e-12f ? axisX / len : Vector2(1.0f, 0.0f);
    s.axisY = {-s.axisX.y, s.axisX.x};
    // Half extents (2, 1) turned by 45 degrees give ex = 0.707 * 2 + 0.707 * 1, about 2.12.
    const float ex = std::fabs(s.axisX.x) * s.halfExtents.x + std::fabs(s.axisY.x) * s.halfExtents.y;
    const float ey = std::fabs(s.axisX.y) * s.halfExtents.x + std::fabs(s.axisY.y) * s.halfExtents.y;
    s.aabbMin = {center.x - ex, center.y - ey};
    s.aabbMax = {center.x + ex, center.y + ey};
    return s;
}

bool Shape2D::ContainsPoint(Vector2 p) const {
    const Vector2 d = p - center;
    if (kind == Kind::Circle) return d.SqrMagnitude() <= radius * radius;
    return std::fabs(Dot(d, axisX)) <= halfExtents.x + EDGE_SLACK && std::fabs(Dot(d, axisY)) <= halfExtents.y + EDGE_SLACK;
}

bool Shape2D::BoxOverlapsCircle(Vector2 c, float r) const {
    // Distance from the circle's centre to the nearest point of the box, in the box's own axes.
    const Vector2 d = c - center;
    const float lx = Dot(d, axisX);
    const float ly = Dot(d, axisY);
    // Zero while the centre lies within the box's span on this axis, so a centre inside the box
    // overlaps for every non-negative radius.
    const float ox = std::max(0.0f, std::fabs(lx) - halfExtents.x);
    const float oy = std::max(0.0f, std::fabs(ly) - halfExtents.y);
    const float reach = r + EDGE_SLACK;
    return ox * ox + oy * oy <= reach * reach;
}

bool Shape2D::BoxOverlapsBox(const Shape2D& other) const { return BoxesOverlap(*this, other); }

}  // namespace engine
