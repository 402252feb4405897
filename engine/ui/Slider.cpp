/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle rectangle.
 * Pointer input becomes a fraction of the track in UpdateDrag, then passes through
 * SetNormalizedValue and SetValue into Set, where it is clamped, stored, drawn and announced.
 * Changes of range or rounding go through Set as well, so the stored value adapts at once.
 */
#include "engine/ui/Slider.h"

#include "engine/input/EventData.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

namespace {
bool Reversed(Slider::Direction d) { return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom; }
int AxisOf(Slider::Direction d) { return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft ? 0 : 1; }
}  // namespace

float Slider::ClampValue(float v) const {
    // Sorting the limits lets minValue_ be larger than maxValue_, which gives a slider that counts
    // down.
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

float Slider::value() const { return wholeNumbers_ ? std::round(value_) : value_; }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    const float clamped = ClampValue(v);
    if (clamped == value_) {
        // An unchanged value raises no callback, but the visuals are still refreshed because the
        // range may have changed around it.
        UpdateVisuals();
        return;
    }
    value_ = clamped;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(minValue_, maxValue_)) return 0.0f;
    return Mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(minValue_, maxValue_, v)); }

void Slider::SetMinValue(float v) {
    minValue_ = v;
    // Lowering the maximum to 5 with a value of 8 stores 5 and notifies listeners; raising a limit
    // keeps the value but moves the handle.
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool w) {
    wholeNumbers_ = w;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* r) {
    fillRect_ = r;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    handleRect_ = r;
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Enabling brings the stored value into range without notifying listeners.
    Set(value_, false);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = AxisOf(direction_);
    const bool reversed = Reversed(direction_);
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect_.get()) {
        Vector2 amin{0.0f, 0.0f}, amax{1.0f, 1.0f};
        // At n = 0.3 the fill spans 0..0.3 of its parent, or 0.7..1 when reversed. The handle has
        // both anchors at 0.3 or 0.7, and the other axis stays stretched.
        if (reversed) {
            (axis == 0 ? amin.x : amin.y) = 1.0f - n;
        } else {
            (axis == 0 ? amax.x : amax.y) = n;
        }
        fill->SetAnchorMin(amin);
        fill->SetAnchorMax(amax);
    }
    if (RectTransform* handle = handleRect_.get()) {
        Vector2 amin{0.0f, 0.0f}, amax{1.0f, 1.0f};
        const float at = reversed ? 1.0f - n : n;
        (axis == 0 ? amin.x : amin.y) = at;
        (axis == 0 ? amax.x : amax.y) = at;
        handle->SetAnchorMin(amin);
        handle->SetAnchorMax(amax);
    }
}

void Slider::UpdateDrag(const PointerEventData& eventData) {
    // The track is the parent of the handle or fill, since their anchors are fractions of that
    // rectangle; measuring there keeps the handle under the pointer.
    RectTransform* area = handleRect_ ? handleRect_->parentRect() : (fillRect_ ? fillRect_->parentRect() : nullptr);
    if (area == nullptr) area = ComponentCast<RectTransform>(transform());
    if (area == nullptr) return;
    Vector2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(area, eventData.position, eventData.pressEventCamera(), local)) return;
    const Rect r = area->rect();
    const int axis = AxisOf(direction_);
    const float size = axis == 0 ? r.width : r.height;
    if (size <= 0.0f) return;
    // The local point is relative to the pivot, so the rectangle's low edge is subtracted first:
    // width 200, r.x -100 and local.x 50 give 0.75, or 0.25 when reversed.
    float n = Mathf::Clamp01(((axis == 0 ? local.x - r.x : local.y - r.y)) / size);
    if (Reversed(direction_)) n = 1.0f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    // The base call comes first so the pressed flag is recorded even if the slider can't be moved.
    Selectable::OnPointerDown(eventData);
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(eventData);
}

// Dragging begins without the usual minimum distance, so small adjustments register.
void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(eventData);
}

}  // namespace engine
