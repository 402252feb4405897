#pragma once
// A scroll view: drag moves the content inside the viewport (horizontally, vertically or both),
// with elastic or clamped edges or unrestricted movement, and inertia after the drag. The drag
// handlers are virtual so a subclass can extend them (call the base). Normalized positions run
// from 0 (left / bottom) to 1 (right / top) of the scrollable range.

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/EventInterfaces.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler, public IBeginDragHandler, public IDragHandler,
                   public IEndDragHandler, public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* c);
    // The visible area; the scroll view's own rect when unset.
    RectTransform* viewport() const { return viewport_.get(); }
    void SetViewport(RectTransform* v);
    RectTransform* viewRect() const;
    bool horizontal() const { return horizontal_; }
    void SetHorizontal(bool h) { horizontal_ = h; }
    bool vertical() const { return vertical_; }
    void SetVertical(bool v) { vertical_ = v; }
    MovementType movementType() const { return movementType_; }
    void SetMovementType(MovementType m) { movementType_ = m; }
    float elasticity() const { return elasticity_; }
    void SetElasticity(float e) { elasticity_ = e; }
    bool inertia() const { return inertia_; }
    void SetInertia(bool i) { inertia_ = i; }
    float decelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float r) { decelerationRate_ = r; }
    float scrollSensitivity() const { return scrollSensitivity_; }
    void SetScrollSensitivity(float s) { scrollSensitivity_ = s; }
    // Content units per second.
    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    bool dragging() const { return dragging_; }

    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    // Stops inertia and elastic return.
    void StopMovement();

    CallbackList<Vector2> onValueChanged;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

protected:
    void OnDisable() override;
    void LateUpdate() override;

    // The content's bounds and the view's, in the view's local space.
    Rect ContentBounds() const;
    Rect ViewBounds() const;
    // How far the content lies past the view's edges when moved by `delta` (zero inside).
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);

private:
    static float RubberDelta(float overStretching, float viewSize);
    void SetNormalized(float value, int axis);

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 1.0f;
    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStartLocal_;
    Vector2 contentStartPosition_;
    Vector2 prevPosition_;
    bool hasPrev_ = false;
};

}  // namespace engine
