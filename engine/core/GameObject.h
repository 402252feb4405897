#pragma once
// A scene object: a name, an active flag, a Transform, components and children. The scene owns
// root objects, each object owns its components and children; everyone else holds a Ref.

#include "engine/core/Object.h"
#include "engine/core/RecycledBlocks.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class Scene;
class Transform;

class GameObject final : public Object {
public:
    ~GameObject() override;

    // Creates an active object under `parent`, or at the root of the active scene.
    static GameObject* Create(const std::string& name = "GameObject", GameObject* parent = nullptr);
    // The same with a Transform subclass (RectTransform for UI objects).
    template <class TTransform>
    static GameObject* CreateWith(const std::string& name, GameObject* parent = nullptr);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    GameObject* parent() const { return parent_; }
    GameObject* root();

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    int layer = 0;
    std::string tag = "Untagged";
    bool CompareTag(const std::string& t) const { return tag == t; }

    // Adds a component; Awake and OnEnable run inside the call when the object is active
    // (deferred to the end of Instantiate while a template is being built).
    template <class T, class... A>
    T* AddComponent(A&&... args);

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentExact() const;   // exact class, not a subclass
    template <class T> std::vector<T*> GetComponents() const;
    // Self first, then children depth-first in sibling order.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The same, added to a list the caller keeps.
    template <class T, class Out> void CollectComponentsInChildren(bool includeInactive, Out& out) const;
    // Self first, then each parent up to the root.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // Goes up whenever an object is made, reordered, given a new parent or destroyed, or a component
    // is added or destroyed, anywhere: caches of what sits where compare it.
    static uint64_t hierarchyStamp();
    // The hierarchy stamp of the last such change inside this object's subtree, itself included
    // (a destroy counts from the call on): a cached lookup among the children holds while it stays.
    uint64_t subtreeVersion() const { return subtreeVersion_; }

    size_t ComponentCount() const { return components_.size(); }
    Component* ComponentAt(size_t i) const { return components_[i].get(); }
    size_t ChildCount() const { return children_.size(); }
    GameObject* ChildAt(size_t i) const { return children_[i].get(); }

    // This object, its components and everything below take new identities (Object::TakeNewIdentity)
    // in the order of their old instance ids: Refs to any part read as empty, and the parts sort
    // after everything made so far in the order they had, as a copy made now would.
    void TakeNewIdentities();

    // First active object with this name anywhere in the loaded scenes; nullptr when none.
    static GameObject* Find(const std::string& name);

    // -- hierarchy edits, used by Transform --
    void SetParentInternal(GameObject* newParent);
    int SiblingIndex() const;
    void SetSiblingIndexInternal(int index);

private:
    friend class World;
    friend class Scene;
    friend class Component;

    explicit GameObject(const std::string& name);
    static GameObject* CreateInternal(const std::string& name, GameObject* parent, std::unique_ptr<Transform> t);
    void AttachComponent(std::unique_ptr<Component> c, bool hasUpdate, bool hasLateUpdate, bool hasFixedUpdate);
    std::unique_ptr<GameObject> DetachFromOwner();
    OwnedObjects& OwnerList();
    void SetSceneRecursive(Scene* s);
    void RefreshActive(bool parentActive);
    void ActivateComponents();
    void DeactivateComponents();
    void MarkPendingDestroy();
    // Records a change of this subtree on it and on every object above.
    void TouchSubtree();
    static bool IsSubclassTransform(const Component* c);

    template <class T>
    static T* LiveAs(Component* c);
    template <class T>
    static T* FindInChildren(const GameObject* go, bool includeInactive);
    template <class T, class Out>
    static void CollectInChildren(const GameObject* go, bool includeInactive, Out& out);

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    uint64_t subtreeVersion_ = 0;
    RecycledVector<std::unique_ptr<Component>> components_;   // [0] is the Transform
    OwnedObjects children_;
};

}  // namespace engine

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

// Lets AddComponent see which hooks a class overrides, so objects without an Update cost nothing
// per frame. A member pointer whose class is Component itself means "not overridden"; where the
// probe cannot tell (private overrides, final classes) the hook is assumed to be there.
template <class T>
struct HookProbe : T {
    static constexpr bool Has() {
        if constexpr (requires { &HookProbe::Update; }) {
            return !std::is_same_v<decltype(&HookProbe::Update), void (Component::*)()>;
        } else {
            return true;
        }
    }
};
template <class T>
struct LateHookProbe : T {
    static constexpr bool Has() {
        if constexpr (requires { &LateHookProbe::LateUpdate; }) {
            return !std::is_same_v<decltype(&LateHookProbe::LateUpdate), void (Component::*)()>;
        } else {
            return true;
        }
    }
};
template <class T>
struct FixedHookProbe : T {
    static constexpr bool Has() {
        if constexpr (requires { &FixedHookProbe::FixedUpdate; }) {
            return !std::is_same_v<decltype(&FixedHookProbe::FixedUpdate), void (Component::*)()>;
        } else {
            return true;
        }
    }
};
template <class T>
constexpr bool HasUpdateHook() {
    if constexpr (std::is_final_v<T>) return true; else return HookProbe<T>::Has();
}
template <class T>
constexpr bool HasLateUpdateHook() {
    if constexpr (std::is_final_v<T>) return true; else return LateHookProbe<T>::Has();
}
template <class T>
constexpr bool HasFixedUpdateHook() {
    if constexpr (std::is_final_v<T>) return true; else return FixedHookProbe<T>::Has();
}

template <class TTransform>
GameObject* GameObject::CreateWith(const std::string& name, GameObject* parent) {
    static_assert(std::is_base_of_v<Transform, TTransform>);
    auto transform = std::make_unique<TTransform>();
    transform->classId_ = detail::ClassId<TTransform>();
    return CreateInternal(name, parent, std::move(transform));
}

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
    static_assert(!std::is_base_of_v<Transform, T>, "an object has one Transform; use CreateWith");
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = owned.get();
    static_cast<Component*>(raw)->classId_ = detail::ClassId<T>();
    AttachComponent(std::move(owned), HasUpdateHook<T>(), HasLateUpdateHook<T>(), HasFixedUpdateHook<T>());
    return raw;
}

// A component that a lookup may return: not on its way out. (A destroyed one is always marked
// pending first, so the life token is only read for a match.)
template <class T>
T* GameObject::LiveAs(Component* c) {
    if (c->IsPendingDestroy()) return nullptr;
    T* t = ComponentCast<T>(c);
    return t != nullptr && c->IsAlive() ? t : nullptr;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (T* t = LiveAs<T>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentExact() const {
    for (const auto& c : components_) {
        if (c->IsPendingDestroy() || !c->IsAlive()) continue;
        const bool exact = c->classId() != 0 ? c->classId() == detail::ClassId<T>() : typeid(*c) == typeid(T);
        if (exact) return static_cast<T*>(c.get());
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (T* t = LiveAs<T>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::FindInChildren(const GameObject* go, bool includeInactive) {
    if (!includeInactive && !go->activeInHierarchy_) return nullptr;
    if (T* t = go->GetComponent<T>()) return t;
    for (const auto& child : go->children_) {
        if (T* t = FindInChildren<T>(child.get(), includeInactive)) return t;
    }
    return nullptr;
}

template <class T, class Out>
void GameObject::CollectInChildren(const GameObject* go, bool includeInactive, Out& out) {
    if (!includeInactive && !go->activeInHierarchy_) return;
    for (const auto& c : go->components_) {
        if (T* t = LiveAs<T>(c.get())) out.emplace_back(t);
    }
    for (const auto& child : go->children_) CollectInChildren<T>(child.get(), includeInactive, out);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    return FindInChildren<T>(this, includeInactive);
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren<T>(this, includeInactive, out);
    return out;
}

template <class T, class Out>
void GameObject::CollectComponentsInChildren(bool includeInactive, Out& out) const {
    CollectInChildren<T>(this, includeInactive, out);
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* go = this; go != nullptr; go = go->parent_) {
        if (!includeInactive && !go->activeInHierarchy_) continue;
        if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
}

// Every component of type T in creation order, across the loaded scenes; components of inactive
// objects only with includeInactive.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    World* world = World::Current();
    if (world == nullptr) return out;
    for (Component* c : world->AllComponents()) {
        if (c == nullptr || !c->IsAlive()) continue;
        if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
        if (auto* t = ComponentCast<T>(c)) out.push_back(t);
    }
    return out;
}

namespace detail {
// A world's last answers to FindObjectOfType<T>, with and without inactive objects. They hold
// while Component::stateStamp stays: no component came or went and no object changed its
// activeInHierarchy, so the same walk would give the same first match.
template <class T>
struct FoundObjectCache : WorldService {
    struct Answer {
        bool known = false;
        uint64_t stamp = 0;
        T* found = nullptr;
    };
    Answer answers[2];
};
}  // namespace detail

// The first of FindObjectsOfType, or nullptr.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    World* world = World::Current();
    if (world == nullptr) return nullptr;
    auto& answer = world->Service<detail::FoundObjectCache<T>>().answers[includeInactive ? 1 : 0];
    const uint64_t stamp = Component::stateStamp();
    if (answer.known && answer.stamp == stamp) return answer.found;
    T* found = nullptr;
    for (Component* c : world->AllComponents()) {
        if (c == nullptr || !c->IsAlive()) continue;
        if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
        if (auto* t = ComponentCast<T>(c)) {
            found = t;
            break;
        }
    }
    answer = {true, stamp, found};
    return found;
}

}  // namespace engine
