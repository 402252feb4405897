/*
 * Derives one of four visual states from the interactable flag, the canvas groups above and two
 * pointer flags, and fades the target graphic to that state's colour. The pointer handlers update
 * the flags and call ApplyState, which does nothing for an unchanged state unless asked to be
 * instant. Update calls it too, so a change in a canvas group shows without a pointer event.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/input/EventData.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
// The values index the colour array in ApplyState, so both must keep the same order.
enum State { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };
}  // namespace

void Selectable::SetInteractable(bool i) {
    if (interactable_ == i) return;
    interactable_ = i;
    ApplyState(false);
}

bool Selectable::IsInteractable() const {
    if (!interactable_) return false;
    const uint64_t hierarchy = GameObject::hierarchyStamp();
    const uint64_t state = Component::stateStamp();
    // The group list is collected again only when one of the global stamps has moved; the groups'
    // permission itself is still evaluated on every call.
    if (hierarchy != groupsHierarchy_ || state != groupsState_) {
        CanvasGroup::CollectAbove(gameObject(), groups_);
        groupsHierarchy_ = hierarchy;
        groupsState_ = state;
    }
    return CanvasGroup::AllowInteraction(groups_);
}

void Selectable::SetTargetGraphic(Graphic* g) {
    targetGraphic_ = g;
    ApplyState(true);
}

void Selectable::Awake() {
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyState(true); }

void Selectable::OnDisable() {
    pointerDown_ = false;
    pointerInside_ = false;
    // No real state equals -1, so the next ApplyState can't mistake the old state for the current
    // one.
    lastState_ = -1;
    if (Graphic* g = targetGraphic_.get(); g != nullptr && transition_ == Transition::ColorTint) {
        g->CrossFadeColor(Color::white(), 0.0f, true, true);
    }
}

void Selectable::Update() { ApplyState(false); }

void Selectable::ApplyState(bool instant) {
    int state = Normal;
    // Disabled wins over the pointer flags. A press dragged off the control shows as normal, and
    // as pressed again when the pointer returns.
    if (!IsInteractable()) {
        state = Disabled;
    } else if (pointerDown_ && pointerInside_) {
        state = Pressed;
    } else if (pointerInside_) {
        state = Highlighted;
    }
    if (state == lastState_ && !instant) return;
    lastState_ = state;
    Graphic* g = targetGraphic_.get();
    if (g == nullptr || transition_ != Transition::ColorTint) return;
    const Color colors[4] = {colors_.normalColor, colors_.highlightedColor, colors_.pressedColor, colors_.disabledColor};
    g->CrossFadeColor(colors[state] * colors_.colorMultiplier, instant ? 0.0f : colors_.fadeDuration, true, true);
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    pointerDown_ = true;
    pointerInside_ = true;
    ApplyState(false);
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    pointerDown_ = false;
    ApplyState(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    ApplyState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    ApplyState(false);
}

}  // namespace engine
