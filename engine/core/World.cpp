/*
 * Runs one game world: it owns the scenes, services, component lists and destroy queues, and
 * drives them through each frame. Components register into flat lists with parallel flag arrays,
 * and the update passes walk those lists by index. Removal leaves an empty slot, so a running pass
 * is never shifted; the slots are squeezed out at the end of the frame. Queued destruction also
 * waits until then, when it runs the teardown callbacks and frees the objects. The life tokens let
 * queued entries detect an object that has died in the meantime.
 */
#include "engine/core/World.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
World* g_current = nullptr;   // the running world; set by its constructor, restored by its destructor

constexpr size_t COMPACT_MIN_DEAD = 64;   // below this many dead list entries compaction isn't worth it
constexpr size_t DESTROY_ROOM = 64;       // the destroy queues' first room: a frame's deaths fit in it

// Visits children before their parent. ChildCount is read on every turn, so a child appended while
// its parent's loop is still running is visited too.
template <class F>
void ForEachPostOrder(GameObject* go, F&& f) {
    for (size_t i = 0; i < go->ChildCount(); ++i) ForEachPostOrder(go->ChildAt(i), f);
    f(go);
}
}  // namespace

World::World()
    : activeScene_(std::make_unique<Scene>("Untitled")),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad")),
      previous_(g_current) {
    // The previous world is remembered and becomes current again in the destructor, so nested
    // worlds must be destroyed in reverse order of creation.
    g_current = this;
    destroyQueue_.reserve(DESTROY_ROOM);
    flushing_.reserve(DESTROY_ROOM);
}

World::~World() {
    // Objects go first because their teardown uses services such as the RoutineScheduler. This
    // world stays current until the end, so that code still finds it.
    DestroyAllObjects();
    // Services go in reverse order of creation; they may still look up earlier ones.
    for (size_t i = serviceOrder_.size(); i-- > 0;) services_[serviceOrder_[i]].reset();
    g_current = previous_;
}

World* World::Current() { return g_current; }

int World::AddStageHook(FrameStage stage, std::function<void()> hook) {
    // One counter serves all the stages, which is why RemoveStageHook needs only the id.
    const int id = nextHookId_++;
    hooks_[static_cast<int>(stage)].push_back({id, std::move(hook)});
    return id;
}

void World::RemoveStageHook(int id) {
    for (auto& list : hooks_) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->id == id) {
                list.erase(it);
                return;
            }
        }
    }
}

void World::RunStage(FrameStage stage) {
    auto& list = hooks_[static_cast<int>(stage)];
    // The size is read on every turn, so a hook added to this stage by another hook runs in the
    // same pass.
    for (size_t i = 0; i < list.size(); ++i) {
        auto fn = list[i].fn;   // a hook may add or remove hooks
        fn();
    }
}

// The order matters: queued Starts run before Updates, and routines tick between Update and
// LateUpdate. Destruction comes after the last stage, so an object queued during the frame stays
// in memory for the rest of it. Compaction follows because it moves list entries, which no pass
// may be walking at that moment.
void World::RunFrame(float unscaledDelta) {
    TimeState& time = Service<TimeState>();
    inFrame_ = true;
    time.BeginFrame(unscaledDelta);
    RunStage(FrameStage::Input);
    RunFixedSteps();
    RunStarts();
    RunUpdates();
    Service<RoutineScheduler>().Tick();
    RunStage(FrameStage::Routines);
    RunStage(FrameStage::Tweens);
    RunStage(FrameStage::Animation);
    RunLateUpdates();
    RunStage(FrameStage::Render);
    RunStage(FrameStage::EndOfFrame);
    FlushDestroyQueue();
    CompactLists();
    inFrame_ = false;
}

void World::RunFixedSteps() {
    TimeState& time = Service<TimeState>();
    const double step = time.fixedDeltaTime;
    // Limits the catch-up after a slow frame. With a maximum delta of 0.25 and a step of 0.125
    // this gives 2 + 1 = 3 steps.
    const int maxSteps = static_cast<int>(std::ceil(time.maximumDeltaTime / time.fixedDeltaTime)) + 1;
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the accumulator just short of it.
    // The slightly negative remainder this can cause is reset to zero below.
    while (time.fixedAccumulator + 1e-7 >= step && steps < maxSteps) {
        time.fixedAccumulator -= step;
        time.inFixedStep = true;
        RunFixedUpdates();
        RunStage(FrameStage::Physics);
        time.inFixedStep = false;
        ++steps;
    }
    // When the limit is hit, the backlog is cut to one step: 1.0 less three steps of 0.125 leaves
    // 0.625, which becomes 0.125. Otherwise the debt would carry over from frame to frame.
    if (steps == maxSteps) time.fixedAccumulator = std::min(time.fixedAccumulator, step);
    if (time.fixedAccumulator < 0.0) time.fixedAccumulator = 0.0;
}

// The component stores its slot in each list, so removal and flag changes need no search. A list
// and its flags must grow together, since one index serves both.
void World::RegisterComponent(Component* c, bool hasUpdate, bool hasLateUpdate, bool hasFixedUpdate) {
    c->world_ = this;
    c->allIndex_ = static_cast<int>(all_.size());
    all_.push_back(c);
    const uint8_t canUpdate = c->canUpdate_ ? 1 : 0;
    if (hasUpdate) {
        c->updateIndex_ = static_cast<int>(updaters_.size());
        updaters_.push_back(c);
        updateFlags_.push_back(canUpdate);
    }
    if (hasLateUpdate) {
        c->lateIndex_ = static_cast<int>(lateUpdaters_.size());
        lateUpdaters_.push_back(c);
        lateFlags_.push_back(canUpdate);
    }
    if (hasFixedUpdate) {
        c->fixedIndex_ = static_cast<int>(fixedUpdaters_.size());
        fixedUpdaters_.push_back(c);
        fixedFlags_.push_back(canUpdate);
    }
}

void World::SetCanUpdate(Component* c, bool canUpdate) {
    const uint8_t flag = canUpdate ? 1 : 0;
    if (c->updateIndex_ >= 0) updateFlags_[static_cast<size_t>(c->updateIndex_)] = flag;
    if (c->lateIndex_ >= 0) lateFlags_[static_cast<size_t>(c->lateIndex_)] = flag;
    if (c->fixedIndex_ >= 0) fixedFlags_[static_cast<size_t>(c->fixedIndex_)] = flag;
}

// Clears the component's slots rather than erasing them, so the indexes of other components and of
// running passes stay right.
void World::UnregisterComponent(Component* c) {
    ++Component::stateStamp_;
    if (c->allIndex_ >= 0) {
        all_[c->allIndex_] = nullptr;
        // Counts empty slots in all_ only; CompactLists uses this one number to decide for all
        // four lists.
        ++deadEntries_;
    }
    // The update passes test the flag and not the pointer, so the flags must drop before the slots
    // become null, and while the indexes are still set.
    SetCanUpdate(c, false);
    if (c->updateIndex_ >= 0) updaters_[c->updateIndex_] = nullptr;
    if (c->lateIndex_ >= 0) lateUpdaters_[c->lateIndex_] = nullptr;
    if (c->fixedIndex_ >= 0) fixedUpdaters_[c->fixedIndex_] = nullptr;
    if (c->startIndex_ >= 0 && c->startIndex_ < static_cast<int>(pendingStarts_.size()) &&
        pendingStarts_[c->startIndex_] == c) {
        pendingStarts_[c->startIndex_] = nullptr;
    }
    // Components waiting to wake keep no index, so these lists are searched.
    for (auto& w : pendingWake_) {
        if (w == c) w = nullptr;
    }
    for (std::vector<Component*>* batch : wakingBatches_) {
        for (auto& w : *batch) {
            if (w == c) w = nullptr;
        }
    }
    c->allIndex_ = c->updateIndex_ = c->lateIndex_ = c->fixedIndex_ = c->startIndex_ = -1;
    c->world_ = nullptr;
}

// A component waits in the queue at most once; the flag is lowered when RunStarts takes it out.
void World::QueueStart(Component* c) {
    if (c->startQueued_) return;
    c->startQueued_ = true;
    c->startIndex_ = static_cast<int>(pendingStarts_.size());
    pendingStarts_.push_back(c);
}

void World::RunStarts() {
    // Components made inside a Start start in this same pass.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        if (c == nullptr) continue;
        // Slot, flag and index are cleared before the checks and the call, so a component passed
        // over here can be queued again later.
        pendingStarts_[i] = nullptr;
        c->startQueued_ = false;
        c->startIndex_ = -1;
        if (c->started_ || !c->IsAlive() || c->IsPendingDestroy()) continue;
        if (!c->enabled_ || !c->gameObject_->activeInHierarchy()) continue;   // queued again on enable
        c->CallStart();
    }
    pendingStarts_.clear();
}

// The flags say who may update right now (a hook may disable, deactivate or destroy others), so
// components that may not are passed over without being touched.
void World::RunUpdates() {
    const size_t n = updaters_.size();   // components added during Update wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        if (updateFlags_[i] != 0) updaters_[i]->Update();
    }
}

void World::RunLateUpdates() {
    // Counted after the Updates have run, so a component added during Update can already get its
    // LateUpdate in this frame.
    const size_t n = lateUpdaters_.size();
    for (size_t i = 0; i < n; ++i) {
        if (lateFlags_[i] != 0) lateUpdaters_[i]->LateUpdate();
    }
}

void World::RunFixedUpdates() {
    // Counted again for each fixed step, so a component added in one step can take part in the
    // next.
    const size_t n = fixedUpdaters_.size();
    for (size_t i = 0; i < n; ++i) {
        if (fixedFlags_[i] != 0) fixedUpdaters_[i]->FixedUpdate();
    }
}

// Only the outermost call wakes anything, so a template built inside another one's factory wakes
// together with it. A call without a matching Begin does nothing.
void World::EndConstruction() {
    if (constructionDepth_ <= 0) return;
    if (--constructionDepth_ > 0) return;
    // Wake in creation order; a woken component may itself instantiate (and wake) more. The
    // batch's room comes back to the spare rooms, so the next template's list has room.
    std::vector<Component*> batch;
    if (!wakeRooms_.empty()) {
        batch = std::move(wakeRooms_.back());
        wakeRooms_.pop_back();
    }
    // Taking the whole list leaves pendingWake_ empty. The depth is already zero, so a template
    // instantiated by an Awake below fills that list and wakes in full before this batch goes on.
    batch.swap(pendingWake_);
    // A component destroyed at once by an Awake of the batch is taken off it (UnregisterComponent).
    wakingBatches_.push_back(&batch);
    for (size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i];
        if (c == nullptr || !c->IsAlive() || c->IsPendingDestroy()) continue;
        GameObject* go = c->gameObject_;
        if (!go->activeInHierarchy()) continue;   // wakes on activation
        if (!c->awoken_) c->CallAwake();
        if (batch[i] != c) continue;   // destroyed by its own Awake
        // Everything is tested again because Awake may have disabled the component, deactivated
        // its object or already led to OnEnable.
        if (c->IsAlive() && go->activeInHierarchy() && c->enabled_ && !c->onEnableCalled_) c->CallOnEnable();
    }
    wakingBatches_.pop_back();
    batch.clear();
    wakeRooms_.push_back(std::move(batch));
}

// A delayed request only records a due time: at time 10 with a delay of 2 it falls due at 12, and
// until then the object isn't marked. An immediate one marks the object at once and queues it;
// repeating it for an object already marked does nothing.
void World::QueueDestroy(Object* object, float delaySeconds) {
    if (delaySeconds > 0.0f) {
        delayedDestroys_.push_back({Service<TimeState>().time + delaySeconds, object, object->lifeToken()});
        return;
    }
    if (object->pendingDestroy_ && dynamic_cast<GameObject*>(object) == nullptr) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->pendingDestroy_) return;
        go->MarkPendingDestroy();
        go->TouchSubtree();
    } else {
        object->pendingDestroy_ = true;
        if (auto* c = dynamic_cast<Component*>(object); c != nullptr) {
            c->RefreshCanUpdate();
            if (c->gameObject_ != nullptr) c->gameObject_->TouchSubtree();
        }
    }
    destroyQueue_.push_back({object, object->lifeToken(), {}, nullptr, nullptr});
}

// Queues the object like a destroy, but with hooks that may save it at the flush. The keeper's
// token is stored as well, because the keeper may die before then.
void World::QueueKeep(GameObject* object, Object* keeper, const KeepHooks& hooks) {
    if (object->pendingDestroy_) return;   // already on its way out
    object->MarkPendingDestroy();
    object->TouchSubtree();
    QueuedDestroy entry{object, object->lifeToken(), hooks, keeper, nullptr};
    if (keeper != nullptr) entry.keeperToken = keeper->lifeToken();
    destroyQueue_.push_back(std::move(entry));
}

// Returns false when the object must be destroyed after all: its teardown has begun, there is no
// living keeper, or the accept hook declines.
bool World::KeepNow(const QueuedDestroy& entry) {
    auto* go = static_cast<GameObject*>(entry.object);
    if (go->destroying_ || entry.keeperToken == nullptr || !entry.keeperToken->alive) return false;
    if (!entry.keep.accept(*go, *entry.keeper)) return false;
    // Takes back the pending marks in the whole subtree before deactivating it, so the keep hook
    // receives an inactive object that is no longer on its way out.
    ForEachPostOrder(go, [](GameObject* g) {
        g->pendingDestroy_ = false;
        for (auto& c : g->components_) {
            c->pendingDestroy_ = false;
            c->RefreshCanUpdate();
        }
    });
    go->TouchSubtree();
    go->SetActive(false);
    if (entry.keep.keep != nullptr) entry.keep.keep(*go, *entry.keeper);
    return true;
}

void World::FlushDestroyQueue() {
    const double now = Service<TimeState>().time;
    for (size_t i = 0; i < delayedDestroys_.size();) {
        auto& d = delayedDestroys_[i];
        if (!d.token->alive) {
            // The index stays put after an erase, since the next entry has moved into this place.
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
        } else if (now + 1e-7 >= d.dueTime) {
            // Copied out first, because d refers into the vector and the erase invalidates it. The
            // object then joins the immediate queue and is handled in this same flush.
            Object* obj = d.object;
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
            QueueDestroy(obj, 0.0f);
        } else {
            ++i;
        }
    }
    // Teardown code may destroy more; keep going until nothing is queued.
    while (!destroyQueue_.empty()) {
        // Swapping lets teardown code push to destroyQueue_ while this loop walks flushing_. Both
        // vectors keep their room for later frames.
        flushing_.swap(destroyQueue_);
        for (const QueuedDestroy& entry : flushing_) {
            // An earlier entry may have taken this object with it, as when a child and its parent
            // are both queued.
            if (!entry.token->alive) continue;
            if (entry.keep.accept != nullptr && KeepNow(entry)) continue;
            DestroyNow(entry.object);
        }
        flushing_.clear();
    }
}

void World::DestroyNow(Object* object) {
    if (object == nullptr || !object->IsAlive() || object->destroying_) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyGameObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(c);
    }
}

// Tears down a subtree in separate passes: every OnDisable runs before the first OnDestroy, and
// tokens die only after all the callbacks, so a callback can still reach the other objects in the
// subtree.
void World::DestroyGameObjectNow(GameObject* go) {
    const bool wasActive = go->activeInHierarchy();
    ForEachPostOrder(go, [](GameObject* g) {
        // Set on the whole subtree first, so a DestroyNow call from a callback on any of these
        // objects returns at once.
        g->destroying_ = true;
        g->pendingDestroy_ = true;
        for (auto& c : g->components_) {
            c->pendingDestroy_ = true;
            c->RefreshCanUpdate();
        }
    });
    RoutineScheduler& routines = Service<RoutineScheduler>();
    // OnDisable then OnDestroy, children first.
    ForEachPostOrder(go, [&](GameObject* g) {
        if (!wasActive) return;
        // Walked by index because a callback may add components, and growth would invalidate an
        // iterator.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->onEnableCalled_) c->CallOnDisable();
        }
    });
    ForEachPostOrder(go, [&](GameObject* g) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->routineCount_ > 0) routines.StopAll(c);
        }
    });
    ForEachPostOrder(go, [&](GameObject* g) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            // OnDestroy goes only to components that had their Awake, and never to the Transform.
            if (c->awoken_ && c != g->transform_) c->OnDestroy();
        }
    });
    go->TouchSubtree();
    // Whatever is under the object now (teardown may have added children) goes with it.
    ForEachPostOrder(go, [&](GameObject* g) {
        for (auto& c : g->components_) {
            // Stopped a second time because an OnDestroy may have started new routines.
            if (c->routineCount_ > 0) routines.StopAll(c.get());
            c->token_->alive = false;
            UnregisterComponent(c.get());
        }
        g->token_->alive = false;
    });
    std::unique_ptr<GameObject> owned = go->DetachFromOwner();
    owned.reset();
}

void World::DestroyComponentNow(Component* c) {
    GameObject* go = c->gameObject_;
    // The GameObject keeps a plain pointer to its Transform, which would be left dangling.
    if (c == go->transform_) {
        Log::Error("A Transform cannot be destroyed on its own; destroy its GameObject", go);
        return;
    }
    c->destroying_ = true;
    c->pendingDestroy_ = true;
    c->RefreshCanUpdate();
    if (c->onEnableCalled_) c->CallOnDisable();
    if (c->routineCount_ > 0) Service<RoutineScheduler>().StopAll(c);
    if (c->awoken_) c->OnDestroy();
    c->token_->alive = false;
    UnregisterComponent(c);
    go->TouchSubtree();
    auto& list = go->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            // Ownership moves to a local first, so the component is freed on return, after its
            // entry has left the list.
            std::unique_ptr<Component> owned = std::move(*it);
            list.erase(it);
            return;
        }
    }
}

void World::CompactLists() {
    // Compacts only with at least 64 empty slots that also make up a quarter of the list: 100 of
    // 500 is left alone, 125 of 500 is compacted.
    if (deadEntries_ < COMPACT_MIN_DEAD || deadEntries_ * 4 < all_.size()) return;
    auto compact = [](RecycledVector<Component*>& list, RecycledVector<uint8_t>* flags, int Component::*index) {
        size_t out = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i];
            if (c == nullptr) continue;
            // Live entries slide down in their old order, so the update order doesn't change.
            // Index and flag must move with the entry, or SetCanUpdate would write to another
            // component's slot.
            c->*index = static_cast<int>(out);
            if (flags != nullptr) (*flags)[out] = (*flags)[i];
            list[out++] = c;
        }
        list.resize(out);
        if (flags != nullptr) flags->resize(out);
    };
    compact(all_, nullptr, &Component::allIndex_);
    compact(updaters_, &updateFlags_, &Component::updateIndex_);
    compact(lateUpdaters_, &lateFlags_, &Component::lateIndex_);
    compact(fixedUpdaters_, &fixedFlags_, &Component::fixedIndex_);
    deadEntries_ = 0;
}

void World::ReplaceActiveScene(const std::string& name) {
    // A copy of the list, because each DestroyNow takes its root out of the scene. Objects in the
    // persistent scene are left alone.
    std::vector<GameObject*> roots = activeScene_->GetRootGameObjects();
    for (GameObject* r : roots) DestroyNow(r);
    activeScene_ = std::make_unique<Scene>(name);
}

void World::MakePersistent(GameObject* root) {
    if (root->scene() == persistentScene_.get()) return;
    auto owned = root->DetachFromOwner();
    // Without ownership to hand over, the object stays in the scene it is in.
    if (!owned) return;
    root->SetSceneRecursive(persistentScene_.get());
    persistentScene_->roots_.push_back(std::move(owned));
}

void World::DestroyAllObjects() {
    for (Scene* scene : {activeScene_.get(), persistentScene_.get()}) {
        // The count is read again each turn, so a root added by teardown code is destroyed too.
        while (scene->RootCount() > 0) {
            GameObject* r = scene->RootAt(scene->RootCount() - 1);
            DestroyNow(r);
            // A root whose teardown was refused still has to leave the list.
            if (scene->RootCount() > 0 && scene->RootAt(scene->RootCount() - 1) == r) scene->roots_.pop_back();
        }
    }
    // Cleared last, since teardown may queue more, and those entries would point to freed objects.
    destroyQueue_.clear();
    delayedDestroys_.clear();
}

}  // namespace engine
