/*
 * Holds what drawn UI elements share: finding their rect and canvas, keeping screen geometry
 * between draws, and running tint fades. Lookups and geometry are remembered and redone only when
 * their stamps or inputs change. A fade is not stepped by an update; its colour is computed from
 * the clock whenever fadeColor() is asked.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderContext.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiState.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    if (!rectLooked_) {
        rect_ = ComponentCast<RectTransform>(transform());
        // The look counts as done only once there is an object, so an earlier call does not fix a
        // null for good.
        rectLooked_ = gameObject() != nullptr;
    }
    return const_cast<RectTransform*>(rect_);
}

namespace {
Canvas* FindCanvas(const GameObject* from) {
    // Starts at the object itself, so a graphic beside a canvas belongs to that canvas.
    for (const GameObject* go = from; go != nullptr; go = go->parent()) {
        if (auto* c = go->GetComponent<Canvas>(); c != nullptr && c->enabled()) return c;
    }
    return nullptr;
}

}  // namespace

// Remembered as a canvas remembers the canvas above it (see Canvas::enableStamp).
Canvas* Graphic::canvas() const {
    const GameObject* go = gameObject();
    const uint64_t hierarchy = GameObject::hierarchyStamp();
    const bool live = go != nullptr && go->activeInHierarchy();
    const uint64_t stamp = live ? Canvas::enableStamp() : Component::stateStamp();
    if (hierarchy != canvasSeenHierarchy_ || stamp != canvasSeenStamp_ || live != canvasSeenLive_) {
        canvas_ = FindCanvas(go);
        canvasSeenHierarchy_ = hierarchy;
        canvasSeenStamp_ = stamp;
        canvasSeenLive_ = live;
    }
    return canvas_;
}

void Graphic::ScreenGeometry::KeepFor(const RenderContext& context, const Affine2D& w, const Rect& r, int need, bool same) {
    // What was kept for the same inputs stays; other inputs start afresh.
    if (!same) kept = 0;
    if ((need & CORNERS) != 0 && (kept & CORNERS) == 0) ScreenCorners(context, w, r, corners);
    if ((need & UNIT) != 0 && (kept & UNIT) == 0) {
        // The screen length of one local unit up, so scale and projection are both in it: 2 for an
        // overlay object at world scale 2.
        unitPixels = Vector2::Distance(ToScreen(context, w, {0.0f, 0.0f}), ToScreen(context, w, {0.0f, 1.0f}));
    }
    world = w;
    local = r;
    projection = context.projection();
    kept |= need;
}

void Graphic::OnEnable() {
    if (UiState* ui = CurrentUiState()) {
        ui->MarkStructureChanged(gameObject());
        ui->MarkLayoutDirty(gameObject());
    }
}

void Graphic::OnDisable() {
    if (UiState* ui = CurrentUiState()) {
        ui->MarkStructureChanged(gameObject());
        ui->MarkLayoutDirty(gameObject());
    }
}

void Graphic::SetLayoutDirty() {
    if (UiState* ui = CurrentUiState()) ui->MarkLayoutDirty(gameObject());
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
    const RectTransform* rt = rectTransform();
    return rt != nullptr && RectTransform::RectangleContainsScreenPoint(rt, screenPoint, eventCamera);
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
    Color to = target;
    // Without useAlpha the target takes the alpha showing now, which also halts an alpha fade
    // under way.
    if (!useAlpha) to.a = fadeColor().a;
    // Read before the fields below change, since fadeColor() depends on them. Starting from the
    // colour showing now keeps an interrupted fade from jumping.
    fadeFrom_ = fadeColor();
    fadeTo_ = to;
    fadeUnscaled_ = ignoreTimeScale;
    fadeStart_ = ignoreTimeScale ? Time::unscaledTimeAsDouble() : Time::timeAsDouble();
    // A duration of 0 makes fadeColor() return the target at once and never reach the division in
    // FadingColor.
    fadeDuration_ = duration > 0.0f ? duration : 0.0f;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // Red, green and blue are held at their present values, so a colour fade in progress stops
    // there.
    Color c = fadeColor();
    c.a = alpha;
    CrossFadeColor(c, duration, ignoreTimeScale, true);
}

Color Graphic::FadingColor() const {
    const double now = fadeUnscaled_ ? Time::unscaledTimeAsDouble() : Time::timeAsDouble();
    // Needs a duration above 0, which fadeColor() checks. Started at 10 s for 2 s, a fade asked at
    // 10.5 s is at 0.25.
    const float t = static_cast<float>((now - fadeStart_) / fadeDuration_);
    if (t < 1.0f) return Color::Lerp(fadeFrom_, fadeTo_, t);
    // Clocks only go forward: a fade that is over stays over, and is not timed again.
    fadeDuration_ = 0.0f;
    return fadeTo_;
}

void Graphic::ScreenCorners(const RenderContext& context, const Affine2D& world, const Rect& r, Vector2 out[4]) {
    out[0] = ToScreen(context, world, {r.xMin(), r.yMin()});
    out[1] = ToScreen(context, world, {r.xMin(), r.yMax()});
    out[2] = ToScreen(context, world, {r.xMax(), r.yMax()});
    out[3] = ToScreen(context, world, {r.xMax(), r.yMin()});
}

}  // namespace engine
