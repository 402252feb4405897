/*
 * Turns a sprite's pivot-relative rectangle into world bounds and into screen corners handed to
 * the render context. Draw keeps the projected corners in drawn_ and works them out again when the
 * transform's world version or the projection differs, or when a setter has cleared drawn_.valid.
 * Colour and flips are passed along at draw time, so changing them leaves the kept corners usable.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/PointLanes.h"
#include "engine/render/RenderContext.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vector2 SpriteRenderer::size() const {
    if (drawMode_ == SpriteDrawMode::Simple) return sprite_ ? sprite_->size() : Vector2::zero();
    return size_;
}

namespace {
// Local corners of a sprite drawn at `size` around its pivot: bottom-left, top-left, top-right, bottom-right.
void LocalCorners(const Sprite& s, Vector2 size, Vector3 out[4]) {
    const Vector2 p = s.pivot();
    // The pivot is a fraction of the size: pivot (0.5, 0.5) at size 2 x 1 gives x0 = -1, y0 = -0.5
    // and a top-right corner of (1, 0.5).
    const float x0 = -p.x * size.x, y0 = -p.y * size.y;
    out[0] = {x0, y0, 0};
    out[1] = {x0, y0 + size.y, 0};
    out[2] = {x0 + size.x, y0 + size.y, 0};
    out[3] = {x0 + size.x, y0, 0};
}
}  // namespace

Rect SpriteRenderer::worldRect() const {
    if (!sprite_) return {};
    Vector3 c[4];
    LocalCorners(*sprite_, size(), c);
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector3 w = transform()->TransformPoint(c[i]);
        // The first corner seeds all four bounds, so the zeros above do not count as a point. A
        // rotated or mirrored sprite may have its extremes at any corner.
        if (i == 0 || w.x < minX) minX = w.x;
        if (i == 0 || w.y < minY) minY = w.y;
        if (i == 0 || w.x > maxX) maxX = w.x;
        if (i == 0 || w.y > maxY) maxY = w.y;
    }
    return Rect::MinMax(minX, minY, maxX, maxY);
}

void SpriteRenderer::Draw(RenderContext& context) const {
    if (!sprite_ || !sprite_->texture() || color_.a <= 0.0f) return;
    const Transform* t = transform();
    const uint64_t view = context.projectionStamp();
    // A non-zero stamp stands in for comparing projections; with stamp 0 the projections
    // themselves are compared.
    if (!drawn_.valid || drawn_.worldVersion != t->worldVersion() ||
        (view != 0 ? view != drawn_.projectionStamp : !drawn_.projection.SameAs(context.projection()))) {
        Vector3 local[4];
        LocalCorners(*sprite_, size(), local);
        // The four corners up the hierarchy in one walk, each as TransformPoint would take it.
        Lanes x = {local[0].x, local[1].x, local[2].x, local[3].x};
        Lanes y = {local[0].y, local[1].y, local[2].y, local[3].y};
        Lanes z = {local[0].z, local[1].z, local[2].z, local[3].z};
        TransformPointLanes(*t, x, y, z);
        for (int i = 0; i < 4; ++i) drawn_.screen[i] = context.Project({x[i], y[i], z[i]});
        if (drawMode_ != SpriteDrawMode::Simple) {
            // Sliced (and tiled, drawn sliced): borders keep their world size of border / pixelsPerUnit.
            const Vector3 scale = t->lossyScale();
            // The larger axis scale counts, without its sign: Scale() 100, world scale (-2, 1) and
            // 50 pixels per unit give 100 * 2 / 50 = 4.
            drawn_.borderScale = context.projection().Scale() * std::max(std::fabs(scale.x), std::fabs(scale.y)) /
                                 sprite_->pixelsPerUnit();
        }
        drawn_.quad.Forget();
        drawn_.valid = true;
        drawn_.worldVersion = t->worldVersion();
        drawn_.projection = context.projection();
        drawn_.projectionStamp = view;
    }
    const Vector2* screen = drawn_.screen;
    const Material* material = this->material().get();
    if (drawMode_ == SpriteDrawMode::Simple) {
        context.DrawSprite(*sprite_, screen, color_, flipX_, flipY_, material, drawn_.quad);
        return;
    }
    Vector2 c[4];
    // Flipping goes into a copy, so the kept corners stay unflipped for the next draw.
    RenderContext::FlipCorners(screen, flipX_, flipY_, c);
    context.DrawSlicedSprite(*sprite_, c, drawn_.borderScale, color_, material);
}

}  // namespace engine
