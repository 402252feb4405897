// The login scene as the game opens on it, against the local game service over HTTPS: the login
// button logs in, the scene comes back with the start page, its button enters a match, and the
// service records the finished match.
#include "game/scenes/LoginScene.h"

#include "game/GameContent.h"
#include "game/audio/AudioManager.h"
#include "game/match/GameManager.h"
#include "game/online/ApiTest.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/online/TapTapLoginButton.h"
#include "game/scenes/KORMScene.h"
#include "game/ui/UIGameStart.h"
#include "game/ui/UIManager.h"
#include "tests/support/service/ServiceSceneTest.h"
#include "tests/support/service/ServiceTestSupport.h"
#include "tools/game-service/Certificates.h"
#include "tools/game-service/GameService.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

using namespace game;

namespace {

// The fixture sets up game content, login settings and boot hooks, but leaves StartService to the
// one test that logs in. The two others load the scene without calling it.
class LoginSceneTest : public servicetest::ServiceSceneTest {
protected:
    void SetUp() override {
        ServiceSceneTest::SetUp();
        RegisterGameContent();
        // The nickname has a space on either side on purpose of the check: the login test expects
        // it without them, both in TapTapNickname and in the profile's username.
        SetLoginSettings({"scene-test-player", " 场景测试 ", "scene-test-client", "scene-test-token"});
        app().RunBootHooks();   // the platform login wrapper the button logs in through
        stepLimit = std::chrono::seconds(10);
    }
    void TearDown() override {
        // Runs after every test of the fixture, so StopService is also called where StartService
        // never was.
        StopService();
        ServiceSceneTest::TearDown();
    }

    // The true argument includes inactive objects. The login switches its button off, so a plain
    // search could miss it.
    static TapTapLoginButton* LoginButton() { return engine::FindObjectOfType<TapTapLoginButton>(true); }
    // Polled by StepUntil while scenes change, so a missing page manager counts as "not open yet"
    // and is not dereferenced.
    static bool StartPageOpen() {
        const UIManager* pages = UIManager::Instance();
        return pages != nullptr && pages->IsPageOpen<UIGameStart>();
    }

};

TEST_F(LoginSceneTest, HoldsTheServicesTheCanvasAndTheLoginButton) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(LoginScene::Name));
    StepFrames(1);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "登入界面");
    EXPECT_NE(NetManager::Instance(), nullptr);
    EXPECT_NE(UIManager::Instance(), nullptr);
    EXPECT_NE(engine::FindObjectOfType<AudioManager>(), nullptr);
    EXPECT_NE(engine::FindObjectOfType<ApiTest>(), nullptr);
    EXPECT_NE(engine::FindObjectOfType<engine::Camera>(), nullptr);
    const auto* scaler = engine::FindObjectOfType<engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->uiScaleMode(), engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // The same portrait size as the picture in the next test, so one canvas unit is one pixel
    // there.
    EXPECT_EQ(scaler->referenceResolution(), engine::Vector2(1080.0f, 1920.0f));
    TapTapLoginButton* button = LoginButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->gameObject()->activeInHierarchy());
    EXPECT_TRUE(button->button->interactable());

    // A reload keeps the first client and page manager with what they hold.
    NetManager* net = NetManager::Instance();
    UIManager* pages = UIManager::Instance();
    ASSERT_TRUE(engine::SceneManager::LoadScene(LoginScene::Name));
    StepFrames(1);
    EXPECT_EQ(NetManager::Instance(), net);
    EXPECT_EQ(UIManager::Instance(), pages);
    // Comparing Instance() alone would not notice a second copy living beside the first; the
    // counts rule that out.
    EXPECT_EQ(engine::FindObjectsOfType<NetManager>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<UIManager>().size(), 1u);
}

TEST_F(LoginSceneTest, PictureShowsTheTitleAndTheGreenLoginButton) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(LoginScene::Name));
    StepFrames(1);
    const auto picture = world().Service<engine::RenderService>().RenderToTexture();
    ASSERT_TRUE(picture);
    // Saved before the size and colour checks, so a failing check does not stop the picture from
    // being written.
    picture->SavePNG(tempDir() + "/login.png");
    // The samples below use fixed coordinates around the centre (540, 960), so any other size ends
    // the test here.
    ASSERT_EQ(picture->width(), 1080);
    ASSERT_EQ(picture->height(), 1920);
    // The button's left part, away from its label: green. Pixels count from the bottom left.
    const engine::Color button = picture->GetPixel(540 - 200, 960 - 420);
    // The sample lies at (340, 540). Margins between the channels are compared, not an exact
    // green, which leaves room for small changes of shade.
    EXPECT_GT(button.g, button.r + 0.2f);
    EXPECT_GT(button.g, button.b + 0.1f);
    // The panel beside it is dark.
    const engine::Color panel = picture->GetPixel(100, 960 - 420);
    // The sum covers three channels, so the limit means an average below about 0.13.
    EXPECT_LT(panel.r + panel.g + panel.b, 0.4f);
    // The title is drawn in gold above the middle.
    float goldest = 0.0f;
    // Scans x 300 to 780 and y 1190 to 1330 in steps of 2, because the glyphs do not fill the
    // title's area and a single sample could hit the background.
    for (int x = 300; x <= 780; x += 2) {
        for (int y = 960 + 230; y <= 960 + 370; y += 2) {
            const engine::Color c = picture->GetPixel(x, y);
            // The score is 0 for black, white and any grey, and 2 for pure yellow. A gold of (1.0,
            // 0.8, 0.2) gives 1.4, while plain white text would stay at 0.
            goldest = std::max(goldest, c.r + c.g - 2.0f * c.b);
        }
    }
    EXPECT_GT(goldest, 1.0f);
}

TEST_F(LoginSceneTest, LoginReloadsWithTheStartPageAndAMatchIsRecorded) {
    StartService();
    ASSERT_TRUE(engine::SceneManager::LoadScene(LoginScene::Name));
    StepFrames(1);
    TapTapLoginButton* button = LoginButton();
    ASSERT_NE(button, nullptr);
    button->button->Press();
    // Checked before another frame is stepped: the press itself has to lock the button, or a
    // second press could start another login.
    EXPECT_FALSE(button->button->interactable());

    ASSERT_TRUE(StepUntil(StartPageOpen)) << logs().Dump();
    // The name is the same as before the login, so it is the open start page, not the scene name,
    // that shows the login went through.
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "登入界面");
    for (TapTapLoginButton* each : engine::FindObjectsOfType<TapTapLoginButton>(true)) {
        EXPECT_FALSE(each->gameObject()->activeSelf());
    }
    NetManager* net = NetManager::Instance();
    ASSERT_NE(net, nullptr);
    ASSERT_FALSE(net->PlayerKey().empty());
    EXPECT_EQ(net->TapTapNickname, "场景测试");
    // The start page can open while requests are still running. The profile, the ranking line in
    // the log and the win count are read only once none is pending.
    ASSERT_TRUE(StepUntil([] { return engine::HttpClient::PendingCount() == 0; }));
    EXPECT_EQ(net->NetWorkInfo()->username, "场景测试");
    EXPECT_TRUE(logs().Contains("获取排行榜数据成功"));
    const int winsBefore = net->NetWorkInfo()->totalWins;

    UIGameStart* start = nullptr;
    ASSERT_TRUE(UIManager::Instance()->TryGetPage(start));
    start->StartGameBn->Press();
    ASSERT_TRUE(StepUntil([] { return GameManager::Instance() != nullptr; }));
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), KORMScene::Name);
    // Ends the match directly, without playing the battle.
    GameManager::Instance()->GameWin();
    ASSERT_TRUE(StepUntil([this] { return logs().Contains("[GameStatsManager] 游戏结果记录成功"); })) << logs().Dump();
    // Both net and its profile are read again after the scene change, so this also relies on the
    // client outliving the login scene.
    EXPECT_EQ(net->NetWorkInfo()->totalWins, winsBefore + 1);
    // The player key must not show up in the log at any point of the run, from login to the
    // recorded match.
    EXPECT_FALSE(logs().Contains(net->PlayerKey()));
}

}  // namespace
