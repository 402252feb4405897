#pragma once
// The running engine: scenes, the component registry, the destroy queue, per-world services and
// the frame order. One World is current at a time (the App's, or a test's).

#include "engine/core/Object.h"
#include "engine/core/RecycledBlocks.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Scene;

// Stages that engine services plug into; the frame order is
// Input -> fixed steps (FixedUpdate, then Physics) -> Starts -> Update -> routines -> Tweens ->
// Animation -> LateUpdate -> Render -> EndOfFrame (scene loads) -> destruction.
enum class FrameStage { Input, Physics, Routines, Tweens, Animation, Render, EndOfFrame, Count };

// Base of the engine's per-world services (time, routines, tweens, physics, ...).
class WorldService {
public:
    virtual ~WorldService() = default;
};

namespace detail {
// Each service type gets a fixed slot once per process, so a lookup is an index, not a hash.
inline size_t NextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1);
}
template <class T>
size_t ServiceSlot() {
    static const size_t slot = NextServiceSlot();
    return slot;
}
}  // namespace detail

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The current world; nullptr when none exists.
    static World* Current();

    // A service of this world, created on first use; services die after every scene object.
    template <class T>
    T& Service() {
        const size_t slot = detail::ServiceSlot<T>();
        if (slot < services_.size() && services_[slot]) return static_cast<T&>(*services_[slot]);
        std::unique_ptr<T> created;
        if constexpr (std::is_constructible_v<T, World&>) {
            created = std::make_unique<T>(*this);
        } else {
            created = std::make_unique<T>();
        }
        T& ref = *created;
        if (slot >= services_.size()) services_.resize(slot + 1);
        services_[slot] = std::move(created);
        serviceOrder_.push_back(slot);
        return ref;
    }
    template <class T>
    T* FindService() const {
        const size_t slot = detail::ServiceSlot<T>();
        return slot < services_.size() ? static_cast<T*>(services_[slot].get()) : nullptr;
    }

    // Hooks run in the order added within their stage. Returns an id for RemoveStageHook.
    int AddStageHook(FrameStage stage, std::function<void()> hook);
    void RemoveStageHook(int id);

    // One frame of `unscaledDelta` seconds in the order above.
    void RunFrame(float unscaledDelta);
    bool InFrame() const { return inFrame_; }

    // Scenes: the active one receives new objects; the persistent one survives loads.
    Scene& ActiveScene() { return *activeScene_; }
    Scene& PersistentScene() { return *persistentScene_; }
    // Replaces the active scene with an empty one named `name`, destroying the old scene's objects.
    void ReplaceActiveScene(const std::string& name);
    // Moves a root object to the persistent scene.
    void MakePersistent(GameObject* root);

    // Every live component in creation order (entries may be null after destruction).
    const RecycledVector<Component*>& AllComponents() const { return all_; }

    // Ends every object of every scene now (OnDisable, OnDestroy), as at shutdown.
    void DestroyAllObjects();

    // Objects made inside Instantiate wake (Awake, OnEnable) together when it ends.
    void BeginConstruction() { ++constructionDepth_; }
    void EndConstruction();
    bool InConstruction() const { return constructionDepth_ > 0; }

    // -- used by GameObject and Component --
    void RegisterComponent(Component* c, bool hasUpdate, bool hasLateUpdate, bool hasFixedUpdate);
    void UnregisterComponent(Component* c);
    // Mirrors a component's CanUpdate into the update lists it sits in.
    void SetCanUpdate(Component* c, bool canUpdate);
    void QueueStart(Component* c);
    void QueueDestroy(Object* object, float delaySeconds);
    void QueueKeep(GameObject* object, Object* keeper, const KeepHooks& hooks);
    void DestroyNow(Object* object);
    void AddPendingWake(Component* c) { pendingWake_.push_back(c); }

private:
    struct Hook {
        int id;
        std::function<void()> fn;
    };
    // A destroy at the end of the frame, or a keep when `keep` has an accept hook.
    struct QueuedDestroy {
        Object* object = nullptr;
        std::shared_ptr<LifeToken> token;
        KeepHooks keep;
        Object* keeper = nullptr;
        std::shared_ptr<LifeToken> keeperToken;
    };
    struct DelayedDestroy {
        double dueTime;
        Object* object;
        std::shared_ptr<LifeToken> token;
    };

    void RunStage(FrameStage stage);
    void RunFixedSteps();
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void RunFixedUpdates();
    void FlushDestroyQueue();
    void CompactLists();
    void DestroyGameObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    // The flush's part of a keep: true when the keeper took the object.
    bool KeepNow(const QueuedDestroy& entry);

    std::vector<std::unique_ptr<WorldService>> services_;   // indexed by the service's slot
    std::vector<size_t> serviceOrder_;                       // slots in order of creation
    std::vector<Hook> hooks_[static_cast<int>(FrameStage::Count)];
    int nextHookId_ = 1;

    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;

    // In recycled memory: the lists grow as units are made in play, and hand their old room on.
    RecycledVector<Component*> all_;
    RecycledVector<Component*> updaters_;
    RecycledVector<Component*> lateUpdaters_;
    RecycledVector<Component*> fixedUpdaters_;
    // Beside each update list: 1 where the component may update now (see Component::CanUpdate).
    RecycledVector<uint8_t> updateFlags_;
    RecycledVector<uint8_t> lateFlags_;
    RecycledVector<uint8_t> fixedFlags_;
    std::vector<Component*> pendingStarts_;
    std::vector<Component*> pendingWake_;
    std::vector<std::vector<Component*>> wakeRooms_;   // spare rooms for pendingWake_, one per nested wake
    std::vector<std::vector<Component*>*> wakingBatches_;   // the batches being woken, innermost last
    size_t deadEntries_ = 0;

    std::vector<QueuedDestroy> destroyQueue_;
    std::vector<QueuedDestroy> flushing_;   // the queue being worked through; both keep their room
    std::vector<DelayedDestroy> delayedDestroys_;

    int constructionDepth_ = 0;
    bool inFrame_ = false;
    World* previous_ = nullptr;
};

}  // namespace engine
