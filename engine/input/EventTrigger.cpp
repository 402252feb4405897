#include "engine/input/EventTrigger.h"

namespace engine {

CallbackList<PointerEventData&>& EventTrigger::AddEntry(EventTriggerType type) {
    auto entry = std::make_unique<Entry>();
    entry->eventID = type;
    triggers.push_back(std::move(entry));
    return triggers.back()->callback;
}

void EventTrigger::Run(EventTriggerType type, PointerEventData& d) {
    // A callback may add or drop entries: run copies of the lists as they were.
    std::vector<CallbackList<PointerEventData&>> lists;
    for (const auto& e : triggers) {
        if (e && e->eventID == type) lists.push_back(e->callback);
    }
    for (const auto& list : lists) list.Invoke(d);
}

}  // namespace engine
