#include "game/ui/UIEnergy.h"

#include "PageTestSupport.h"

#include "game/match/EventCenter.h"
#include "game/online/GameAdService.h"
#include "game/online/GameData.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerBag.h"
#include "game/ui/UIGameStart.h"

#include "engine/app/ApplicationEvents.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture2D.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <chrono>
#include <string>

using namespace game;
using engine::KeyValueStore;

namespace {

// Noon leaves twelve hours until the date changes, so even the longest advance in these tests,
// three hours, stays within TODAY.
constexpr long long NOON_UTC_MS = 1751371200000LL;   // 2025-07-01 12:00 UTC
// Must be the date of NOON_UTC_MS at offset zero. Counters stored with this date are kept on
// opening, and those stored with another are reset.
constexpr const char* TODAY = "20250701";
// The code inside the body decides whether the energy was granted: an HTTP 200 that carries code
// 500 counts as a refusal.
constexpr const char* GRANTED = R"({"code":200,"currentEnergy":20})";

class UIEnergyTest : public pagetest::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // Fixes the offset before the time is set, so the local date is the same whatever zone the
        // machine runs in.
        engine::WallClock::SetUtcOffsetMinutes(0);
        engine::WallClock::Set(NOON_UTC_MS);
    }
    void TearDown() override {
        // The handler belongs to the service, not to the test, and may capture the fixture or a
        // test's locals. It has to go before they do.
        GameAdService::ClearShowRewardedAdHandler();
        PageTest::TearDown();
    }

    // Logs in with the energy and coins, stores the counters given (for today unless a date is
    // given) and opens the start page; its energy panel.
    UIEnergy* OpenPanel(int energy, int coins) {
        // Energy and coins go into the login answer, so they are in place before the start page
        // opens and reads them.
        LogIn([energy, coins](PlayerNetworkInfo& info) {
            info.energy = energy;
            info.coins = coins;
        });
        UIGameStart* page = OpenStartPage();
        // Callers assert on the result, so a missing page or panel ends the test there and not in
        // a null access.
        if (page == nullptr || !page->uienergy) return nullptr;
        // Opens the panel by its button, as a player would, so whatever the opening does has run
        // before the test goes on.
        page->uienergy->openergyui->Press();
        // The page keeps ownership. The pointer is good for as long as that page lives.
        return page->uienergy.get();
    }
    // Writes the three keys of one user directly, with no range check, so a test can plant values
    // that the panel itself would not write. The user part is "Local" before a login and the
    // player's name after it.
    static void StoreCounters(const std::string& user, const std::string& date, int ad, int coin) {
        KeyValueStore::SetString("UIEnergy." + user + ".Date", date);
        KeyValueStore::SetInt("UIEnergy." + user + ".AdUses", ad);
        KeyValueStore::SetInt("UIEnergy." + user + ".CoinUses", coin);
    }
    // Every ad completes at once, counting how many were asked for.
    void AdsComplete() {
        // done() runs inside the call that asks for the ad, so the watched ad is already reported
        // when Press() returns. Frames are then needed just for the HTTP answer.
        GameAdService::SetShowRewardedAdHandler([this](GameAdService::Callback done, GameAdService::Callback) {
            ++adsShown;
            done();
        });
    }
    int adsShown = 0;
};

// Stored values outside the range are pulled to its nearest end: 9 ad uses become 5, which leaves
// 5 - 5 = 0, and -2 coin uses become 0, which leaves 4 - 0 = 4.
TEST_F(UIEnergyTest, StoredCountersAreClampedToTheDaysLimits) {
    StoreCounters("page-tester", TODAY, 9, -2);
    UIEnergy* energy = OpenPanel(10, 100);
    ASSERT_NE(energy, nullptr);
    EXPECT_EQ(energy->AdUsesToday(), 5);
    EXPECT_EQ(energy->CoinUsesToday(), 0);
    EXPECT_EQ(energy->leftRemainingText->text(), "剩余0/5");
    EXPECT_EQ(energy->rightRemainingText->text(), "剩余4/4");
    EXPECT_FALSE(energy->leftbn->interactable());
    EXPECT_TRUE(energy->rightbn->interactable());
    AdsComplete();
    // Called directly to get past the disabled button: the handler checks the limit itself and
    // refuses before an ad is asked for.
    energy->OnAdRefillClicked();
    EXPECT_EQ(adsShown, 0);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"今日广告恢复体力次数已用完"});
}

// Opening the panel is enough to roll the day over. The old 3 and 2 are dropped, and today's date
// is stored with the zeros, so the next opening finds a matching date.
TEST_F(UIEnergyTest, ANewDayStartsAtZeroAndStoresItsDateWithoutARefill) {
    StoreCounters("page-tester", "20250630", 3, 2);
    UIEnergy* energy = OpenPanel(10, 100);
    ASSERT_NE(energy, nullptr);
    EXPECT_EQ(energy->AdUsesToday(), 0);
    EXPECT_EQ(energy->CoinUsesToday(), 0);
    EXPECT_EQ(KeyValueStore::GetString("UIEnergy.page-tester.Date"), TODAY);
    // The default of -1 tells a stored zero from a key that is not there.
    EXPECT_EQ(KeyValueStore::GetInt("UIEnergy.page-tester.AdUses", -1), 0);
    EXPECT_EQ(KeyValueStore::GetInt("UIEnergy.page-tester.CoinUses", -1), 0);
}

// The keys are built from the current user at each call. Different values under the two names show
// which set the panel has read.
TEST_F(UIEnergyTest, TheLocalCountersGiveWayToTheUsersAfterLogin) {
    StoreCounters("Local", TODAY, 4, 3);
    StoreCounters("page-tester", TODAY, 1, 1);
    // Has to be read before OpenPanel, whose login changes the name in the key.
    EXPECT_EQ(UIEnergy::AdUsesKey(), "UIEnergy.Local.AdUses");
    UIEnergy* energy = OpenPanel(10, 100);
    ASSERT_NE(energy, nullptr);
    EXPECT_EQ(UIEnergy::AdUsesKey(), "UIEnergy.page-tester.AdUses");
    EXPECT_EQ(energy->AdUsesToday(), 1);
    EXPECT_EQ(energy->CoinUsesToday(), 1);
}

// A coin refill is three requests in a row: energy is asked for, the user data is fetched again,
// and the new coin total is sent. Here the fetched total is 50, so 50 - 50 = 0 is sent.
TEST_F(UIEnergyTest, FiftyCoinsBuyFiveEnergyAndSendTheFreshTotalLessFifty) {
    UIEnergy* energy = OpenPanel(10, 50);
    ASSERT_NE(energy, nullptr);
    http->Answer("POST", "/GainEnergy", {200, GRANTED});
    http->Answer("GET", "/GetUpdateUserData", {200, R"({"code":200,"energy":15,"coins":50})"});
    http->Answer("POST", "/UpdateCoins", {200, R"({"code":200,"coins":0})"});
    energy->rightbn->Press();
    // Checked before a frame has run: the press itself marks the request as pending and locks the
    // button, so a second press cannot start another purchase.
    EXPECT_TRUE(energy->IsCoinRequestPending());
    EXPECT_FALSE(energy->rightbn->interactable());
    // Gives the three requests time to be answered one after the other.
    StepFrames(6);
    const auto gains = RequestsTo("/GainEnergy");
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_EQ(BodyOf(gains[0])["Amount"], 5);
    const auto coins = RequestsTo("/UpdateCoins");
    ASSERT_EQ(coins.size(), 1u);
    // The body carries the new total, not the price, which is why the total must be fresh when it
    // is sent.
    EXPECT_EQ(BodyOf(coins[0])["coins"], 0);
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 0);
    EXPECT_EQ(energy->CoinUsesToday(), 1);
    EXPECT_EQ(KeyValueStore::GetInt("UIEnergy.page-tester.CoinUses"), 1);
    EXPECT_FALSE(energy->IsCoinRequestPending());
    // A refill that went through closes the panel. The failing ones below leave it open.
    EXPECT_FALSE(energy->EnergyUi->activeSelf());
    EXPECT_EQ(energy->rightRemainingText->text(), "剩余3/4");
}

// One coin below the price of 50. The coins are checked before the energy is asked for, so a
// player who cannot pay gets no energy first.
TEST_F(UIEnergyTest, FortyNineCoinsAreNotEnoughAndSendNothing) {
    UIEnergy* energy = OpenPanel(10, 49);
    ASSERT_NE(energy, nullptr);
    energy->rightbn->Press();
    // Gives a request that was wrongly started the frames to show up in the record.
    StepFrames(3);
    EXPECT_TRUE(RequestsTo("/GainEnergy").empty());
    EXPECT_TRUE(RequestsTo("/UpdateCoins").empty());
    EXPECT_EQ(Toasts(), std::vector<std::string>{"金币不够"});
    EXPECT_EQ(energy->CoinUsesToday(), 0);
}

// The daily reward's 100 coins are released while the energy is on its way: the total sent
// afterwards keeps them.
TEST_F(UIEnergyTest, ARewardReleasedDuringACoinRefillIsKept) {
    // The bag starts at 60 and the reward lifts it to 160, so 160 - 50 = 110 must be sent. A total
    // worked out at the press would be 60 - 50 = 10 and would wipe out the reward.
    UIEnergy* energy = OpenPanel(10, 60);
    ASSERT_NE(energy, nullptr);
    NetManager* net = NetManager::Instance();
    net->dailyRewardCoinsWithheld = true;
    net->pendingDailyRewardCoins = 100;
    http->Answer("POST", "/GainEnergy", {200, GRANTED});
    http->Answer("GET", "/GetUpdateUserData", {200, R"({"code":200,"energy":15,"coins":160})"});
    http->Answer("POST", "/UpdateCoins", {200, R"({"code":200,"coins":110})"});
    energy->rightbn->Press();
    // No frame has run since the press, so the reward lands while the energy request is still
    // open.
    net->ReceivePendingDailyReward();
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 160);
    StepFrames(6);
    const auto coins = RequestsTo("/UpdateCoins");
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(BodyOf(coins[0])["coins"], 110);
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 110);
}

// The energy is granted before the refresh fails, so the use still counts against the day. Without
// a fresh total there is nothing to take 50 from, and no coin update is sent.
TEST_F(UIEnergyTest, AFailedRefreshIsAFailedCoinUpdateAndTheEnergyStaysCounted) {
    UIEnergy* energy = OpenPanel(10, 80);
    ASSERT_NE(energy, nullptr);
    http->Answer("POST", "/GainEnergy", {200, GRANTED});
    http->Answer("GET", "/GetUpdateUserData", {500, ""});
    energy->rightbn->Press();
    StepFrames(6);
    EXPECT_TRUE(RequestsTo("/UpdateCoins").empty());
    EXPECT_EQ(energy->CoinUsesToday(), 1);
    EXPECT_FALSE(energy->IsCoinRequestPending());
    // Energy is 10 and three uses are left, so the button comes back for another try.
    EXPECT_TRUE(energy->rightbn->interactable());
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "金币购买体力同步失败："));
    const std::vector<std::string> toasts = Toasts();
    // Searched for, not compared with the whole list, because other toasts may stand beside it.
    EXPECT_NE(std::find(toasts.begin(), toasts.end(), "金币同步失败"), toasts.end());
    EXPECT_TRUE(energy->EnergyUi->activeSelf());
}

// Watching an ad does not use up one of the day's five. The count rises when the service grants
// the energy, so a refusal costs the player nothing but the ad.
TEST_F(UIEnergyTest, AnAdCountsOnlyOnceTheServiceGrantedTheEnergy) {
    UIEnergy* energy = OpenPanel(10, 0);
    ASSERT_NE(energy, nullptr);
    AdsComplete();
    http->Answer("POST", "/GainEnergy", {200, R"({"code":500,"message":"refused"})"});
    energy->leftbn->Press();
    StepFrames(3);
    EXPECT_EQ(adsShown, 1);
    EXPECT_EQ(energy->AdUsesToday(), 0);
    EXPECT_FALSE(energy->IsAdRequestPending());
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "体力恢复失败：refused"));
    EXPECT_TRUE(energy->EnergyUi->activeSelf());

    // The second try starts from the same open panel, which shows that the refusal released the
    // pending state.
    http->Answer("POST", "/GainEnergy", {200, GRANTED});
    energy->leftbn->Press();
    StepFrames(3);
    // The refused request is recorded too, so the last one is taken. An ad is worth 10 energy, a
    // coin refill 5.
    EXPECT_EQ(BodyOf(RequestsTo("/GainEnergy").back())["Amount"], 10);
    EXPECT_EQ(energy->AdUsesToday(), 1);
    EXPECT_EQ(KeyValueStore::GetInt("UIEnergy.page-tester.AdUses"), 1);
    EXPECT_EQ(energy->leftRemainingText->text(), "剩余4/5");
    EXPECT_FALSE(energy->EnergyUi->activeSelf());
}

TEST_F(UIEnergyTest, AFailedAdGivesTheButtonBackAndSaysSo) {
    UIEnergy* energy = OpenPanel(10, 0);
    ASSERT_NE(energy, nullptr);
    GameAdService::Callback fail;
    // Keeps the failure callback and does not call it, which holds the ad open for as long as the
    // test wants.
    GameAdService::SetShowRewardedAdHandler([&](GameAdService::Callback, GameAdService::Callback onFailed) { fail = onFailed; });
    energy->leftbn->Press();
    EXPECT_FALSE(energy->leftbn->interactable());
    energy->OnAdRefillClicked();   // pending: refused
    ASSERT_TRUE(fail);
    fail();
    EXPECT_TRUE(energy->leftbn->interactable());
    // The first text comes from the click made while the ad was pending, which shares its message
    // with the spent limit. The second comes from fail().
    const std::vector<std::string> expected{"今日广告恢复体力次数已用完", "广告暂未准备好，请稍后再试"};
    EXPECT_EQ(Toasts(), expected);
    EXPECT_TRUE(RequestsTo("/GainEnergy").empty());
}

// 30 is the maximum. Both buttons still react to a press and answer with a toast, and 500 coins
// with unused counters rule out the other reasons for a refusal.
TEST_F(UIEnergyTest, FullEnergyRefusesBothRefills) {
    UIEnergy* energy = OpenPanel(30, 500);
    ASSERT_NE(energy, nullptr);
    AdsComplete();
    energy->leftbn->Press();
    energy->rightbn->Press();
    StepFrames(2);
    EXPECT_EQ(adsShown, 0);
    EXPECT_TRUE(RequestsTo("/GainEnergy").empty());
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"体力已满", "体力已满"}));
}

// Energy below the maximum and plenty of coins leave the counter, 4 of 4, as the one reason to
// refuse. The handler is called directly because the button is already disabled.
TEST_F(UIEnergyTest, TheCoinLimitIsFourADay) {
    StoreCounters("page-tester", TODAY, 0, 4);
    UIEnergy* energy = OpenPanel(10, 500);
    ASSERT_NE(energy, nullptr);
    EXPECT_FALSE(energy->rightbn->interactable());
    energy->OnCoinRefillClicked();
    EXPECT_EQ(Toasts(), std::vector<std::string>{"今日金币恢复体力次数已用完"});
}

TEST_F(UIEnergyTest, WithoutALoginKeyTheRefillSaysSoAndEnds) {
    UIEnergy* energy = OpenPanel(10, 500);
    ASSERT_NE(energy, nullptr);
    // Cleared after the panel has opened, so it is the refill that meets the missing key.
    NetManager::Instance()->NetWorkInfo()->key.clear();
    energy->rightbn->Press();
    // No frame is stepped: the refill gives up within the press and must not leave the request
    // pending, or the button would stay locked.
    EXPECT_EQ(Toasts(), std::vector<std::string>{"网络登录尚未完成"});
    EXPECT_FALSE(energy->IsCoinRequestPending());
    EXPECT_EQ(energy->CoinUsesToday(), 0);
}

// The service recovers energy: the shipped panel's clock does nothing.
TEST_F(UIEnergyTest, NoRecoveryIntervalLeavesEnergyAndClockAlone) {
    UIEnergy* energy = OpenPanel(12, 0);
    ASSERT_NE(energy, nullptr);
    EXPECT_EQ(energy->recoveryIntervalSeconds, 0.0f);
    EXPECT_EQ(energy->recoveryAmount, 0);
    // Taken before the advance, so that three hours with no interval set must leave exactly this
    // value.
    const double clock = energy->LastRecoveryUnixSeconds();
    engine::WallClock::Advance(std::chrono::hours(3));
    StepFrames(3);
    EXPECT_EQ(energy->LastRecoveryUnixSeconds(), clock);
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), 12);
}

// Elapsed time is cut into whole intervals and the clock moves by those alone, so the rest counts
// towards the next step: 1250 s at 300 s each is 4 steps, 1200 s, with 50 s kept. Recovered energy
// is signalled, not written to the stored value.
TEST_F(UIEnergyTest, RecoveryTakesWholeStepsAndAdvancesTheClockByThem) {
    UIEnergy* energy = OpenPanel(20, 0);
    ASSERT_NE(energy, nullptr);
    int signals = 0;
    EventCenter::Instance()->AddEventListener(GameEvent::体力变化, engine::Delegate<void()>::Lambda([&] { ++signals; }));
    struct Row {
        int stored;
        int amount;
        double behind;
        double clockMoves;   // forward from the old clock
        int signalsRaised;
    };
    const Row rows[] = {
        {20, 1, 1250.0, 1200.0, 1},   // 4 steps hand 24 of 30 on; the clock keeps the 50 s remainder
        // 4 steps would reach the maximum, but the stored energy stays the service's, below it
        {20, 3, 1250.0, 1200.0, 1},
        {20, 1, 299.0, 0.0, 0},       // no whole step
        {30, 1, 1250.0, 1250.0, 0},   // full: the clock restarts now
    };
    energy->recoveryIntervalSeconds = 300.0f;
    // One fixed time is handed to each row, and no frame runs inside the loop, so the panel's own
    // update cannot move the clock in between.
    const double now = engine::WallClock::UnixSeconds();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.stored) + "/" + std::to_string(row.amount) + "/" + std::to_string(row.behind));
        GameData::Instance()->SetCurrentEnergy(row.stored);
        energy->recoveryAmount = row.amount;
        energy->SetLastRecoveryUnixSeconds(now - row.behind);
        // Reset after the row is set up, so a signal raised by the setup is not counted.
        signals = 0;
        energy->RecoverByElapsedTime(now);
        // The clock was put at now - behind. The first row ends at now - 1250 + 1200 = now - 50,
        // and the full row ends at now itself.
        EXPECT_DOUBLE_EQ(energy->LastRecoveryUnixSeconds(), now - row.behind + row.clockMoves);
        EXPECT_EQ(signals, row.signalsRaised);
        EXPECT_EQ(GameData::Instance()->CurrentEnergy(), row.stored) << "the stored energy stays the service's";
    }
}

TEST_F(UIEnergyTest, RegainedFocusReloadsTheCounters) {
    UIEnergy* energy = OpenPanel(10, 0);
    ASSERT_NE(energy, nullptr);
    EXPECT_EQ(energy->AdUsesToday(), 0);
    StoreCounters("page-tester", TODAY, 3, 2);   // another session of the same user counted meanwhile
    // Losing the focus reloads nothing, so the panel still shows the counters it read on opening.
    // Gaining it reads the store again: 5 - 3 = 2 and 4 - 2 = 2 remain.
    engine::ApplicationEvents::RaiseFocus(false);
    EXPECT_EQ(energy->AdUsesToday(), 0);
    engine::ApplicationEvents::RaiseFocus(true);
    EXPECT_EQ(energy->AdUsesToday(), 3);
    EXPECT_EQ(energy->CoinUsesToday(), 2);
    EXPECT_EQ(energy->leftRemainingText->text(), "剩余2/5");
    EXPECT_EQ(energy->rightRemainingText->text(), "剩余2/4");
}

TEST_F(UIEnergyTest, ReturningFromTheBackgroundRecoversAndAHiddenPanelHearsNothing) {
    UIEnergy* energy = OpenPanel(20, 0);
    ASSERT_NE(energy, nullptr);
    energy->recoveryAmount = 1;
    energy->recoveryIntervalSeconds = 300.0f;
    const double start = engine::WallClock::UnixSeconds();
    energy->SetLastRecoveryUnixSeconds(start);
    energy->SetEnabled(false);   // no frames: only the notices can recover
    // Two whole steps of 300 s and 50 s over, so the clock should end 600 s further on.
    engine::WallClock::Advance(std::chrono::seconds(650));
    engine::ApplicationEvents::RaisePause(true);
    EXPECT_DOUBLE_EQ(energy->LastRecoveryUnixSeconds(), start);
    engine::ApplicationEvents::RaisePause(false);
    EXPECT_DOUBLE_EQ(energy->LastRecoveryUnixSeconds(), start) << "a disabled panel is not listening";
    // Enabling the panel makes it listen again, and the next notice makes up for the whole time it
    // was away.
    energy->SetEnabled(true);
    engine::ApplicationEvents::RaisePause(false);
    EXPECT_DOUBLE_EQ(energy->LastRecoveryUnixSeconds(), start + 600.0);
}

// Bounds are judged against the stored 20 of 30: spending exactly 20 is accepted, 21 is not.
// Adding 50 is accepted though it passes the maximum, while zero and negative amounts do nothing.
TEST_F(UIEnergyTest, LocalChangesAreBoundedAndOnlySignalled) {
    UIEnergy* energy = OpenPanel(20, 0);
    ASSERT_NE(energy, nullptr);
    int signals = 0;
    EventCenter::Instance()->AddEventListener(GameEvent::体力变化, engine::Delegate<void()>::Lambda([&] { ++signals; }));
    struct Row {
        const char* name;
        bool consume;
        int amount;
        bool accepted;
        int signalsRaised;
    };
    const Row rows[] = {
        {"consume some", true, 5, true, 1},     {"consume all", true, 20, true, 1},
        {"consume too much", true, 21, false, 0}, {"consume nothing", true, 0, false, 0},
        {"add some", false, 5, true, 1},         {"add past the maximum", false, 50, true, 1},
        {"add nothing", false, -3, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        signals = 0;
        if (row.consume) {
            EXPECT_EQ(energy->ConsumeEnergy(row.amount), row.accepted);
        } else {
            energy->AddEnergy(row.amount);
        }
        EXPECT_EQ(signals, row.signalsRaised);
        // The stored energy does not move, so each row starts from the same 20.
        EXPECT_EQ(GameData::Instance()->CurrentEnergy(), 20);
    }
    // At the maximum nothing is added.
    GameData::Instance()->SetCurrentEnergy(30);
    signals = 0;
    energy->AddEnergy(1);
    EXPECT_EQ(signals, 0);
}

TEST_F(UIEnergyTest, PictureOfTheOpenRefillPanel) {
    // Leaves 5 - 2 = 3 ad uses and 4 - 1 = 3 coin uses, so neither button is drawn as spent.
    StoreCounters("page-tester", TODAY, 2, 1);
    ASSERT_NE(OpenPanel(12, 300), nullptr);
    StepFrames(3);
    const auto picture = Picture("energy-refill");
    ASSERT_TRUE(picture);
    // The ad button is orange, the coin button green, the close button red, the shade dark.
    const engine::Color ad = picture->GetPixel(540 - 175 + 120, 960 + 80 - 80 - 40);
    // Channels are compared with each other, not with exact colours, so small differences in
    // shading do not matter.
    EXPECT_GT(ad.r, ad.b + 0.4f);
    EXPECT_GT(ad.r, ad.g);
    const engine::Color coin = picture->GetPixel(540 + 175 + 120, 960 + 80 - 80 - 40);
    EXPECT_GT(coin.g, coin.r + 0.15f);
    // A point near the picture's edge, away from the panel, where the shade covers the page
    // behind.
    const engine::Color shade = picture->GetPixel(40, 200);
    EXPECT_LT(shade.r + shade.g + shade.b, 0.5f);
}

}  // namespace
