/*
 * Sizes and draws a UI picture. Sprite changes mark the layout dirty because the preferred size is
 * computed from the active sprite. On drawing, DrawGraphic first handles the screen darkness
 * material, then sends filled images to DrawFilled and the rest to a flat quad, a sliced sprite or
 * a plain sprite. Both drawing paths take their area from DrawnRect, so a preserved aspect ratio
 * applies to simple and filled images alike. DrawFilled builds its shape in local space and
 * converts it to screen points at the end.
 */
#include "engine/ui/Image.h"

#include "engine/render/Material.h"
#include "engine/render/RenderContext.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Stands in for the canvas value when the image has no canvas.
constexpr float DEFAULT_REFERENCE_PPU = 100.0f;

// Brings an angle into one positive turn. fmod keeps the sign, so -390 becomes -30 and then 330.
float NormalizeDegrees(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}

// Where a ray from `c` at `degrees` leaves the rect (c inside or on its edge).
Vector2 RayToRectEdge(Vector2 c, float degrees, const Rect& r) {
    const float rad = degrees * Mathf::Deg2Rad;
    const Vector2 d{std::cos(rad), std::sin(rad)};
    float t = std::numeric_limits<float>::max();
    // Each side the ray heads for gives a distance, and the nearest wins. From (50, 25) in a 100
    // by 50 rect at 45 degrees, the right side is about 70.7 away and the top about 35.4, so the
    // ray leaves at (75, 50). The small threshold avoids dividing by a direction that is almost
    // zero.
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.xMin() - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.yMin() - c.y) / d.y);
    // A centre slightly outside the rect through rounding can give a negative distance; the point
    // then stays at the centre.
    if (t == std::numeric_limits<float>::max() || t < 0.0f) t = 0.0f;
    return {c.x + d.x * t, c.y + d.y * t};
}

}  // namespace

void Image::SetSprite(std::shared_ptr<Sprite> s) {
    if (s == sprite_) return;
    sprite_ = std::move(s);
    SetLayoutDirty();
}

// Passing null brings the normal sprite back, since activeSprite falls back to it.
void Image::SetOverrideSprite(std::shared_ptr<Sprite> s) {
    if (s == overrideSprite_) return;
    overrideSprite_ = std::move(s);
    SetLayoutDirty();
}

void Image::SetFillAmount(float a) { fillAmount_ = Mathf::Clamp01(a); }

// Converts sprite pixels to canvas units: 256 pixels at 200 pixels per unit, with a reference of
// 100 and a multiplier of 1, give 128. The lower bound on the multiplier prevents a division by
// zero.
float Image::preferredWidth() const {
    const auto& s = activeSprite();
    if (!s) return 0.0f;
    const Canvas* c = canvas();
    const float ref = c ? c->referencePixelsPerUnit() : DEFAULT_REFERENCE_PPU;
    return s->rect().width * ref / s->pixelsPerUnit() / std::max(pixelsPerUnitMultiplier_, 1e-4f);
}

float Image::preferredHeight() const {
    const auto& s = activeSprite();
    if (!s) return 0.0f;
    const Canvas* c = canvas();
    const float ref = c ? c->referencePixelsPerUnit() : DEFAULT_REFERENCE_PPU;
    return s->rect().height * ref / s->pixelsPerUnit() / std::max(pixelsPerUnitMultiplier_, 1e-4f);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (rt == nullptr || !activeSprite()) return;
    // The anchors are brought together first, so that the size delta alone sets the size and no
    // stretch between anchors adds to it.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({preferredWidth(), preferredHeight()});
}

Rect Image::DrawnRect() const {
    const RectTransform* rt = rectTransform();
    if (rt == nullptr) return {};
    Rect r = rt->rect();
    const auto& s = activeSprite();
    // Sliced and tiled images keep the full rect even with preserveAspect_ set. The height checks
    // protect the two ratios below from a zero divisor.
    if (!preserveAspect_ || !s || (type_ != Type::Simple && type_ != Type::Filled) || s->rect().height <= 0.0f ||
        r.height <= 0.0f) {
        return r;
    }
    const float spriteRatio = s->rect().width / s->rect().height;
    const float rectRatio = r.width / r.height;
    const Vector2 pivot = rt->pivot();
    // The side that is too long shrinks, and the pivot decides how the spare space is split. A
    // square sprite in a 200 by 100 rect gets a width of 100, and a pivot x of 0.5 moves it right
    // by 50.
    if (spriteRatio > rectRatio) {
        const float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        const float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::DrawGraphic(RenderContext& context, const Color& tint, const Affine2D& world) const {
    const Material* mat = material().get();
    // This case comes before the alpha and rect checks and ignores the image's own rect, because
    // the effect is placed relative to the whole render target.
    if (mat != nullptr && mat->shader() != nullptr && mat->shader()->pass() == ShaderPass::ScreenDarkness) {
        const Vector4 c = mat->GetVector("_Center");
        Color dark = mat->HasProperty("_DarkColor") ? mat->GetColor("_DarkColor") : Color::black();
        dark.a *= tint.a;
        const float w = static_cast<float>(context.width()), h = static_cast<float>(context.height());
        // The centre is a fraction of the width and height, the radius a fraction of the height
        // alone: 0.5 on a 1080 pixel high target is 540 pixels.
        context.DrawDarkness({c.x * w, c.y * h}, mat->GetFloat("_Radius") * h, dark);
        return;
    }
    if (tint.a <= 0.0f) return;
    const Rect r = DrawnRect();
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    const Sprite* s = activeSprite().get();
    if (type_ == Type::Filled) {
        DrawFilled(context, s, tint, world);
        return;
    }
    const bool textured = s != nullptr && s->texture();
    const bool sliced = textured && (type_ == Type::Sliced || type_ == Type::Tiled);
    geometry_.Update(context, world, r, sliced ? ScreenGeometry::CORNERS | ScreenGeometry::UNIT : ScreenGeometry::CORNERS);
    const Vector2* corners = geometry_.corners;
    if (!textured) {
        context.FillQuad(corners, tint);
        return;
    }
    if (sliced) {
        const float pixelsPerCanvasUnit = geometry_.unitPixels;
        const Canvas* cv = canvas();
        const float ref = cv ? cv->referencePixelsPerUnit() : DEFAULT_REFERENCE_PPU;
        // Screen pixels per sprite pixel for the borders: 2 pixels per canvas unit, a reference of
        // 100 and a sprite of 50 pixels per unit give 4.
        const float borderScale = pixelsPerCanvasUnit * ref / s->pixelsPerUnit() / std::max(pixelsPerUnitMultiplier_, 1e-4f);
        // With no border and a filled centre there is nothing to slice, so the plain sprite draw
        // below is enough.
        if (!fillCenter_ || s->border() != Vector4::zero()) {
            context.DrawSlicedSprite(*s, corners, borderScale, tint, mat);
            return;
        }
    }
    context.DrawSprite(*s, corners, tint, false, false, mat);
}

void Image::DrawFilled(RenderContext& context, const Sprite* s, const Color& tint, const Affine2D& world) const {
    if (fillAmount_ <= 0.0f) return;
    const Rect r = DrawnRect();
    const Rect uv = s && s->texture() ? s->rect() : Rect(0, 0, 1, 1);
    const Texture2D* tex = s && s->texture() ? s->texture().get() : nullptr;
    // Local point to texture uv (0..1).
    auto uvAt = [&](Vector2 p) {
        // Measured against the whole drawn rect, not the filled part, so a partial fill crops the
        // picture instead of squeezing it.
        const float fx = r.width > 0 ? (p.x - r.x) / r.width : 0.0f;
        const float fy = r.height > 0 ? (p.y - r.y) / r.height : 0.0f;
        if (tex == nullptr) return Vector2{0.0f, 0.0f};
        return Vector2{(uv.x + fx * uv.width) / static_cast<float>(tex->width()),
                       (uv.y + fy * uv.height) / static_cast<float>(tex->height())};
    };
    // Local points, a fan around poly[0]: the centre, the sweep's two ends and the corners it passes.
    std::array<Vector2, 7> poly;
    size_t points = 0;
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        Rect part = r;
        if (fillMethod_ == FillMethod::Horizontal) {
            // A 200 wide rect filled to 0.25 gives a part 50 wide. It starts at the left edge, or
            // ends at the right edge for the Right origin.
            part.width = r.width * fillAmount_;
            if (fillOrigin_ == static_cast<int>(OriginHorizontal::Right)) part.x = r.xMax() - part.width;
        } else {
            part.height = r.height * fillAmount_;
            if (fillOrigin_ == static_cast<int>(OriginVertical::Top)) part.y = r.yMax() - part.height;
        }
        poly = {Vector2{part.xMin(), part.yMin()}, Vector2{part.xMin(), part.yMax()}, Vector2{part.xMax(), part.yMax()},
                Vector2{part.xMax(), part.yMin()}};
        points = 4;
    } else {
        Vector2 center = r.center();
        float start = 90.0f;
        float sweep = 360.0f * fillAmount_;
        // The mask keeps the index within the four entries of the tables below, whatever integer
        // was set.
        const int o = fillOrigin_ & 3;
        if (fillMethod_ == FillMethod::Radial360) {
            // Angles are in degrees, counter-clockwise from the positive x axis, and each table
            // holds the start of a clockwise sweep.
            static const float starts[4] = {-90.0f, 0.0f, 90.0f, 180.0f};   // Bottom, Right, Top, Left
            start = starts[o];
        } else if (fillMethod_ == FillMethod::Radial180) {
            sweep = 180.0f * fillAmount_;
            static const float starts[4] = {180.0f, 90.0f, 0.0f, -90.0f};   // Bottom, Left, Top, Right
            const Vector2 centers[4] = {{r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()},
                                        {r.xMax(), r.center().y}};
            start = starts[o];
            center = centers[o];
        } else {
            sweep = 90.0f * fillAmount_;
            static const float starts[4] = {90.0f, 0.0f, -90.0f, 180.0f};   // BottomLeft, TopLeft, TopRight, BottomRight
            const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
            start = starts[o];
            center = corners[o];
        }
        const float full = fillMethod_ == FillMethod::Radial360 ? 360.0f : (fillMethod_ == FillMethod::Radial180 ? 180.0f : 90.0f);
        // Counter-clockwise sweeps start where the clockwise sweep of a half or quarter would end.
        if (!fillClockwise_ && fillMethod_ != FillMethod::Radial360) start -= full;
        const float dir = fillClockwise_ ? -1.0f : 1.0f;
        // Corners of the rect that the sweep passes, plus its two ends.
        std::array<float, 6> steps{0.0f, sweep};
        // The two ends are already in place. At most four corners join them, which fills the six
        // steps and, with the centre, the seven polygon points.
        size_t stepCount = 2;
        for (const Vector2 c : {Vector2{r.xMin(), r.yMin()}, Vector2{r.xMin(), r.yMax()}, Vector2{r.xMax(), r.yMax()},
                                Vector2{r.xMax(), r.yMin()}}) {
            // In a quarter fill the centre is itself a corner and has no direction from itself.
            if (Vector2::Distance(c, center) < 1e-4f) continue;
            const float a = Mathf::Atan2Deg(c.y - center.y, c.x - center.x);
            // How far along the sweep the corner lies. With a square rect, Radial360, the Top
            // origin and a clockwise fill of 0.25, start is 90 and sweep is 90. The top right
            // corner at 45 gives 45 and is kept, while the top left at 135 gives 315 and is
            // dropped.
            const float along = NormalizeDegrees((a - start) * dir);
            if (along > 0.0f && along < sweep) steps[stepCount++] = along;
        }
        for (size_t i = 1; i < stepCount; ++i) {   // a handful: insertion sort
            for (size_t j = i; j > 0 && steps[j] < steps[j - 1]; --j) std::swap(steps[j], steps[j - 1]);
        }
        poly[points++] = center;
        // The steps must be sorted by now, or the fan's triangles would overlap. The example above
        // yields the centre, the top middle, the top right corner and the right middle.
        for (size_t i = 0; i < stepCount; ++i) poly[points++] = RayToRectEdge(center, start + dir * steps[i], r);
    }
    // Drawn from fixed arrays: a bar's fill changes every frame and must not allocate.
    std::array<DrawVertex, 7> verts;
    std::array<int, 15> idx{};
    size_t indexCount = 0;
    for (size_t i = 0; i < points; ++i) verts[i] = {ToScreen(context, world, poly[i]), tint, uvAt(poly[i])};
    // A fan of n points has n - 2 triangles, so seven points need the 15 indices reserved above.
    for (size_t i = 1; i + 1 < points; ++i) {
        idx[indexCount++] = 0;
        idx[indexCount++] = static_cast<int>(i);
        idx[indexCount++] = static_cast<int>(i + 1);
    }
    context.DrawTriangles(tex, verts.data(), points, idx.data(), indexCount, material().get());
}

}  // namespace engine
