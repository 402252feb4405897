#pragma once
// Shared by the page tests: the login scene as the game builds it (services, canvas, the real page
// templates) on the scripted transport, a logged-in profile set by hand, and picture helpers.

#include "game/online/PlayerNetworkInfo.h"
#include "game/ui/UIManager.h"

#include "tests/support/EngineFixture.h"
#include "tests/support/ScriptedHttpTransport.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

namespace game {
class UIGameStart;
}

namespace pagetest {

inline constexpr const char* TEST_KEY = "page-test-key";

class PageTest : public testsupport::EngineTest {
protected:
    void SetUp() override;

    // Holds a profile with the test key, as a login would; `edit` fills it before it is applied
    // to the local data (energy, rank, coins).
    game::PlayerNetworkInfo& LogIn(const std::function<void(game::PlayerNetworkInfo&)>& edit = {});
    // Opens the start page and steps a frame; nullptr when it did not open.
    game::UIGameStart* OpenStartPage();
    template <class T> T* LivePage() const {
        T* page = nullptr;
        return game::UIManager::Instance()->TryGetPage(page) ? page : nullptr;
    }
    // Texts of the toasts shown so far.
    std::vector<std::string> Toasts() const;
    // The requests seen to a path.
    std::vector<testsupport::ScriptedHttpTransport::Seen> RequestsTo(const std::string& path) const;
    static nlohmann::json BodyOf(const testsupport::ScriptedHttpTransport::Seen& seen);
    // The frame as drawn, saved beside the test's files under `name`.png.
    std::shared_ptr<engine::Texture2D> Picture(const std::string& name);

    testsupport::ScriptedHttpTransport* http = nullptr;
};

// Brightness-free colour checks of a picture's pixel (x, y from the bottom left).
bool IsGold(const engine::Texture2D& picture, int x, int y);
bool IsGrey(const engine::Texture2D& picture, int x, int y);

}  // namespace pagetest
