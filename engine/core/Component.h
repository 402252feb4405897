#pragma once
// Base of every behaviour on a GameObject. Lifecycle hooks run in the engine's order: Awake (on
// creation, or first activation), OnEnable, Start (before the first Update), Update / LateUpdate /
// FixedUpdate while enabled and active, OnDisable, OnDestroy. Inactive objects get no calls.

#include "engine/core/ClassId.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class World;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    // The object's transform, kept here: an object keeps the one it was made with for life.
    Transform* transform() const { return transform_; }
    const std::string& name() const override;
    void SetName(std::string_view name) override;
    void TakeName(std::string&& name) override;

    // The number of the class the component was made as (see ClassId.h); 0 when not known.
    uint32_t classId() const { return classId_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Goes up whenever any component is added (an object's Transform too), destroyed, enabled or
    // disabled, or an object's activeInHierarchy changes; caches of who is listening (the 2D
    // physics) and of FindObjectOfType's answers compare it.
    static uint64_t stateStamp() { return stateStamp_; }

    // Routines end when the object is deactivated or destroyed (not when the component is disabled).
    // The first step runs before StartRoutine returns. An inactive object refuses with a warning.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    int RunningRoutineCount() const { return routineCount_; }

    // Shortcuts to the object's queries.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

protected:
    Component();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;

    static inline uint64_t stateStamp_ = 0;   // see stateStamp; only ever compared for equality

    void CallAwake();
    void CallOnEnable();
    void CallOnDisable();
    void CallStart();
    // Started, enabled, active in the hierarchy and not on its way out: its Update hooks run.
    // Kept as a flag, here and in the world's update lists, by every change of those four.
    bool CanUpdate() const { return canUpdate_; }
    void RefreshCanUpdate();

    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;   // gameObject_'s, set with it
    World* world_ = nullptr;   // the world whose lists hold it; nullptr once unregistered
    uint32_t classId_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool onEnableCalled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool canUpdate_ = false;
    int routineCount_ = 0;
    // Slots in the world's lists, so removal is O(1).
    int allIndex_ = -1;
    int updateIndex_ = -1;
    int lateIndex_ = -1;
    int fixedIndex_ = -1;
    int startIndex_ = -1;
};

}  // namespace engine

namespace engine {

namespace detail {
template <class T>
T* LearnCast(Component* c, uint32_t made, uint32_t asked) {
    T* t = dynamic_cast<T*>(c);
    if (made != 0) {
        // Where the asked base sits from the Component base; the same for every object of the class.
        const auto offset = t == nullptr ? intptr_t{0}
                                         : static_cast<intptr_t>(reinterpret_cast<uintptr_t>(t) -
                                                                 reinterpret_cast<uintptr_t>(c));
        RememberCast(made, asked, t == nullptr ? CAST_NONE : static_cast<int32_t>(offset));
    }
    return t;
}
}  // namespace detail

template <class T>
T* ComponentCast(Component* c) {
    using Asked = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<Asked, Component>) {
        return c;
    } else {
        if (c == nullptr) return nullptr;
        const uint32_t made = c->classId();
        const uint32_t asked = detail::ClassId<Asked>();
        const int32_t known = made != 0 ? detail::KnownCast(made, asked) : detail::CAST_UNKNOWN;
        if (known == detail::CAST_UNKNOWN) return detail::LearnCast<T>(c, made, asked);
        if (known == detail::CAST_NONE) return nullptr;
        if constexpr (detail::StaticFromComponent<T>) {
            return static_cast<T*>(c);
        } else {
            return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(c) +
                                        static_cast<uintptr_t>(static_cast<intptr_t>(known)));
        }
    }
}

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
}  // namespace engine
