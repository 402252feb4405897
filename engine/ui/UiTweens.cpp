#include "engine/ui/UiTweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Tween UiTweens::AnchorPos(RectTransform* rect, Vector2 end, float duration) {
    if (rect == nullptr) return {};
    const Ref<RectTransform> r(rect);
    return Tween::To([r] { return r ? r->anchoredPosition() : Vector2::zero(); },
                     [r](Vector2 v) {
                         if (r) r->SetAnchoredPosition(v);
                     },
                     end, duration)
        .SetTarget(rect);
}

Tween UiTweens::AnchorPosX(RectTransform* rect, float endX, float duration) {
    if (rect == nullptr) return {};
    const Ref<RectTransform> r(rect);
    return Tween::To([r] { return r ? r->anchoredPosition().x : 0.0f; },
                     [r](float x) {
                         if (r) r->SetAnchoredPosition({x, r->anchoredPosition().y});
                     },
                     endX, duration)
        .SetTarget(rect);
}

Tween UiTweens::AnchorPosY(RectTransform* rect, float endY, float duration) {
    if (rect == nullptr) return {};
    const Ref<RectTransform> r(rect);
    return Tween::To([r] { return r ? r->anchoredPosition().y : 0.0f; },
                     [r](float y) {
                         if (r) r->SetAnchoredPosition({r->anchoredPosition().x, y});
                     },
                     endY, duration)
        .SetTarget(rect);
}

Tween UiTweens::SizeDelta(RectTransform* rect, Vector2 end, float duration) {
    if (rect == nullptr) return {};
    const Ref<RectTransform> r(rect);
    return Tween::To([r] { return r ? r->sizeDelta() : Vector2::zero(); },
                     [r](Vector2 v) {
                         if (r) r->SetSizeDelta(v);
                     },
                     end, duration)
        .SetTarget(rect);
}

Tween UiTweens::Fade(CanvasGroup* group, float endAlpha, float duration) {
    if (group == nullptr) return {};
    const Ref<CanvasGroup> g(group);
    return Tween::To([g] { return g ? g->alpha() : 0.0f; },
                     [g](float a) {
                         if (g) g->SetAlpha(a);
                     },
                     endAlpha, duration)
        .SetTarget(group);
}

Tween UiTweens::Fade(Graphic* graphic, float endAlpha, float duration) {
    if (graphic == nullptr) return {};
    const Ref<Graphic> g(graphic);
    return Tween::ToAlpha([g] { return g ? g->color() : Color::clear(); },
                          [g](Color c) {
                              if (g) g->SetColor(c);
                          },
                          endAlpha, duration)
        .SetTarget(graphic);
}

Tween UiTweens::ColorTo(Graphic* graphic, const Color& end, float duration) {
    if (graphic == nullptr) return {};
    const Ref<Graphic> g(graphic);
    return Tween::To([g] { return g ? g->color() : Color::clear(); },
                     [g](Color c) {
                         if (g) g->SetColor(c);
                     },
                     end, duration)
        .SetTarget(graphic);
}

}  // namespace engine
