#include "engine/app/App.h"

#include "engine/core/Log.h"
#include "engine/platform/BootHooks.h"

namespace engine {

namespace {
App* g_app = nullptr;   // the running app; set by its constructor, restored by its destructor
}  // namespace

App::App(AppOptions options) : options_(std::move(options)), world_(std::make_unique<World>()), previous_(g_app) {
    g_app = this;
}

App::~App() {
    world_->DestroyAllObjects();
    host_.reset();
    world_.reset();
    g_app = previous_;
}

App* App::Current() { return g_app; }

void App::RunBootHooks() {
    if (booted_) return;
    booted_ = true;
    for (const auto& hook : bootHooks_) hook();
    // The registry's own steps (the desktop consent) run even when no wrapper registered one.
    BootHooks::RunAll();
}

void App::Step(float seconds) { world_->RunFrame(seconds < 0.0f ? options_.fixedFrameSeconds : seconds); }

void App::StepFrames(int frames, float seconds) {
    for (int i = 0; i < frames; ++i) Step(seconds);
}

void App::SetHost(std::unique_ptr<AppHost> host) { host_ = std::move(host); }

int App::Run(int maxFrames) {
    int frames = 0;
    while (!quitRequested_) {
        if (host_) {
            if (!host_->PumpEvents()) break;
            Step(host_->WaitFrame());
        } else {
            Step();
        }
        ++frames;
        if (maxFrames > 0 && frames >= maxFrames) break;
    }
    return 0;
}

}  // namespace engine
