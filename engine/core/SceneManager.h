#pragma once
// Scenes by name. A scene is a builder registered under its name plus optional preload steps
// (asset loads and the like). LoadScene replaces the active scene at the end of the frame (at
// once outside a frame); LoadSceneAsync runs one preload step per frame with a real progress
// value, which stops at 0.9 until allowSceneActivation is true. Replacing a scene destroys its
// objects (OnDisable, OnDestroy run); objects given to DontDestroyOnLoad stay.

#include "engine/core/Delegate.h"
#include "engine/core/World.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return isDone_; }
    const std::string& sceneName() const { return sceneName_; }

    // While false, the load stops at progress 0.9 and the old scene stays.
    bool allowSceneActivation = true;
    // Runs once, after the new scene is built.
    CallbackList<AsyncOperation*> completed;

private:
    friend class SceneManagerState;
    std::string sceneName_;
    size_t stepsDone_ = 0;
    float progress_ = 0.0f;
    bool isDone_ = false;
};

class SceneManager {
public:
    using BuildFn = std::function<void()>;

    static void Register(const std::string& name, BuildFn build, std::vector<std::function<void()>> preload = {});
    static bool Exists(const std::string& name);
    // False (with an error line) when no scene has that name.
    static bool LoadScene(const std::string& name);
    // nullptr (with an error line) when no scene has that name.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static std::string ActiveSceneName();
    // Raised with the scene's name after a scene is built.
    static CallbackList<const std::string&>& sceneLoaded();
};

class SceneManagerState : public WorldService {
public:
    explicit SceneManagerState(World& world);
    ~SceneManagerState() override;

    struct Definition {
        SceneManager::BuildFn build;
        std::vector<std::function<void()>> preload;
    };

    std::shared_ptr<AsyncOperation> Begin(const std::string& name, bool async);
    void Advance();
    void Activate(AsyncOperation& op);

    std::map<std::string, Definition> scenes;
    std::vector<std::shared_ptr<AsyncOperation>> pending;
    CallbackList<const std::string&> loaded;

private:
    World& world_;
    int hookId_ = 0;
};

}  // namespace engine
