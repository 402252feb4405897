/*
 * Keeps one runner per world in a service slot and uses it to carry the return to the login scene
 * across the scene change. Instance adds the component, and Awake registers it in the slot;
 * ReturnToStartScene subscribes to the scene-loaded event, and OnSceneLoaded unsubscribes and
 * opens the pages. The waiting flag mirrors that subscription, so the two must change together.
 */
#include "game/ui/PageRoutineRunner.h"

#include "game/online/NetManager.h"
#include "game/scenes/LoginScene.h"
#include "game/ui/UIGameStart.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIMystericalShop.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace game {

namespace {
struct PageRoutineRunnerSlot : engine::WorldService {
    engine::Ref<PageRoutineRunner> instance;
};
}  // namespace

PageRoutineRunner* PageRoutineRunner::Existing() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    const PageRoutineRunnerSlot* slot = world->FindService<PageRoutineRunnerSlot>();
    return slot != nullptr ? slot->instance.get() : nullptr;
}

PageRoutineRunner* PageRoutineRunner::Instance() {
    if (PageRoutineRunner* runner = Existing()) return runner;
    if (engine::World::Current() == nullptr) return nullptr;
    // The new component is not returned directly: Awake fills the slot, and the lookup below reads
    // it back.
    engine::GameObject::Create(ObjectName)->AddComponent<PageRoutineRunner>();
    return Existing();
}

void PageRoutineRunner::Awake() {
    PageRoutineRunner* current = Existing();
    if (current != nullptr && current != this) {
        // Makes OnDestroy of the extra runner return before it touches the slot.
        isDuplicate_ = true;
        Destroy(gameObject());
        return;
    }
    engine::World::Current()->Service<PageRoutineRunnerSlot>().instance = this;
    DontDestroyOnLoad(gameObject());
}

void PageRoutineRunner::OnDestroy() {
    StopWaitingForStartScene();
    engine::World* world = engine::World::Current();
    if (world == nullptr || isDuplicate_) return;
    PageRoutineRunnerSlot& slot = world->Service<PageRoutineRunnerSlot>();
    if (slot.instance.rawPointer() == this) slot.instance.Reset();
}

bool PageRoutineRunner::ReturnToStartScene() {
    // A repeated call while waiting adds no second handler, so the pages open once.
    if (!waitingForStartScene_) {
        engine::SceneManager::sceneLoaded().Add(this, &PageRoutineRunner::OnSceneLoaded);
        waitingForStartScene_ = true;
    }
    if (engine::SceneManager::LoadSceneAsync(LoginScene::Name) != nullptr) return true;
    // The load did not start, so the handler is dropped; otherwise a later login load would open
    // these pages unasked.
    StopWaitingForStartScene();
    return false;
}

void PageRoutineRunner::StopWaitingForStartScene() {
    if (!waitingForStartScene_) return;
    engine::SceneManager::sceneLoaded().Remove(this, &PageRoutineRunner::OnSceneLoaded);
    waitingForStartScene_ = false;
}

// The result page went with the battle scene: everything here reads only persistent services.
void PageRoutineRunner::OnSceneLoaded(const std::string& sceneName) {
    // Another scene may finish first; the handler then stays subscribed.
    if (sceneName != LoginScene::Name) return;
    StopWaitingForStartScene();
    if (UIManager* pages = UIManager::Instance()) {
        pages->OpenPage<UIGameStart>();
        pages->OpenPage<UIMystericalShop>();
    }
    if (NetManager* net = NetManager::Instance()) net->TryShowPendingSeasonResult();
}

}  // namespace game
