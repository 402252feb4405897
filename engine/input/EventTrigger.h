#pragma once
// Calls back lists of functions for chosen pointer events; add entries in code:
//   trigger->AddEntry(EventTriggerType::PointerDown).Add([](PointerEventData& d) { ... });
// It takes every event type it implements, so it catches drags for its object too.

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/input/EventData.h"
#include "engine/input/EventInterfaces.h"

#include <memory>
#include <vector>

namespace engine {

enum class EventTriggerType {
    PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick,
    Drag, Drop, Scroll, InitializePotentialDrag, BeginDrag, EndDrag
};

class EventTrigger : public Component,
                     public IPointerEnterHandler, public IPointerExitHandler,
                     public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler,
                     public IInitializePotentialDragHandler, public IBeginDragHandler, public IDragHandler,
                     public IEndDragHandler, public IDropHandler, public IScrollHandler {
public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        CallbackList<PointerEventData&> callback;
    };

    // Entries run in list order, each for its event type.
    std::vector<std::unique_ptr<Entry>> triggers;
    // Appends an entry for the type and returns its callback list.
    CallbackList<PointerEventData&>& AddEntry(EventTriggerType type);

    void OnPointerEnter(PointerEventData& d) override { Run(EventTriggerType::PointerEnter, d); }
    void OnPointerExit(PointerEventData& d) override { Run(EventTriggerType::PointerExit, d); }
    void OnPointerDown(PointerEventData& d) override { Run(EventTriggerType::PointerDown, d); }
    void OnPointerUp(PointerEventData& d) override { Run(EventTriggerType::PointerUp, d); }
    void OnPointerClick(PointerEventData& d) override { Run(EventTriggerType::PointerClick, d); }
    void OnInitializePotentialDrag(PointerEventData& d) override { Run(EventTriggerType::InitializePotentialDrag, d); }
    void OnBeginDrag(PointerEventData& d) override { Run(EventTriggerType::BeginDrag, d); }
    void OnDrag(PointerEventData& d) override { Run(EventTriggerType::Drag, d); }
    void OnEndDrag(PointerEventData& d) override { Run(EventTriggerType::EndDrag, d); }
    void OnDrop(PointerEventData& d) override { Run(EventTriggerType::Drop, d); }
    void OnScroll(PointerEventData& d) override { Run(EventTriggerType::Scroll, d); }

private:
    void Run(EventTriggerType type, PointerEventData& d);
};

}  // namespace engine
