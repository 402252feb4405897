// The game's entry point: a window (or headless with --headless), then the login scene.

#include "game/GameContent.h"
#include "game/scenes/LoginScene.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Window.h"

#include <cstring>
#include <string>

int main(int argc, char** argv) {
    engine::AppOptions options;
    options.headless = false;
    int maxFrames = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) options.headless = true;
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) maxFrames = std::stoi(argv[++i]);
    }
    engine::App app(options);
    if (!options.headless && !engine::Window::Open(app)) return 1;   // the reason is in the log
    game::RegisterGameContent();
    app.RunBootHooks();
    engine::Log::Info("KORM started");
    engine::SceneManager::LoadScene(game::LoginScene::Name);
    return app.Run(maxFrames);
}
