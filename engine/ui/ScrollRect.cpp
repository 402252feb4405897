/*
 * Moves a content rectangle inside a view rectangle in response to drags, the wheel, inertia and
 * an elastic pull, comparing the two in the view's local space. The drag and wheel handlers turn
 * input into a wanted anchored position, correct it with CalculateOffset where the movement type
 * asks for it, and write it through SetContentAnchoredPosition. LateUpdate carries the motion on
 * between events: it springs back or coasts, measures velocity_ while dragging_ is set, and
 * reports a changed position. OnBeginDrag has to record the starting points before OnDrag can use
 * them.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/input/EventData.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

namespace {

float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

// Critically damped spring towards `target` (the elastic pull back inside the view).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    // The polynomial below approximates e^-x without calling exp: smoothTime 0.1 and deltaTime
    // 0.02 give omega 20, x 0.4 and a factor of about 0.670.
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // A step that reaches or passes the target ends exactly on it with zero velocity, so the
    // spring never swings to the other side. The division needs a non-zero deltaTime, which
    // LateUpdate checks first.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = (output - target) / deltaTime;
    }
    return output;
}

}  // namespace

void ScrollRect::SetContent(RectTransform* c) { content_ = c; }
void ScrollRect::SetViewport(RectTransform* v) { viewport_ = v; }

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport_.get()) return v;
    return ComponentCast<RectTransform>(transform());
}

Rect ScrollRect::ViewBounds() const {
    const RectTransform* v = viewRect();
    return v ? v->rect() : Rect();
}

Rect ScrollRect::ContentBounds() const {
    const RectTransform* c = content_.get();
    const RectTransform* v = viewRect();
    if (c == nullptr || v == nullptr) return {};
    Vector3 corners[4];
    // Going through world space allows the content to have its own scale, rotation or parents; the
    // result is the axis-aligned box around its four corners in view space.
    c->GetWorldCorners(corners);
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector3 p = v->InverseTransformPoint(corners[i]);
        if (i == 0 || p.x < x0) x0 = p.x;
        if (i == 0 || p.y < y0) y0 = p.y;
        if (i == 0 || p.x > x1) x1 = p.x;
        if (i == 0 || p.y > y1) y1 = p.y;
    }
    Rect bounds = Rect::MinMax(x0, y0, x1, y1);
    // Content smaller than the view behaves as if it filled it, around its pivot.
    const Rect view = ViewBounds();
    const Vector2 pivot = c->pivot();
    Vector2 size = bounds.size();
    Vector2 center = bounds.center();
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = Get(view.size(), axis) - Get(size, axis);
        if (excess > 0.0f) {
            // The padding is shared out by the pivot. With a view 200 high, content 100 high and
            // pivot y 1, the centre drops by 50 and the height becomes 200, so the top edge stays
            // where it was.
            At(center, axis) -= excess * (Get(pivot, axis) - 0.5f);
            At(size, axis) = Get(view.size(), axis);
        }
    }
    return Rect(center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y);
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    // The result is the correction to add to the position, not the overshoot itself. It stays zero
    // for unrestricted movement and on disabled axes.
    if (movementType_ == MovementType::Unrestricted) return offset;
    const Rect content = ContentBounds();
    const Rect view = ViewBounds();
    const bool enabledAxis[2] = {horizontal_, vertical_};
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabledAxis[axis]) continue;
        const float min = Get(content.min(), axis) + Get(delta, axis);
        const float max = Get(content.max(), axis) + Get(delta, axis);
        const float maxOffset = Get(view.max(), axis) - max;
        const float minOffset = Get(view.min(), axis) - min;
        // A gap at the low edge gives a negative correction: view 0..100 and content 10..210 give
        // -10. Content at -150..50 leaves a gap at the high edge and gives +50. ContentBounds
        // makes the content at least as large as the view, so one correction per axis is enough;
        // the 0.001 tolerance ignores rounding noise.
        if (minOffset < -0.001f) {
            At(offset, axis) = minOffset;
        } else if (maxOffset > 0.001f) {
            At(offset, axis) = maxOffset;
        }
    }
    return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize == 0.0f) return 0.0f;
    // The result grows with the overshoot but stays below viewSize: 100 past the edge of a 200
    // view gives about 43. The sign follows overStretching.
    return (1.0f - (1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f))) * viewSize * Mathf::Sign(overStretching);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content_.get();
    if (c == nullptr) return;
    // A disabled axis keeps its present coordinate, whatever the caller worked out for it.
    if (!horizontal_) position.x = c->anchoredPosition().x;
    if (!vertical_) position.y = c->anchoredPosition().y;
    if (position != c->anchoredPosition()) c->SetAnchoredPosition(position);
}

void ScrollRect::StopMovement() { velocity_ = Vector2::zero(); }

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    // Pressing stops a coasting view even if no drag follows.
    velocity_ = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !content_) return;
    pointerStartLocal_ = Vector2::zero();
    RectTransform::ScreenPointToLocalPointInRectangle(viewRect(), eventData.position, eventData.pressEventCamera(),
                                                      pointerStartLocal_);
    // OnDrag measures from this pair of starting points instead of adding up steps, so corrections
    // made in one event don't build up in the next.
    contentStartPosition_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || eventData.button != PointerButton::Left || !isActiveAndEnabled() || !content_) return;
    Vector2 local;
    if (!RectTransform::ScreenPointToLocalPointInRectangle(viewRect(), eventData.position, eventData.pressEventCamera(), local)) {
        return;
    }
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    const Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
    // This puts the content exactly on the edge. Elastic movement then lets part of the overshoot
    // back in: an offset of -100 in a 200 view leaves the content about 43 past the edge.
    // Subtracting is right because the offset points inward.
    position += offset;
    if (movementType_ == MovementType::Elastic) {
        const Rect view = ViewBounds();
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, view.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!isActiveAndEnabled() || !content_) return;
    Vector2 delta = eventData.scrollDelta;
    delta.y *= -1.0f;
    if (vertical_ && !horizontal_) {
        // With a single scroll axis, the stronger wheel component drives it, so a sideways wheel
        // also scrolls a vertical list: (3, 1) becomes (3, -1) above and then (0, 3).
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal_ && !vertical_) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity_;
    // Elastic content may be wheeled past the edge; LateUpdate pulls it back.
    if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - content_->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vector2::zero();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.get();
    if (c == nullptr) return;
    const float dt = Time::unscaledDeltaTime();
    const Vector2 offset = CalculateOffset(Vector2::zero());
    if (dt > 0.0f) {
        if (!dragging_ && (offset != Vector2::zero() || velocity_ != Vector2::zero())) {
            Vector2 position = c->anchoredPosition();
            for (int axis = 0; axis < 2; ++axis) {
                // The axes are handled separately, so one can spring back while the other coasts.
                // The spring starts with the velocity left by the drag, and its target is worked
                // out again each frame from the current offset.
                if (movementType_ == MovementType::Elastic && Get(offset, axis) != 0.0f) {
                    float speed = Get(velocity_, axis);
                    At(position, axis) = SmoothDamp(Get(c->anchoredPosition(), axis),
                                                    Get(c->anchoredPosition(), axis) + Get(offset, axis), speed, elasticity_, dt);
                    if (std::fabs(speed) < 1.0f) speed = 0.0f;
                    At(velocity_, axis) = speed;
                } else if (inertia_) {
                    // decelerationRate_ is the share of velocity left after one second, whatever
                    // the frame rate: at 0.135, a speed of 1000 falls to 135. Speeds below 1 are
                    // cut to zero because the decay alone would only creep towards it.
                    At(velocity_, axis) *= std::pow(decelerationRate_, dt);
                    if (std::fabs(Get(velocity_, axis)) < 1.0f) At(velocity_, axis) = 0.0f;
                    At(position, axis) += Get(velocity_, axis) * dt;
                } else {
                    At(velocity_, axis) = 0.0f;
                }
            }
            if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
            SetContentAnchoredPosition(position);
        }
        if (dragging_ && inertia_ && hasPrev_) {
            // This must run before prevPosition_ is updated below. Blending by dt * 10 (0.2 for a
            // 0.02 s frame) smooths uneven pointer movement, and the result becomes the coasting
            // speed on release.
            const Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
            velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10.0f);
        }
    }
    // Comparing positions catches moves from any source, and the first pass only records a
    // baseline without notifying. The position is read again after the callback, so a move made by
    // a listener doesn't cause another call.
    if (!hasPrev_ || c->anchoredPosition() != prevPosition_) {
        if (hasPrev_) onValueChanged.Invoke(normalizedPosition());
        prevPosition_ = c->anchoredPosition();
        hasPrev_ = true;
    }
}

float ScrollRect::horizontalNormalizedPosition() const {
    const Rect content = ContentBounds();
    const Rect view = ViewBounds();
    // With nothing to scroll there is no range to divide by, so the answer is one of the two ends.
    // Otherwise, content 300 wide starting 50 left of a 100 wide view gives 50 / 200 = 0.25.
    if (content.width <= view.width || Mathf::Approximately(content.width, view.width)) return view.xMin() > content.xMin() ? 1.0f : 0.0f;
    return (view.xMin() - content.xMin()) / (content.width - view.width);
}

float ScrollRect::verticalNormalizedPosition() const {
    const Rect content = ContentBounds();
    const Rect view = ViewBounds();
    if (content.height <= view.height || Mathf::Approximately(content.height, view.height)) {
        return view.yMin() > content.yMin() ? 1.0f : 0.0f;
    }
    return (view.yMin() - content.yMin()) / (content.height - view.height);
}

void ScrollRect::SetNormalized(float value, int axis) {
    RectTransform* c = content_.get();
    if (c == nullptr) return;
    const Rect content = ContentBounds();
    const Rect view = ViewBounds();
    const float hidden = Get(content.size(), axis) - Get(view.size(), axis);
    // The inverse of the getters: value 0.25 with 200 hidden puts the content's low edge 50 below
    // the view's. Content that fits has nothing hidden, so the value has no effect.
    const float contentMin = Get(view.min(), axis) - value * hidden;
    Vector3 local = c->localPosition();
    const float current = axis == 0 ? local.x : local.y;
    const float wanted = current + contentMin - Get(content.min(), axis);
    if (std::fabs(current - wanted) > 0.01f) {
        (axis == 0 ? local.x : local.y) = wanted;
        c->SetLocalPosition(local);
        // Without this, leftover inertia would carry the content away from the requested position.
        At(velocity_, axis) = 0.0f;
    }
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalized(v, 0); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalized(v, 1); }
void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalized(p.x, 0);
    SetNormalized(p.y, 1);
}

}  // namespace engine
