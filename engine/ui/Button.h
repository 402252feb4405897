#pragma once
// A clickable control: onClick runs once per click while the button is active and interactable.

#include "engine/core/Delegate.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    CallbackList<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    // What a click does (tests and keyboard use it too); nothing when not interactable.
    void Press();
};

}  // namespace engine
