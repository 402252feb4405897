// The start page's own pages headless against the local game service over HTTPS: the login
// notice, the leaderboard with the day's first reward, settings, and both energy refills.
#include "game/GameContent.h"
#include "game/online/GameAdService.h"
#include "game/online/GameData.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/online/TapTapLoginButton.h"
#include "game/scenes/LoginScene.h"
#include "game/ui/UIDailyReward.h"
#include "game/ui/UIEnergy.h"
#include "game/ui/UIGameStart.h"
#include "game/ui/UIManager.h"
#include "game/ui/UINotice.h"
#include "game/ui/UIRank.h"
#include "game/ui/UISetting.h"
#include "tests/support/service/ServiceSceneTest.h"
#include "tests/support/service/ServiceTestSupport.h"
#include "tools/game-service/Certificates.h"
#include "tools/game-service/GameService.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

using namespace game;

namespace {

constexpr const char* NOTICE = "今晚维护，敬请留意。";
// The amounts checked below follow from these. Coins: 120 + 30 for the daily reward = 150, less 50
// for the coin refill = 100. Energy: 10 + 10 for the ad refill + 5 for the coin refill = 25. The
// 10, 5 and 50 are written out in the test, so it also fails when the refills themselves change.
constexpr int START_COINS = 120;
constexpr int START_ENERGY = 10;
constexpr int DAILY_COINS = 30;

class LobbyPagesLoopTest : public servicetest::ServiceSceneTest {
protected:
    void SetUp() override {
        ServiceSceneTest::SetUp();
        RegisterGameContent();
        SetLoginSettings({"lobby-player", "大厅玩家", "lobby-client", "lobby-token"});
        app().RunBootHooks();
        // The callback edits the configuration before the service runs with it. The service must
        // be up before the test presses the login button.
        StartService([](gameservice::ServiceConfig& config) {
            config.loginNotice = NOTICE;
            config.rules.startCoins = START_COINS;
            config.rules.startEnergy = START_ENERGY;
            config.rules.dailyRewardCoins = DAILY_COINS;
        });
    }
    void TearDown() override {
        // The handler is set through a static call and does not belong to this fixture, so it is
        // cleared here to keep it out of later tests.
        GameAdService::ClearShowRewardedAdHandler();
        StopService();
        ServiceSceneTest::TearDown();
    }

    // Waits for an empty request queue twice with a frame between, since handling one answer may
    // send the next request.
    bool StepUntilIdle() {
        return StepUntil([] { return engine::HttpClient::PendingCount() == 0; }) && (StepFrames(1), true) &&
               StepUntil([] { return engine::HttpClient::PendingCount() == 0; });
    }
    // Gives null for a missing manager, an unknown page and a hidden one alike, so comparing with
    // null tests whether a page is closed.
    template <class T> static T* Page() {
        T* page = nullptr;
        const UIManager* pages = UIManager::Instance();
        return pages != nullptr && pages->TryGetPage(page) && page->gameObject()->activeInHierarchy() ? page : nullptr;
    }
    // Needs a finished login, as the profile is used unchecked. Each call asks the manager again,
    // so the value read is the present one.
    static const PlayerNetworkInfo& Profile() { return *NetManager::Instance()->NetWorkInfo(); }

};

TEST_F(LobbyPagesLoopTest, NoticeLeaderboardRewardSettingsAndRefills) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(LoginScene::Name));
    StepFrames(1);
    TapTapLoginButton* login = engine::FindObjectOfType<TapTapLoginButton>(true);
    ASSERT_NE(login, nullptr);
    login->button->Press();
    ASSERT_TRUE(StepUntil([] { return Page<UIGameStart>() != nullptr; })) << logs().Dump();
    // The start page can appear while requests are still open; the notice and the balance are read
    // only after these have finished.
    ASSERT_TRUE(StepUntilIdle());
    UIGameStart* start = Page<UIGameStart>();

    // The login's notice shows over the start page; its button closes it.
    UINotice* notice = Page<UINotice>();
    ASSERT_NE(notice, nullptr) << logs().Dump();
    EXPECT_EQ(notice->content->text(), NOTICE);
    notice->gameObject()->GetComponentInChildren<engine::Button>()->Press();
    EXPECT_EQ(Page<UINotice>(), nullptr);

    // The day's reward is on the service's balance but shows when its page closes.
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), START_COINS);
    // One press opens two pages, the leaderboard and the daily reward; both are found without
    // stepping a frame.
    start->RankBn->Press();
    UIRank* rank = Page<UIRank>();
    ASSERT_NE(rank, nullptr);
    UIDailyReward* reward = Page<UIDailyReward>();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->rewardCoinsText->text(), std::to_string(DAILY_COINS));
    reward->closeButton->Press();
    StepFrames(1);
    // Closing the reward page is what moves the shown balance from 120 to 150.
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), START_COINS + DAILY_COINS);
    EXPECT_EQ(start->coinText->text(), std::to_string(START_COINS + DAILY_COINS));
    EXPECT_GE(rank->rankContentPa->childCount(), 1);
    rank->closebn->Press();
    EXPECT_EQ(Page<UIRank>(), nullptr);

    start->SettingBn->Press();
    UISetting* settings = Page<UISetting>();
    ASSERT_NE(settings, nullptr);
    settings->closeButton->Press();
    EXPECT_EQ(Page<UISetting>(), nullptr);
    // The notice can be opened again after it was closed, with the text that came with the login.
    start->NoticeBn->Press();
    ASSERT_NE(Page<UINotice>(), nullptr);
    EXPECT_EQ(Page<UINotice>()->content->text(), NOTICE);
    Page<UINotice>()->Close();

    // Both refills, counted, with the service's energy and coins afterwards.
    GameAdService::SetShowRewardedAdHandler([](GameAdService::Callback done, GameAdService::Callback) { done(); });
    UIEnergy* energy = start->uienergy.get();
    ASSERT_NE(energy, nullptr);
    energy->openergyui->Press();
    // The ad is over within this press: the handler above calls its first callback at once and
    // never the second. What remains to wait for is the refill request.
    energy->leftbn->Press();
    ASSERT_TRUE(StepUntil([energy] { return !energy->IsAdRequestPending(); }));
    ASSERT_TRUE(StepUntilIdle());
    // The same energy is kept in the profile and in GameData, and both must show 10 + 10 = 20.
    EXPECT_EQ(Profile().energy, START_ENERGY + 10);
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), START_ENERGY + 10);
    EXPECT_EQ(energy->AdUsesToday(), 1);

    // The second refill costs coins and needs no ad, so the handler plays no part in it.
    energy->openergyui->Press();
    energy->rightbn->Press();
    ASSERT_TRUE(StepUntil([energy] { return !energy->IsCoinRequestPending(); })) << logs().Dump();
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_EQ(Profile().energy, START_ENERGY + 15);
    // The price of 50 is taken from the profile and from the bag alike: 120 + 30 - 50 = 100.
    EXPECT_EQ(Profile().coins, START_COINS + DAILY_COINS - 50);
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), START_COINS + DAILY_COINS - 50);
    EXPECT_EQ(energy->CoinUsesToday(), 1);
    // Each kind of refill has its own daily count: one of five used leaves 4/5, one of four leaves
    // 3/4.
    EXPECT_EQ(energy->leftRemainingText->text(), "剩余4/5");
    EXPECT_EQ(energy->rightRemainingText->text(), "剩余3/4");
    // Nothing in the test closes the panel; it is gone once the coin refill is done.
    EXPECT_FALSE(energy->EnergyUi->activeSelf());
    // The player's key must not show up in the log at any point of the whole run.
    EXPECT_FALSE(logs().Contains(NetManager::Instance()->PlayerKey()));
}

}  // namespace
