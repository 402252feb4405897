// The game's entry point: a window (or headless with --headless), then the login scene.

#include "game/GameContent.h"
#include "game/scenes/LoginScene.h"

#include "engine/app/App.h"
#include "engine/app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Window.h"

#include <climits>
#include <optional>

// Returns 0 or the loop's status through App::Run; a window that cannot open ends the program with
// 1.
int main(int argc, char** argv) {
    engine::AppOptions options;
    options.headless = false;
    int maxFrames = -1;
    engine::CommandLine args("game", "KORM, the merge-defense game: a window, or headless for tests and checks.");
    args.AddFlag("--headless", "no window and no audio device; frames of a fixed 1/60 s", options.headless);
    args.AddInt("--frames", "N", "stop after N frames (headless runs)", maxFrames, 1, INT_MAX);
    // A value from Parse ends the program with that exit status before the App is built; an empty
    // optional lets the start go on.
    if (const std::optional<int> status = args.Parse(argc, argv)) return *status;
    engine::App app(options);
    if (!options.headless && !engine::Window::Open(app)) return 1;   // the reason is in the log
    // Content registration and the boot hooks both run before the first LoadScene, so the login
    // scene starts with them done.
    game::RegisterGameContent();
    app.RunBootHooks();
    engine::Log::Info("KORM started");
    engine::SceneManager::LoadScene(game::LoginScene::Name);
    // --frames accepts 1 to INT_MAX, so a maxFrames of -1 means the option was not given.
    return app.Run(maxFrames);
}
