#pragma once
// Sends an event to the handlers of one object, or of the nearest object up the hierarchy that
// has one. Only enabled components on active objects receive events.
//   ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(go, data,
//       [](IPointerClickHandler& h, PointerEventData& d) { h.OnPointerClick(d); });

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <functional>
#include <vector>

namespace engine {

class ExecuteEvents {
public:
    // Handlers of type T on the object that may receive events now.
    template <class T>
    static std::vector<T*> Handlers(const GameObject* go) {
        std::vector<T*> out;
        if (go == nullptr || !go->IsAlive() || !go->activeInHierarchy()) return out;
        for (size_t i = 0; i < go->ComponentCount(); ++i) {
            Component* c = go->ComponentAt(i);
            if (!c->IsAlive() || c->IsPendingDestroy() || !c->enabled()) continue;
            if (T* h = ComponentCast<T>(c)) out.push_back(h);
        }
        return out;
    }
    template <class T>
    static bool CanHandle(const GameObject* go) { return !Handlers<T>(go).empty(); }

    // Calls every T handler on the object; true when there was one.
    template <class T, class Data>
    static bool Execute(GameObject* go, Data& data, const std::function<void(T&, Data&)>& fn) {
        std::vector<T*> handlers = Handlers<T>(go);
        if (handlers.empty()) return false;
        std::vector<Ref<Component>> refs;
        for (T* h : handlers) refs.emplace_back(dynamic_cast<Component*>(h));
        for (size_t i = 0; i < handlers.size(); ++i) {
            // A handler may destroy or disable the others.
            Component* c = refs[i].get();
            if (c == nullptr || !c->enabled() || !c->gameObject()->activeInHierarchy()) continue;
            fn(*handlers[i], data);
        }
        return true;
    }
    // The nearest object from `go` upwards with a T handler; nullptr when none.
    template <class T>
    static GameObject* GetEventHandler(GameObject* go) {
        for (GameObject* g = go; g != nullptr; g = g->parent()) {
            if (CanHandle<T>(g)) return g;
        }
        return nullptr;
    }
    // Executes on the nearest handler upwards; returns that object, or nullptr.
    template <class T, class Data>
    static GameObject* ExecuteHierarchy(GameObject* go, Data& data, const std::function<void(T&, Data&)>& fn) {
        GameObject* target = GetEventHandler<T>(go);
        if (target == nullptr) return nullptr;
        Execute<T, Data>(target, data, fn);
        return target;
    }
};

}  // namespace engine
