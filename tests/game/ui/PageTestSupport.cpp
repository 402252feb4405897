/*
 * Brings up the state the page tests start from and reads back what a page did. SetUp registers
 * the content, puts the scripted transport in place and loads the login scene; LogIn then hands a
 * profile to the local data and to the NetManager, after which a page can be opened through the
 * UIManager. The remaining helpers look at results: toasts in the scene, requests seen by the
 * transport, and pixels of the drawn frame.
 */
#include "PageTestSupport.h"

#include "game/GameContent.h"
#include "game/online/GameData.h"
#include "game/online/NetManager.h"
#include "game/scenes/LoginScene.h"
#include "game/ui/UIGameStart.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <cstdlib>

namespace pagetest {

void PageTest::SetUp() {
    EngineTest::SetUp();
    game::RegisterGameContent();
    // The transport and its standing answers come before the scene, so that requests sent while it
    // loads, or in the frame after, already find a reply.
    http = &testsupport::ScriptedHttpTransport::Install();
    http->AnswerAlways("GET", "/GetUpdateUserData", {200, R"({"code":200})"});
    http->AnswerAlways("GET", "/Health", {200, R"({"code":200,"status":"ok"})"});
    ASSERT_TRUE(engine::SceneManager::LoadScene(game::LoginScene::Name));
    StepFrames(1);
}

game::PlayerNetworkInfo& PageTest::LogIn(const std::function<void(game::PlayerNetworkInfo&)>& edit) {
    game::NetManager* net = game::NetManager::Instance();
    auto info = std::make_unique<game::PlayerNetworkInfo>();
    info->key = TEST_KEY;
    info->username = "page-tester";
    info->energy = 30;
    info->coins = 100;
    info->unlockedAvatarIds = {"avatar_001"};
    info->currentAvatarId = "avatar_001";
    // The edit runs after the defaults, so it can override them, and before the profile is used,
    // so the changes reach both the local data and the NetManager.
    if (edit) edit(*info);
    // The page tester's account has had its starter weapons; their grant is tested elsewhere.
    game::GameData::MarkInitialWeaponGrantHandled(game::GameData::GetInitialWeaponGrantAccountId(info.get()));
    // This has to precede the move below, which leaves info empty. For the same reason the return
    // value is taken from the NetManager.
    game::GameData::Instance()->RefreshData(info.get());
    net->SetNetworkInfo(std::move(info));
    net->ResetTimers();
    return *net->NetWorkInfo();
}

game::UIGameStart* PageTest::OpenStartPage() {
    game::UIManager::Instance()->OpenPage<game::UIGameStart>();
    StepFrames(1);
    return LivePage<game::UIGameStart>();
}

std::vector<std::string> PageTest::Toasts() const {
    std::vector<std::string> texts;
    // A toast is recognised by the name of the label's direct parent. Labels nested deeper are
    // missed, and a toast with two direct labels gives two entries.
    for (const engine::Text* label : engine::FindObjectsOfType<engine::Text>(true)) {
        const engine::GameObject* toast = label->gameObject()->parent();
        if (toast != nullptr && toast->name() == "FailedTip" && !toast->IsPendingDestroy()) texts.push_back(label->text());
    }
    return texts;
}

std::vector<testsupport::ScriptedHttpTransport::Seen> PageTest::RequestsTo(const std::string& path) const {
    return http->RequestsTo(path);
}

nlohmann::json PageTest::BodyOf(const testsupport::ScriptedHttpTransport::Seen& seen) {
    // With exceptions turned off, a malformed body gives a discarded JSON value instead of
    // throwing.
    return nlohmann::json::parse(seen.request.body, nullptr, false);
}

std::shared_ptr<engine::Texture2D> PageTest::Picture(const std::string& name) {
    auto picture = world().Service<engine::RenderService>().RenderToTexture();
    // Without a rendered picture there is nothing to save, and the caller gets the null to check.
    if (!picture) return picture;
    picture->SavePNG(tempDir() + "/" + name + ".png");
    // KORM_PAGE_PICTURES keeps a copy for a look by eye.
    if (const char* keep = std::getenv("KORM_PAGE_PICTURES"); keep != nullptr && *keep != '\0') {
        picture->SavePNG(std::string(keep) + "/" + name + ".png");
    }
    return picture;
}

bool IsGold(const engine::Texture2D& picture, int x, int y) {
    const engine::Color c = picture.GetPixel(x, y);
    // The gap between red and blue keeps out pale tones that pass the single limits: (0.9, 0.7,
    // 0.2) is gold, but (0.75, 0.6, 0.42) fails with a gap of 0.33.
    return c.r > 0.7f && c.g > 0.5f && c.b < 0.45f && c.r - c.b > 0.35f;
}

bool IsGrey(const engine::Texture2D& picture, int x, int y) {
    const engine::Color c = picture.GetPixel(x, y);
    // Neighbouring channels must nearly match, with slightly more slack for blue. The floor on red
    // shuts out black and very dark greys, while plain white passes.
    return std::fabs(c.r - c.g) < 0.08f && std::fabs(c.g - c.b) < 0.1f && c.r > 0.3f;
}

}  // namespace pagetest
