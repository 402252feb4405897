#pragma once
// The headless fixture: a fresh App and World per test, a temporary data folder, captured
// logs, and helpers to step frames, drive time and script chance.

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Camera;
}

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::App& app() { return *app_; }
    engine::World& world() { return app_->world(); }
    engine::LogCapture& logs() { return *logs_; }
    const std::string& tempDir() const { return tempDir_; }

    // Steps `frames` frames of `seconds` each (the fixed 1/60 s by default).
    void StepFrames(int frames, float seconds = 1.0f / 60.0f);
    // Steps whole frames of `frameSeconds` until `seconds` of unscaled time have passed.
    void StepSeconds(float seconds, float frameSeconds = 1.0f / 60.0f);
    void SetTimeScale(float scale);
    void ScriptRandom(const std::vector<double>& values);
    // The primary pointer pressed, moved or released at a screen point, then one frame.
    void Press(engine::Vector2 screen);
    void Move(engine::Vector2 screen);
    void Release(engine::Vector2 screen);
    // Recreates the world (same temp folder) to test what survives a restart.
    void RestartWorld();
    // The picture tests' "Main Camera": at z -10 over world (0, 0), 50 px per unit on a screen
    // 480 px high, so on 270 x 480 world (x, y) shows at screen (135 + 50x, 240 + 50y).
    engine::Camera* MakeMainCamera(const engine::Color& background);

    // Settings the fixture applies to every new world.
    std::vector<std::pair<std::string, std::string>> extraSettings;

private:
    void ApplySettings();

    std::unique_ptr<engine::App> app_;
    std::unique_ptr<engine::LogCapture> logs_;
    std::string tempDir_;
};

// A fresh empty folder under the build tree's test-tmp, unique per call.
std::string MakeTempDir(const std::string& prefix);

}  // namespace testsupport
