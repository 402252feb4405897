/*
 * Turns a list of points into a flat ribbon of triangles. Draw projects the points to the screen,
 * gives each a pair of vertices pushed out to both sides by half the width, and joins neighbouring
 * pairs with two triangles. Width and colour follow the share of the projected length covered so
 * far, so the work after the projection is in pixels.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderContext.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float MAX_MITER = 2.0f;   // sharp corners get at most twice the half width
}  // namespace

void LineRenderer::SetPositionCount(int count) { positions_.resize(static_cast<size_t>(std::max(0, count))); }

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3::zero();
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index < 0 || index >= positionCount()) return;
    positions_[static_cast<size_t>(index)] = p;
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (useWorldSpace_) return positions_;
    std::vector<Vector3> out;
    out.reserve(positions_.size());
    for (const Vector3& p : positions_) out.push_back(transform()->TransformPoint(p));
    return out;
}

void LineRenderer::Draw(RenderContext& context) const {
    if (positions_.size() < 2) return;
    std::vector<Vector2> pts;
    for (const Vector3& p : WorldPositions()) pts.push_back(context.Project(p));
    // The first point is repeated at the end, so n is one more than the position count.
    if (loop_) pts.push_back(pts.front());
    const size_t n = pts.size();
    // Length fractions along the line, for width and colour.
    std::vector<float> t(n, 0.0f);
    float total = 0.0f;
    for (size_t i = 1; i < n; ++i) {
        total += Vector2::Distance(pts[i - 1], pts[i]);
        t[i] = total;
    }
    // When all points fall on one spot the total is zero and the index share is used instead; n is
    // at least 2 here.
    for (size_t i = 0; i < n; ++i) t[i] = total > 0.0f ? t[i] / total : static_cast<float>(i) / static_cast<float>(n - 1);

    auto segNormal = [&](size_t a, size_t b) {
        const Vector2 d = (pts[b] - pts[a]).Normalized();
        return Vector2{-d.y, d.x};
    };
    const float pixelsPerUnit = context.projection().Scale();
    std::vector<DrawVertex> verts;
    verts.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        Vector2 normal;
        float miter = 1.0f;
        const bool closedJoint = loop_ && (i == 0 || i == n - 1);
        if (closedJoint) {
            const Vector2 a = segNormal(n - 2, n - 1), b = segNormal(0, 1);
            normal = (a + b).Normalized();
            const float c = Vector2::Dot(normal, b);
            miter = c > 1e-3f ? std::min(1.0f / c, MAX_MITER) : 1.0f;
        } else if (i == 0) {
            normal = segNormal(0, 1);
        } else if (i == n - 1) {
            normal = segNormal(n - 2, n - 1);
        } else {
            const Vector2 a = segNormal(i - 1, i), b = segNormal(i, i + 1);
            normal = (a + b).Normalized();
            // Where the line doubles straight back the two normals cancel out, so the outgoing
            // segment's normal is taken.
            if (normal.SqrMagnitude() < 1e-6f) normal = b;
            const float c = Vector2::Dot(normal, b);
            // Dividing by the cosine of half the turn keeps both segments at full width: a 90
            // degree corner has c = 0.707 and a factor of 1.414. Turns past 120 degrees reach
            // MAX_MITER.
            miter = c > 1e-3f ? std::min(1.0f / c, MAX_MITER) : 1.0f;
        }
        const float width = Mathf::LerpUnclamped(startWidth_, endWidth_, t[i]) * widthMultiplier_ * pixelsPerUnit;
        const Vector2 offset = normal * (0.5f * width * miter);
        const Color color = Color::Lerp(startColor_, endColor_, t[i]);
        verts.push_back({pts[i] + offset, color, {0.0f, 0.0f}});
        verts.push_back({pts[i] - offset, color, {0.0f, 0.0f}});
    }
    std::vector<int> idx;
    idx.reserve((n - 1) * 6);
    for (size_t i = 0; i + 1 < n; ++i) {
        const int a = static_cast<int>(i * 2);
        // For i = 1 the triangles are 2, 3, 5 and 2, 5, 4.
        idx.insert(idx.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    context.DrawTriangles(nullptr, verts, idx, material().get());
}

}  // namespace engine
