/*
 * Gives each test its own folder, log capture and headless App, built in that order and taken down
 * with the App first. The folder's path feeds both the environment variables and the storage
 * setting, so saved data stays out of the user's folders. Settings are applied once an App exists,
 * and again after a restart replaces it. The pointer helpers inject one event and then step one
 * frame.
 */
#include "EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/core/Random.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace testsupport {

std::string MakeTempDir(const std::string& prefix) {
    static std::atomic<int> counter{0};   // unique names within this test process
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix;
    if (info) name += std::string("-") + info->test_suite_name() + "-" + info->name();
    // Parameterised tests have slashes in their names, which would otherwise turn the name into
    // nested folders.
    for (char& c : name) {
        if (c == '/' || c == ' ') c = '_';
    }
    // Appended piecewise: g++ 12 gives a false -Wrestrict on "-" + std::string in Release.
    name += '-';
    // The process id keeps test processes running side by side apart; the counter separates calls
    // within one test.
    name += std::to_string(getpid());
    name += '-';
    name += std::to_string(counter++);
    const std::filesystem::path dir = std::filesystem::path(KORM_TEST_TMP) / name;
    // A process id can come round again, so a leftover folder of the same name is cleared first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

void EngineTest::SetUp() {
    tempDir_ = MakeTempDir("t");
    // SDL and friends create per-user folders on first use; keep them in the temp folder.
    setenv("XDG_DATA_HOME", (tempDir_ + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (tempDir_ + "/config").c_str(), 1);
    setenv("KORM_SETTINGS", (tempDir_ + "/settings.json").c_str(), 1);
    // Capturing starts before the App is built, so messages from its start-up are caught too.
    logs_ = std::make_unique<engine::LogCapture>();
    engine::AppOptions options;
    options.headless = true;
    app_ = std::make_unique<engine::App>(options);
    ApplySettings();
}

void EngineTest::TearDown() {
    // The App goes before the capture, so whatever it logs while shutting down is still captured.
    app_.reset();
    logs_.reset();
    std::error_code ec;
    // A failed test keeps its folder for inspection. The error code overload stops a failed
    // removal from throwing.
    if (!HasFailure()) std::filesystem::remove_all(tempDir_, ec);
}

void EngineTest::ApplySettings() {
    engine::Settings::Set("storage.path", tempDir_ + "/data/prefs.json");
    engine::Settings::Set("random.seed", "12345");
    // Applied last, so a test's own entry for one of the keys above wins.
    for (const auto& [k, v] : extraSettings) engine::Settings::Set(k, v);
}

void EngineTest::StepFrames(int frames, float seconds) { app_->StepFrames(frames, seconds); }

void EngineTest::StepSeconds(float seconds, float frameSeconds) {
    // Adding 0.5 rounds to the nearest whole frame: 0.1 s at 1/60 s is 6 frames, even if the
    // division lands just below 6.
    const int frames = static_cast<int>(seconds / frameSeconds + 0.5f);
    app_->StepFrames(frames, frameSeconds);
}

void EngineTest::SetTimeScale(float scale) { engine::Time::SetTimeScale(scale); }

void EngineTest::ScriptRandom(const std::vector<double>& values) { engine::Random::Script(values); }

void EngineTest::RestartWorld() {
    // The old App is destroyed before the new one is built, so two never exist at once. Pointers
    // into the old world dangle afterwards.
    app_.reset();
    engine::AppOptions options;
    options.headless = true;
    app_ = std::make_unique<engine::App>(options);
    ApplySettings();
}

void EngineTest::Press(engine::Vector2 screen) {
    engine::Input::InjectPointerDown(screen);
    StepFrames(1);
}

void EngineTest::Move(engine::Vector2 screen) {
    engine::Input::InjectPointerMove(screen);
    StepFrames(1);
}

void EngineTest::Release(engine::Vector2 screen) {
    engine::Input::InjectPointerUp(screen);
    StepFrames(1);
}

engine::Camera* EngineTest::MakeMainCamera(const engine::Color& background) {
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform()->SetPosition({0, 0, -10});
    auto* camera = go->AddComponent<engine::Camera>();
    // The size is half the visible height: 9.6 units over 480 px make 50 px per unit.
    camera->SetOrthographicSize(4.8f);
    camera->SetBackgroundColor(background);
    return camera;
}

}  // namespace testsupport
