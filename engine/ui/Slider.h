/*
 * A draggable control that keeps its range, value and direction privately and hands out changes
 * through setters. Pointer presses and drags arrive through the three overridden handlers, on top
 * of what Selectable provides. Code that wants to follow the value subscribes to onValueChanged.
 */
#pragma once
// A value between minValue and maxValue shown by a fill rect and a handle rect, draggable with
// the pointer when interactable. onValueChanged hears every change of value.

#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Camera;
class RectTransform;

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue() const { return minValue_; }
    void SetMinValue(float v);
    float maxValue() const { return maxValue_; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool w);
    float value() const;
    void SetValue(float v);
    // For syncing the slider from code that itself listens to onValueChanged, where a callback
    // would feed the change back.
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    Direction direction() const { return direction_; }
    void SetDirection(Direction d);
    // Null until a rect is set, so callers must check before use; handleRect() behaves the same
    // way.
    RectTransform* fillRect() const { return fillRect_.get(); }
    void SetFillRect(RectTransform* r);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void SetHandleRect(RectTransform* r);

    CallbackList<float> onValueChanged;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

protected:
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& eventData);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    // Starts equal to the default minValue_, so a new slider is in range at the low end of 0 to 1.
    float value_ = 0.0f;
    Direction direction_ = Direction::LeftToRight;
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
};

}  // namespace engine
