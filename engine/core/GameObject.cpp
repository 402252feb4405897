/*
 * Builds the tree of scene objects and keeps its links, active flags and change stamps in step.
 * Ownership runs downwards through the scene's root list, child lists and component lists, while
 * parent, scene and Transform pointers only refer back. New objects and components are linked in
 * first and registered with the current World, and component callbacks run after that, so they see
 * a complete tree. Activity changes flow from SetActive or a new parent through RefreshActive,
 * which runs an object's own components before its children. Callbacks may change the same object
 * again, so state is read afresh after them.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/time/RoutineScheduler.h"

#include <algorithm>

namespace engine {

namespace {
// TouchSubtree increments before it stores, so the first stamp given out is 1 and an object's
// initial version of 0 matches no recorded change.
uint64_t g_hierarchyStamp = 0;   // see GameObject::hierarchyStamp; only ever compared for equality
}  // namespace

GameObject::GameObject(const std::string& name) : Object(name) {}

uint64_t GameObject::hierarchyStamp() { return g_hierarchyStamp; }

// One new stamp goes to this object and each ancestor: with the counter at 7, all of them become
// 8. Siblings and descendants keep theirs. The walk follows parent_, so a move needs one call
// before the link changes and one after.
void GameObject::TouchSubtree() {
    const uint64_t stamp = ++g_hierarchyStamp;
    for (GameObject* g = this; g != nullptr; g = g->parent_) g->subtreeVersion_ = stamp;
}

GameObject::~GameObject() {
    // Children and components go with us; callbacks already ran in World::DestroyNow.
    children_.clear();
    // Children are cleared before this, so the parent's Transform still exists while theirs are
    // torn down.
    components_.clear();
}

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
    auto transform = std::make_unique<Transform>();
    // Set here because the concrete type is known only at creation; GetComponentExact compares
    // this id and falls back to typeid when it is 0.
    transform->classId_ = detail::ClassId<Transform>();
    return CreateInternal(name, parent, std::move(transform));
}

// The returned pointer does not own the object: its parent's child list or the scene's root list
// does. Without a current World nothing is created and the result is null.
GameObject* GameObject::CreateInternal(const std::string& name, GameObject* parent, std::unique_ptr<Transform> t) {
    World* world = World::Current();
    if (world == nullptr) {
        Log::Error("GameObject::Create without a running world: " + name);
        return nullptr;
    }
    std::unique_ptr<GameObject> owned(new GameObject(name));
    GameObject* go = owned.get();
    Transform* tr = t.get();
    tr->gameObject_ = go;
    tr->transform_ = tr;
    // Marked as awoken by hand, so ActivateComponents will not call Awake on the Transform.
    tr->awoken_ = true;
    go->transform_ = tr;
    go->components_.push_back(std::move(t));
    ++Component::stateStamp_;   // a new Transform is a component added
    world->RegisterComponent(tr, false, false, false);

    if (parent != nullptr && parent->IsAlive()) {
        go->parent_ = parent;
        tr->parent_ = parent->transform_;
        go->scene_ = parent->scene_;
        // A new object has activeSelf_ true, so its effective state is simply the parent's.
        go->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(owned));
        go->TouchSubtree();
        if (parent->IsPendingDestroy()) go->MarkPendingDestroy();
        // A RectTransform places itself in its parent's rect from the start.
        tr->OnParentChanged();
    } else {
        // A parent that is no longer alive also leads here, and the object becomes a root.
        Scene& scene = world->ActiveScene();
        go->scene_ = &scene;
        scene.roots_.push_back(std::move(owned));
        go->TouchSubtree();
    }
    return go;
}

GameObject* GameObject::root() {
    GameObject* go = this;
    while (go->parent_ != nullptr) go = go->parent_;
    return go;
}

// Takes ownership and links the component before any callback can run. Awake and OnEnable follow
// at once only in an active object outside construction; in an inactive one they wait for
// ActivateComponents.
void GameObject::AttachComponent(std::unique_ptr<Component> c, bool hasUpdate, bool hasLateUpdate, bool hasFixedUpdate) {
    World* world = World::Current();
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->transform_ = transform_;
    components_.push_back(std::move(c));
    ++Component::stateStamp_;
    TouchSubtree();
    if (world == nullptr) return;
    world->RegisterComponent(raw, hasUpdate, hasLateUpdate, hasFixedUpdate);
    if (IsPendingDestroy()) raw->pendingDestroy_ = true;   // never started, so it cannot update yet
    if (world->InConstruction()) {
        world->AddPendingWake(raw);
        return;
    }
    if (!activeInHierarchy_) return;
    raw->CallAwake();
    // Awake may have destroyed or disabled the component, switched the object off, or already led
    // to OnEnable, so each condition is tested again.
    if (raw->IsAlive() && activeInHierarchy_ && raw->enabled_ && !raw->onEnableCalled_) raw->CallOnEnable();
}

// The own flag is stored even below an inactive parent. There, going from false to true gives
// "false && true" in RefreshActive, so nothing runs until the parent is activated.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || !IsAlive()) return;
    activeSelf_ = active;
    RefreshActive(parent_ == nullptr ? true : parent_->activeInHierarchy_);
}

void GameObject::RefreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    ++Component::stateStamp_;
    // Update eligibility is refreshed for all components before the first callback runs.
    for (auto& c : components_) c->RefreshCanUpdate();
    if (destroying_) return;
    transform_->OnHierarchyActiveChanged();
    if (now) {
        ActivateComponents();
    } else {
        DeactivateComponents();
    }
    // Children follow our state as it is after our own components ran.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

void GameObject::ActivateComponents() {
    World* world = World::Current();
    if (world != nullptr && world->InConstruction()) return;   // woken when the template is done
    // Indexed with the size read each time, because a callback may add components and so
    // invalidate iterators.
    for (size_t i = 0; i < components_.size(); ++i) {
        if (!activeInHierarchy_) return;   // a component turned us off again
        Component* c = components_[i].get();
        if (!c->IsAlive() || c->IsPendingDestroy()) continue;
        if (!c->awoken_) c->CallAwake();
        if (!activeInHierarchy_) return;
        if (c->enabled_ && !c->onEnableCalled_) c->CallOnEnable();
    }
}

// Only components that had OnEnable get OnDisable. Routines are stopped in a second pass, after
// every OnDisable, so routines still counted at that point are caught too.
void GameObject::DeactivateComponents() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->onEnableCalled_) c->CallOnDisable();
    }
    World* world = World::Current();
    if (world == nullptr) return;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->routineCount_ > 0) world->Service<RoutineScheduler>().StopAll(c);
    }
}

// Only flags change here; the objects stay linked and owned. LiveAs skips flagged components, so
// lookups stop returning them at once.
void GameObject::MarkPendingDestroy() {
    pendingDestroy_ = true;
    for (auto& c : components_) {
        c->pendingDestroy_ = true;
        c->RefreshCanUpdate();
    }
    for (auto& child : children_) child->MarkPendingDestroy();
}

// The answer depends on parent_ and scene_, so an object must leave its old list before either is
// changed.
OwnedObjects& GameObject::OwnerList() {
    return parent_ != nullptr ? parent_->children_ : scene_->roots_;
}

std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    auto& list = OwnerList();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == this) {
            // Ownership is moved out before the erase; erasing the entry while it still held the
            // pointer would delete this object.
            std::unique_ptr<GameObject> owned = std::move(*it);
            list.erase(it);
            return owned;
        }
    }
    return nullptr;
}

void GameObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& child : children_) child->SetSceneRecursive(s);
}

// Moves the object to the end of the new parent's children, or of its current scene's roots when
// newParent is null. The active state is refreshed last, so OnEnable and OnDisable see the
// finished hierarchy.
void GameObject::SetParentInternal(GameObject* newParent) {
    if (newParent == parent_) return;
    // The walk starts at newParent itself, so making an object its own parent is refused as well.
    for (GameObject* p = newParent; p != nullptr; p = p->parent_) {
        if (p == this) {
            Log::Error("SetParent would make an object its own ancestor: " + name(), this);
            return;
        }
    }
    // Stamps the old ancestors while parent_ still leads to them; the later call covers the new
    // ones.
    if (parent_ != nullptr) parent_->TouchSubtree();
    auto owned = DetachFromOwner();
    if (!owned) return;
    if (newParent != nullptr) {
        parent_ = newParent;
        transform_->parent_ = newParent->transform_;
        SetSceneRecursive(newParent->scene_);
        newParent->children_.push_back(std::move(owned));
        // A pending destroy is inherited from the new parent, but moving elsewhere does not lift
        // one.
        if (newParent->IsPendingDestroy() && !IsPendingDestroy()) MarkPendingDestroy();
    } else {
        parent_ = nullptr;
        transform_->parent_ = nullptr;
        scene_->roots_.push_back(std::move(owned));
    }
    TouchSubtree();
    transform_->InvalidateWorld();
    transform_->OnParentChanged();
    RefreshActive(parent_ == nullptr ? true : parent_->activeInHierarchy_);
}

int GameObject::SiblingIndex() const {
    const auto& list = const_cast<GameObject*>(this)->OwnerList();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    return 0;
}

// The index is the position after the move. In A, B, C, D, moving A to 2 first leaves B, C, D and
// then gives B, C, A, D. Out-of-range values clamp to the first or last place.
void GameObject::SetSiblingIndexInternal(int index) {
    auto& list = OwnerList();
    const int from = SiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (from == index) return;
    std::unique_ptr<GameObject> owned = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(owned));
    TouchSubtree();
    if (parent_ != nullptr) parent_->transform_->OnParentChanged();
}

GameObject* GameObject::Find(const std::string& name) {
    World* world = World::Current();
    if (world == nullptr) return nullptr;
    for (Component* c : world->AllComponents()) {
        // Only an object's own Transform passes, so each object is considered once however many
        // components it has. Empty slots in the World's list are skipped.
        if (c == nullptr || c != c->gameObject()->transform()) continue;
        GameObject* go = c->gameObject();
        if (go->activeInHierarchy_ && go->IsAlive() && go->name() == name) return go;
    }
    return nullptr;
}

namespace {

void CollectParts(GameObject& object, std::vector<Object*>& parts) {
    parts.push_back(&object);
    for (size_t i = 0; i < object.ComponentCount(); ++i) parts.push_back(object.ComponentAt(i));
    for (size_t i = 0; i < object.ChildCount(); ++i) CollectParts(*object.ChildAt(i), parts);
}

}  // namespace

void GameObject::TakeNewIdentities() {
    static std::vector<Object*> parts;   // kept for its room; pools renew a tree per spawn
    parts.clear();
    CollectParts(*this, parts);
    // Tree order can differ from creation order after moves. Parts with ids 12, 15, 13 are renewed
    // as 12, 13, 15, which keeps their relative order.
    std::sort(parts.begin(), parts.end(),
              [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    for (Object* part : parts) part->TakeNewIdentity();
    // Emptied again so that the static list keeps its capacity but no pointers to objects that may
    // be destroyed later.
    parts.clear();
}

// True for a plain Transform as well as for derived classes; a null pointer gives false.
bool GameObject::IsSubclassTransform(const Component* c) { return dynamic_cast<const Transform*>(c) != nullptr; }

}  // namespace engine
