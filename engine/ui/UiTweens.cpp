/*
 * Builds tweens for rects, canvas groups and graphics by handing the tween engine a getter, a
 * setter, an end value and a duration. Each function returns an empty Tween for a null component.
 * Otherwise both callbacks capture the component's plain pointer, and the same component becomes
 * the tween's target. No state is kept here between calls, so the returned Tween is all the caller
 * has to chain settings on.
 */
#include "engine/ui/UiTweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// A tween stops for good once its target is gone, before any callback runs: the callbacks below
// hold the target itself.

Tween UiTweens::AnchorPos(RectTransform* rect, Vector2 end, float duration) {
    // This check has to come before the lambdas are made: they dereference the pointer without
    // testing it.
    if (rect == nullptr) return {};
    RectTransform* r = rect;
    return Tween::To([r] { return r->anchoredPosition(); },
                     [r](Vector2 v) {
                         r->SetAnchoredPosition(v);
                     },
                     end, duration)
        .SetTarget(rect);
}

Tween UiTweens::AnchorPosX(RectTransform* rect, float endX, float duration) {
    if (rect == nullptr) return {};
    RectTransform* r = rect;
    return Tween::To([r] { return r->anchoredPosition().x; },
                     [r](float x) {
                         // The y is read again at every step rather than captured at the start, so
                         // an AnchorPosY tween can run on the same rect. If that tween has moved y
                         // from 20 to 25, a step to x = 30 writes (30, 25).
                         r->SetAnchoredPosition({x, r->anchoredPosition().y});
                     },
                     endX, duration)
        .SetTarget(rect);
}

Tween UiTweens::AnchorPosY(RectTransform* rect, float endY, float duration) {
    if (rect == nullptr) return {};
    RectTransform* r = rect;
    return Tween::To([r] { return r->anchoredPosition().y; },
                     [r](float y) {
                         r->SetAnchoredPosition({r->anchoredPosition().x, y});
                     },
                     endY, duration)
        .SetTarget(rect);
}

Tween UiTweens::SizeDelta(RectTransform* rect, Vector2 end, float duration) {
    if (rect == nullptr) return {};
    RectTransform* r = rect;
    return Tween::To([r] { return r->sizeDelta(); },
                     [r](Vector2 v) {
                         r->SetSizeDelta(v);
                     },
                     end, duration)
        .SetTarget(rect);
}

Tween UiTweens::Fade(CanvasGroup* group, float endAlpha, float duration) {
    if (group == nullptr) return {};
    CanvasGroup* g = group;
    return Tween::To([g] { return g->alpha(); },
                     [g](float a) {
                         g->SetAlpha(a);
                     },
                     endAlpha, duration)
        .SetTarget(group);
}

Tween UiTweens::Fade(Graphic* graphic, float endAlpha, float duration) {
    if (graphic == nullptr) return {};
    Graphic* g = graphic;
    // ToAlpha takes whole colours in its callbacks but a single float as the end, where ColorTo
    // below gives To a full end colour.
    return Tween::ToAlpha([g] { return g->color(); },
                          [g](Color c) {
                              g->SetColor(c);
                          },
                          endAlpha, duration)
        .SetTarget(graphic);
}

Tween UiTweens::ColorTo(Graphic* graphic, const Color& end, float duration) {
    if (graphic == nullptr) return {};
    Graphic* g = graphic;
    return Tween::To([g] { return g->color(); },
                     [g](Color c) {
                         g->SetColor(c);
                     },
                     end, duration)
        .SetTarget(graphic);
}

}  // namespace engine
