/*
 * Turns a click on a prop button into a tip: the tip is instantiated under the button's canvas,
 * filled with texts, laid out, positioned from measured boxes and then given its own closing
 * component. That order matters, because the position depends on a size that depends on the texts.
 * All placement arithmetic happens in the canvas's local space, where tip and button can be
 * compared directly. The icon and fill helpers keep no state and derive what they show from the
 * prop passed in.
 */
#include "game/ui/ItemPropBtnUIBase.h"

#include "game/props/ActiveItemBase.h"
#include "game/props/PassiveItemBase.h"
#include "game/ui/ItemTipAutoDestroy.h"
#include "game/ui/ItemTipView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace game {

namespace {

// Grows the box to hold the point. The first point replaces the box, since its initial value would
// otherwise count as a corner of the result.
void Include(engine::Rect& box, bool& started, const engine::Vector2& point) {
    if (!started) {
        box = engine::Rect(point.x, point.y, 0.0f, 0.0f);
        started = true;
        return;
    }
    const float xMin = std::min(box.xMin(), point.x), yMin = std::min(box.yMin(), point.y);
    const float xMax = std::max(box.xMax(), point.x), yMax = std::max(box.yMax(), point.y);
    box = engine::Rect(xMin, yMin, xMax - xMin, yMax - yMin);
}

void IncludeRect(const engine::RectTransform& canvasRect, const engine::RectTransform& rect, engine::Rect& box,
                 bool& started) {
    engine::Vector3 corners[4];
    rect.GetWorldCorners(corners);
    for (const engine::Vector3& corner : corners) {
        // Going through world space brings rectangles at different depths, with different scales
        // or rotations, into one frame; a rotated one yields its axis-aligned box.
        const engine::Vector3 local = canvasRect.InverseTransformPoint(corner);
        Include(box, started, {local.x, local.y});
    }
    for (int i = 0; i < rect.childCount(); ++i) {
        // A child without a RectTransform is skipped together with everything below it.
        if (const auto* child = dynamic_cast<const engine::RectTransform*>(rect.GetChild(i))) {
            IncludeRect(canvasRect, *child, box, started);
        }
    }
}

// The lower bound is tested first, so a tip larger than the room sticks to the low edge.
float ClampLowFirst(float value, float low, float high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

}  // namespace

engine::Color ItemPropBtnUIBase::QualityColor(ItemQuality quality) {
    switch (quality) {
    case ItemQuality::稀有: return {0.0f, 1.0f, 0.0f, 1.0f};
    case ItemQuality::史诗: return {0.65f, 0.2f, 0.9f, 1.0f};
    case ItemQuality::传说: return {1.0f, 0.92156863f, 0.015686275f, 1.0f};
    case ItemQuality::卓越: return {0.0f, 0.0f, 1.0f, 1.0f};
    default: return {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

engine::Rect ItemPropBtnUIBase::GetBoundsInCanvasSpace(const engine::RectTransform& canvasRect,
                                                       const engine::RectTransform& rect) {
    engine::Rect box;
    bool started = false;
    IncludeRect(canvasRect, rect, box, started);
    return box;
}

// Above the button when the tip fits there, else below when it fits there, else on the side with
// more room; centred on the button; then clamped inside the canvas, ScreenPadding from its edges.
void ItemPropBtnUIBase::PositionTip(const engine::RectTransform& canvasRect, engine::RectTransform& tip,
                                    const engine::RectTransform& button) {
    // The tip is measured at anchored position zero, so the offsets worked out below can be
    // written back as its anchored position. This relies on the tip sitting directly under the
    // canvas, where ShowTip puts it.
    tip.SetAnchoredPosition({0.0f, 0.0f});
    const engine::Rect t = GetBoundsInCanvasSpace(canvasRect, tip);
    const engine::Rect b = GetBoundsInCanvasSpace(canvasRect, button);
    const engine::Rect canvas = canvasRect.rect();
    const float low = canvas.yMin() + ScreenPadding;
    const float high = canvas.yMax() - ScreenPadding;
    // The offset that puts the tip's bottom edge TipMargin over the button's top: with the
    // button's top at 100 and the tip spanning -50 to 50 it is 158, and the tip ends up at 108 to
    // 208.
    const float above = (b.yMax() + TipMargin) - t.yMin();
    const float below = (b.yMin() - TipMargin) - t.yMax();
    float y;
    if (t.yMax() + above <= high) {
        y = above;
    } else if (t.yMin() + below >= low) {
        y = below;
    } else {
        // Neither side fits, so the free heights over and under the button are compared; a tie
        // goes above.
        y = (high - b.yMax()) >= (b.yMin() - low) ? above : below;
    }
    float x = b.center().x - t.center().x;
    // The limits are offsets too, not edges: a canvas from -540 to 540 and a tip from -200 to 200
    // allow -332 to 332.
    x = ClampLowFirst(x, canvas.xMin() + ScreenPadding - t.xMin(), canvas.xMax() - ScreenPadding - t.xMax());
    // When neither side had room, this clamp may slide the tip over the button to keep it on the
    // canvas.
    y = ClampLowFirst(y, low - t.yMin(), high - t.yMax());
    tip.SetAnchoredPosition({x, y});
}

void ItemPropBtnUIBase::OnPointerClick(engine::PointerEventData&) { ShowTip(); }

void ItemPropBtnUIBase::ShowTip() {
    const ItemBase* item = TipItem();
    // No prop or no template means the click does nothing, without a warning.
    if (item == nullptr || tipTemplate.empty()) return;
    engine::Canvas* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
    if (canvas == nullptr) {
        engine::Log::Warning("道具提示创建失败：按钮不在 Canvas 下。", this);
        return;
    }
    engine::GameObject* tip = engine::Templates::Instantiate(tipTemplate, canvas->transform());
    if (tip == nullptr) return;
    if (auto* view = tip->GetComponent<ItemTipView>()) {
        view->SetContent(item->ItemName(), item->ItemDescription(), QualityColor(item->Quality()));
    }
    auto* tipRect = dynamic_cast<engine::RectTransform*>(tip->transform());
    const auto* buttonRect = dynamic_cast<const engine::RectTransform*>(transform());
    const engine::RectTransform* canvasRect = canvas->rectTransform();
    // If one of the rectangles is absent the tip stays where its template put it, but it still
    // gets its closing component below.
    if (tipRect != nullptr && buttonRect != nullptr && canvasRect != nullptr) {
        // The tip's size follows its new texts only after a layout pass.
        engine::Canvas::ForceUpdateCanvases();
        PositionTip(*canvasRect, *tipRect, *buttonRect);
    }
    auto* autoDestroy = tip->GetComponent<ItemTipAutoDestroy>();
    // A template may carry this component already; a second one is not added.
    if (autoDestroy == nullptr) autoDestroy = tip->AddComponent<ItemTipAutoDestroy>();
    // Has to run in the frame that made the tip, as it records that frame to ignore the opening
    // press.
    autoDestroy->Initialize(canvas);
}

void ItemPropBtnUIBase::SetIcon(engine::Image* iconImage, const ItemBase* item) {
    if (iconImage == nullptr) return;
    iconImage->SetSprite(item != nullptr && !item->Icon().empty() ? engine::Sprites::Load(item->Icon()) : nullptr);
    // Without a sprite the image is switched off, so an empty slot draws no blank rectangle.
    iconImage->SetEnabled(iconImage->sprite() != nullptr);
}

void ItemPropBtnUIBase::SetFill(engine::Image* fill, float amount) {
    // Writes only on a change, so repeated refreshes leave an unchanged image alone. The image
    // must not be null here; both refresh methods test it first.
    if (fill->fillAmount() != amount) fill->SetFillAmount(amount);
}

// A ready prop shows an empty fill, one that has just started its cooldown a full one.
void ItemPropBtnUIBase::RefreshActiveFill(engine::Image* coolDownSP, const ActiveItemBase* item) {
    if (coolDownSP == nullptr) return;
    // Progress counts up while the fill counts down: 0.25 of the cooldown done leaves a fill of
    // 0.75.
    SetFill(coolDownSP, item != nullptr ? 1.0f - item->CooldownProgress() : 0.0f);
}

// A passive prop without a cooldown shows no fill at all.
void ItemPropBtnUIBase::RefreshPassiveFill(engine::Image* coolDownSP, const PassiveItemBase* item) {
    if (coolDownSP == nullptr) return;
    const bool shown = item != nullptr && item->cooldownDuration > 0.0f;
    engine::GameObject* fillObject = coolDownSP->gameObject();
    // The whole object is toggled, not just the image, so anything below it hides as well.
    if (fillObject->activeSelf() != shown) fillObject->SetActive(shown);
    SetFill(coolDownSP, shown ? 1.0f - item->CooldownProgress() : 0.0f);
}

}  // namespace game
