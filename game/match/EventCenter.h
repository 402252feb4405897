#pragma once
// The process-wide event hub: components that do not know each other announce and hear game
// events by GameEvent. Each identifier keeps the argument form (count and types) of the first
// listener added for it; adding, removing or triggering it in another form is refused with an
// error line and changes nothing. Main thread only. Scene components remove their listeners when
// disabled or destroyed, since the hub outlives every scene.
//
//     EventCenter::Instance()->AddEventListener(GameEvent::怪物死亡, this, &MonsterSpawner::OnMonsterDied);
//     EventCenter::Instance()->EventTrigger(GameEvent::怪物死亡);
//     EventCenter::Instance()->EventTrigger<IItemSlot*, IItemSlot*>(GameEvent::可放置物移动, from, to);

#include "game/match/GameEvent.h"
#include "game/match/Singleton.h"

#include "engine/core/Delegate.h"

#include <map>
#include <memory>
#include <type_traits>

namespace game {

// Holder of one identifier's listeners, stored by the hub under this empty interface.
class IEventInfo {
public:
    virtual ~IEventInfo() = default;
};

// The listeners of one identifier with arguments Args... . `actions` always starts with a shared
// callback that does nothing and is never removed.
template <class... Args>
class EventInfo : public IEventInfo {
public:
    using Listener = engine::Delegate<void(Args...)>;

    explicit EventInfo(const Listener& first) {
        actions.Add(NoOp());
        actions.Add(first);
    }

    engine::CallbackList<Args...> actions;

private:
    static const Listener& NoOp() {
        static const Listener noOp = Listener::Lambda([](Args...) {});
        return noOp;
    }
};

class EventCenter : public Singleton<EventCenter> {
public:
    EventCenter() = default;

    // Appends a listener; the first one for an identifier fixes its form.
    // False (with an error line) when the identifier has another form.
    template <class... Args>
    bool AddEventListener(GameEvent gameEvent, const engine::Delegate<void(Args...)>& listener);
    template <class C, class... Args>
    bool AddEventListener(GameEvent gameEvent, C* target, void (C::*method)(Args...)) {
        return AddEventListener(gameEvent, engine::Delegate<void(Args...)>::Method(target, method));
    }

    // Drops the last equal listener (same target and method, or the same lambda delegate);
    // nothing when none is equal or the identifier has no entry. The entry itself stays.
    // False (with an error line) when the identifier has another form.
    template <class... Args>
    bool RemoveEventListener(GameEvent gameEvent, const engine::Delegate<void(Args...)>& listener);
    template <class C, class... Args>
    bool RemoveEventListener(GameEvent gameEvent, C* target, void (C::*method)(Args...)) {
        return RemoveEventListener(gameEvent, engine::Delegate<void(Args...)>::Method(target, method));
    }

    // Calls the listeners in the order they were added, before returning, over the list as it was
    // when the trigger began. The argument types are named, not deduced, so a trigger cannot pick a
    // form by accident: EventTrigger<IItemSlot*, IItemSlot*>(id, a, b). Nothing without an entry.
    // False (with an error line) when the identifier has another form; no listener runs then.
    // An exception from a listener stops the trigger and reaches the caller.
    template <class... Args>
    bool EventTrigger(GameEvent gameEvent, std::type_identity_t<Args>... values);

    // Empties the hub. No part of the game calls it.
    void Clear() { eventDict_.clear(); }

private:
    // The entry of gameEvent as EventInfo<Args...>; nullptr when there is none (`exists` false) or
    // when it has another form (`exists` true, error logged).
    template <class... Args>
    EventInfo<Args...>* Find(GameEvent gameEvent, const char* operation, bool& exists) const;
    static void ReportFormMismatch(GameEvent gameEvent, const char* operation);

    std::map<GameEvent, std::shared_ptr<IEventInfo>> eventDict_;
};

template <class... Args>
EventInfo<Args...>* EventCenter::Find(GameEvent gameEvent, const char* operation, bool& exists) const {
    const auto it = eventDict_.find(gameEvent);
    exists = it != eventDict_.end();
    if (!exists) return nullptr;
    auto* info = dynamic_cast<EventInfo<Args...>*>(it->second.get());
    if (info == nullptr) ReportFormMismatch(gameEvent, operation);
    return info;
}

template <class... Args>
bool EventCenter::AddEventListener(GameEvent gameEvent, const engine::Delegate<void(Args...)>& listener) {
    bool exists = false;
    EventInfo<Args...>* info = Find<Args...>(gameEvent, "AddEventListener", exists);
    if (!exists) {
        eventDict_.emplace(gameEvent, std::make_shared<EventInfo<Args...>>(listener));
        return true;
    }
    if (info == nullptr) return false;
    info->actions.Add(listener);
    return true;
}

template <class... Args>
bool EventCenter::RemoveEventListener(GameEvent gameEvent, const engine::Delegate<void(Args...)>& listener) {
    bool exists = false;
    EventInfo<Args...>* info = Find<Args...>(gameEvent, "RemoveEventListener", exists);
    if (!exists) return true;
    if (info == nullptr) return false;
    info->actions.Remove(listener);
    return true;
}

template <class... Args>
bool EventCenter::EventTrigger(GameEvent gameEvent, std::type_identity_t<Args>... values) {
    const auto it = eventDict_.find(gameEvent);
    if (it == eventDict_.end()) return true;
    // Held for the whole trigger, so a listener that clears the hub cannot pull the holder away.
    const std::shared_ptr<IEventInfo> holder = it->second;
    auto* info = dynamic_cast<EventInfo<Args...>*>(holder.get());
    if (info == nullptr) {
        ReportFormMismatch(gameEvent, "EventTrigger");
        return false;
    }
    info->actions.Invoke(values...);
    return true;
}

}  // namespace game
