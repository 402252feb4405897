/*
 * Registers scene builders by name and carries loads through to the swap of the active scene.
 * Begin either finishes a load on the spot or queues it; Advance, hooked to the end of each frame,
 * works on the front of the queue only, so a load held there keeps later ones waiting. Activate
 * then replaces the scene, runs the builder and tells the listeners.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
constexpr float LOADED_PROGRESS = 0.9f;   // where a held load waits for activation

SceneManagerState* State() {
    World* w = World::Current();
    return w ? &w->Service<SceneManagerState>() : nullptr;
}
}  // namespace

SceneManagerState::SceneManagerState(World& world) : world_(world) {
    hookId_ = world_.AddStageHook(FrameStage::EndOfFrame, [this] { Advance(); });
}

// The hook captures this, so it must not outlive the state.
SceneManagerState::~SceneManagerState() { world_.RemoveStageHook(hookId_); }

std::shared_ptr<AsyncOperation> SceneManagerState::Begin(const std::string& name, bool async) {
    if (scenes.find(name) == scenes.end()) {
        Log::Error("Scene '" + name + "' cannot be loaded: no scene has that name");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    // Outside a frame a plain load skips the queue, and the operation returned is already done.
    if (!async && !world_.InFrame()) {
        for (const auto& step : scenes[name].preload) step();
        Activate(*op);
        return op;
    }
    if (!async) {
        // A plain load finishes at the end of this frame, preloads included.
        const auto& steps = scenes[name].preload;
        for (const auto& step : steps) step();
        // All steps count as done, so Advance goes straight on to activation.
        op->stepsDone_ = steps.size();
        op->progress_ = LOADED_PROGRESS;
    }
    pending.push_back(op);
    return op;
}

void SceneManagerState::Advance() {
    if (pending.empty()) return;
    std::shared_ptr<AsyncOperation> op = pending.front();
    auto it = scenes.find(op->sceneName_);
    if (it == scenes.end()) {
        pending.erase(pending.begin());
        return;
    }
    const auto& steps = it->second.preload;
    if (op->stepsDone_ < steps.size()) {
        steps[op->stepsDone_]();
        ++op->stepsDone_;
        // With three steps the progress reads 0.3, 0.6, 0.9; activation waits for a later call
        // even after the last step.
        op->progress_ = LOADED_PROGRESS * static_cast<float>(op->stepsDone_) / static_cast<float>(steps.size());
        return;
    }
    op->progress_ = LOADED_PROGRESS;
    if (!op->allowSceneActivation) return;
    // Taken off the queue first, so a load begun by the builder or a listener is simply appended;
    // the local op keeps the operation alive.
    pending.erase(pending.begin());
    Activate(*op);
}

void SceneManagerState::Activate(AsyncOperation& op) {
    // A copy, so the running builder stays intact if it registers its own name anew.
    const Definition def = scenes[op.sceneName_];
    world_.ReplaceActiveScene(op.sceneName_);
    // Scene objects wake together once all are built, as a saved scene would.
    world_.BeginConstruction();
    if (def.build) def.build();
    world_.EndConstruction();
    // Set before the callbacks, so listeners find the operation finished.
    op.progress_ = 1.0f;
    op.isDone_ = true;
    loaded.Invoke(op.sceneName_);
    op.completed.Invoke(&op);
}

void SceneManager::Register(const std::string& name, BuildFn build, std::vector<std::function<void()>> preload) {
    if (SceneManagerState* s = State()) s->scenes[name] = {std::move(build), std::move(preload)};
}

bool SceneManager::Exists(const std::string& name) {
    SceneManagerState* s = State();
    return s && s->scenes.count(name) > 0;
}

bool SceneManager::LoadScene(const std::string& name) {
    SceneManagerState* s = State();
    return s && s->Begin(name, false) != nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    SceneManagerState* s = State();
    return s ? s->Begin(name, true) : nullptr;
}

std::string SceneManager::ActiveSceneName() {
    World* w = World::Current();
    return w ? w->ActiveScene().name() : std::string();
}

CallbackList<const std::string&>& SceneManager::sceneLoaded() {
    static CallbackList<const std::string&> none;   // only without a world
    SceneManagerState* s = State();
    return s ? s->loaded : none;
}

}  // namespace engine
