#pragma once
// Tweens of UI properties on top of the generic tween engine: a rect's anchored position, a
// canvas group's alpha, a graphic's (Image, Text) colour and alpha. Each tween's target is the
// component, so Tween::KillTweensOf(component) stops it and it ends quietly with the component.
// The tweens write to the component through a plain pointer that their target guards: never give
// them another target.
//
//   UiTweens::AnchorPosY(toast, 160.0f, 2.0f).SetUpdate(true).SetLink(toast->gameObject());
//   UiTweens::Fade(group, 0.0f, 0.3f).OnComplete([page = Ref<GameObject>(go)] { ... });

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;

class UiTweens {
public:
    static Tween AnchorPos(RectTransform* rect, Vector2 end, float duration);
    static Tween AnchorPosX(RectTransform* rect, float endX, float duration);
    static Tween AnchorPosY(RectTransform* rect, float endY, float duration);
    // A size change keeping the anchors (sizeDelta).
    static Tween SizeDelta(RectTransform* rect, Vector2 end, float duration);
    static Tween Fade(CanvasGroup* group, float endAlpha, float duration);
    static Tween Fade(Graphic* graphic, float endAlpha, float duration);
    static Tween ColorTo(Graphic* graphic, const Color& end, float duration);
};

}  // namespace engine
