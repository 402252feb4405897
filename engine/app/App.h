#pragma once
// The game's main loop, with a window or headless. Headless runs use a fixed time step and no
// window or audio device, so tests and benchmarks drive real scenes frame by frame.

#include "engine/core/World.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AppOptions {
    bool headless = true;
    float fixedFrameSeconds = 1.0f / 60.0f;   // the frame length of headless runs
    int windowWidth = 540;
    int windowHeight = 960;
    std::string title = "KORM";
};

// Something that owns the frame's outside world: a window and its event pump. Engine services
// that need one (the renderer) install it; headless runs have none.
class AppHost {
public:
    virtual ~AppHost() = default;
    // Pumps platform events; false once the user closed the window.
    virtual bool PumpEvents() = 0;
    // Waits for the next frame as the display wants (vsync); returns the real seconds since the last call.
    virtual float WaitFrame() = 0;
};

class App {
public:
    explicit App(AppOptions options = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App* Current();

    World& world() { return *world_; }
    const AppOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }

    // Creators that run once before the first scene loads (platform wrappers and the like).
    void AddBootHook(std::function<void()> hook) { bootHooks_.push_back(std::move(hook)); }
    void RunBootHooks();

    // One frame of `seconds` (the fixed headless step when negative).
    void Step(float seconds = -1.0f);
    void StepFrames(int frames, float seconds = -1.0f);
    // Runs until Quit or the window closes; headless runs stop after maxFrames (when positive).
    int Run(int maxFrames = -1);
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    void SetHost(std::unique_ptr<AppHost> host);
    AppHost* host() const { return host_.get(); }

private:
    AppOptions options_;
    std::unique_ptr<World> world_;
    std::unique_ptr<AppHost> host_;
    bool quitRequested_ = false;
    bool booted_ = false;
    std::vector<std::function<void()>> bootHooks_;
    App* previous_ = nullptr;
};

}  // namespace engine
