/*
 * Tests the daily count of rewarded ads and the rule that ten watched ads make the rest of the day
 * ad-free. A request either pays out at once or goes to the installed handler, and the count rises
 * only when that handler's completion callback runs. Count and date are stored per user in the
 * key-value store, so the tests write them directly to set up a state and read them back to check
 * it. The wall clock and its UTC offset are fixed, because the day is a local one.
 */
#include "game/online/GameAdService.h"

#include "game/online/NetManager.h"
#include "game/online/PlayerNetworkInfo.h"

#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/WallClock.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using engine::KeyValueStore;
using engine::LogLevel;
using engine::WallClock;
using game::GameAdService;

namespace {

// 2024-05-20 15:00 at UTC+8.
constexpr std::int64_t NOW_MS = 1716188400000;
// The local date of NOW_MS in the stored form, year, month and day without separators.
constexpr const char* TODAY = "20240520";
// The middle part of both keys is the user, which is "Local" as long as no named player is logged
// in.
constexpr const char* LOCAL_COUNT = "GameAdService.Local.RewardedAdCount";
constexpr const char* LOCAL_DATE = "GameAdService.Local.RewardedAdDate";

class GameAdServiceTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        WallClock::Set(NOW_MS);
        WallClock::SetUtcOffsetMinutes(8 * 60);
    }

    // A handler that records each request and keeps its callbacks for the test to answer.
    void InstallHandler() {
        // Each new request overwrites the kept callbacks, so a test must answer one request before
        // it makes the next. They stay callable after use, which lets a test answer the same
        // request twice.
        GameAdService::SetShowRewardedAdHandler([this](GameAdService::Callback done, GameAdService::Callback failed) {
            ++shown;
            lastCompleted = std::move(done);
            lastFailed = std::move(failed);
        });
    }
    // Requests an ad and records which callback ran.
    void Request() {
        GameAdService::ShowRewardedAd([this] { outcomes.push_back("completed"); },
                                      [this] { outcomes.push_back("failed"); });
    }
    // The date is written along with the count, since a count stored under another day is
    // discarded when it is read.
    static void StoreToday(int count, const std::string& user = "Local") {
        KeyValueStore::SetString("GameAdService." + user + ".RewardedAdDate", TODAY);
        KeyValueStore::SetInt("GameAdService." + user + ".RewardedAdCount", count);
    }
    // The key stands for a login, while the user name may be empty to model a profile without one.
    void LogInAs(const std::string& username) {
        auto* net = engine::GameObject::Create("NetManager")->AddComponent<game::NetManager>();
        auto info = std::make_unique<game::PlayerNetworkInfo>();
        info->key = "k";
        info->username = username;
        net->SetNetworkInfo(std::move(info));
    }

    int shown = 0;
    GameAdService::Callback lastCompleted;
    GameAdService::Callback lastFailed;
    std::vector<std::string> outcomes;
};

}  // namespace

// With 10 stored the reward comes at once, the handler is not called and the count stays at 10.
// With 9 stored the ad is still shown, and completing it raises the count to 10, which makes the
// day ad-free from the next request on.
TEST_F(GameAdServiceTest, FromTheTenthWatchedAdOfTheDayRewardsComeWithoutAnAd) {
    InstallHandler();
    StoreToday(10);
    Request();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"completed"}));
    EXPECT_EQ(KeyValueStore::GetInt(LOCAL_COUNT), 10);
    EXPECT_TRUE(logs().Contains("今日已完整观看 10 次激励广告，免广告直接发放奖励。"));

    StoreToday(9);
    outcomes.clear();
    EXPECT_FALSE(GameAdService::IsAdFreeToday());
    Request();
    ASSERT_EQ(shown, 1);
    // Showing the ad pays nothing yet; the reward waits for the handler's answer.
    EXPECT_TRUE(outcomes.empty());
    lastCompleted();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"completed"}));
    EXPECT_EQ(GameAdService::WatchedAdCountToday(), 10);
    EXPECT_TRUE(GameAdService::IsAdFreeToday());
}

// The stored 12 would be enough for a free reward, but it belongs to the day before. It must be
// reset to 0 first, so the ad is shown and today's date replaces the old one, even before the ad
// is completed.
TEST_F(GameAdServiceTest, ANewDayStartsTheCountAgainBeforeTheThresholdIsTested) {
    InstallHandler();
    KeyValueStore::SetString(LOCAL_DATE, "20240519");
    KeyValueStore::SetInt(LOCAL_COUNT, 12);
    Request();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(KeyValueStore::GetString(LOCAL_DATE), TODAY);
    EXPECT_EQ(KeyValueStore::GetInt(LOCAL_COUNT), 0);

    // Local midnight passes: the count of the day before is gone.
    StoreToday(10);
    // Nine hours after 15:00 is exactly 00:00 of the 21st. Merely reading the count is enough to
    // reset it and store the new date.
    WallClock::Advance(std::chrono::hours(9));
    EXPECT_EQ(GameAdService::WatchedAdCountToday(), 0);
    EXPECT_EQ(KeyValueStore::GetString(LOCAL_DATE), "20240521");
}

TEST_F(GameAdServiceTest, CountsAreKeptPerUserAndLocalWithoutAName) {
    struct Case {
        const char* name;
        bool loggedIn;
        const char* username;
        const char* user;
    };
    const Case cases[] = {
        {"no client", false, "", "Local"},
        {"a profile without a name", true, "", "Local"},
        {"a named player", true, "张三", "张三"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.loggedIn) LogInAs(c.username);
        StepFrames(1);
        EXPECT_EQ(GameAdService::CurrentUser(), c.user);
        GameAdService::RecordCompletedAdView();
        EXPECT_EQ(KeyValueStore::GetInt(std::string("GameAdService.") + c.user + ".RewardedAdCount"), 1);
        EXPECT_EQ(KeyValueStore::GetString(std::string("GameAdService.") + c.user + ".RewardedAdDate"), TODAY);
        // Both rows without a name count under "Local", so the store is emptied after each row;
        // otherwise the second would find 2 instead of 1. The restart also drops the logged-in
        // client.
        KeyValueStore::DeleteAll();
        RestartWorld();
        WallClock::Set(NOW_MS);
        WallClock::SetUtcOffsetMinutes(8 * 60);
    }
}

TEST_F(GameAdServiceTest, ABrokenCountIsRepairedAndTheCountSurvivesARestart) {
    // A negative count reads as 0, and the next view stores 1 rather than -2. After a second view
    // and a restart the value 2 must come from the store, not from memory.
    StoreToday(-3);
    EXPECT_EQ(GameAdService::WatchedAdCountToday(), 0);
    GameAdService::RecordCompletedAdView();
    EXPECT_EQ(KeyValueStore::GetInt(LOCAL_COUNT), 1);
    GameAdService::RecordCompletedAdView();
    RestartWorld();
    WallClock::Set(NOW_MS);
    WallClock::SetUtcOffsetMinutes(8 * 60);
    EXPECT_EQ(GameAdService::WatchedAdCountToday(), 2);
}

// With no handler installed the request fails at once and nothing is counted. The testing flag
// turns the same request into a completed view, which does count towards the daily ten.
TEST_F(GameAdServiceTest, WithoutAHandlerTheRequestFailsUnlessTheTestingFlagIsOn) {
    EXPECT_FALSE(GameAdService::CompleteRewardImmediatelyForTesting());
    Request();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"failed"}));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "广告 SDK 尚未配置，无法展示激励广告。"));
    EXPECT_EQ(GameAdService::WatchedAdCountToday(), 0);

    GameAdService::SetCompleteRewardImmediatelyForTesting(true);
    outcomes.clear();
    Request();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"completed"}));
    EXPECT_TRUE(logs().Contains("未接入广告 SDK，使用本地测试广告并直接触发奖励。"));
    EXPECT_EQ(GameAdService::WatchedAdCountToday(), 1);
}

// An ad SDK may report twice or report both results. The first answer settles the request, so a
// repeated completion adds no second view, and a completion after a failure neither rewards nor
// counts.
TEST_F(GameAdServiceTest, OnlyTheFirstAnswerOfARequestCounts) {
    InstallHandler();
    Request();
    lastCompleted();
    lastCompleted();
    lastFailed();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"completed"}));
    EXPECT_EQ(GameAdService::WatchedAdCountToday(), 1);

    outcomes.clear();
    Request();
    lastFailed();
    lastCompleted();
    EXPECT_EQ(outcomes, (std::vector<std::string>{"failed"}));
    EXPECT_EQ(GameAdService::WatchedAdCountToday(), 1);

    // Either callback may be left out.
    GameAdService::ShowRewardedAd(nullptr, nullptr);
    // The view is counted even though the caller passed no callback to run.
    lastCompleted();
    EXPECT_EQ(GameAdService::WatchedAdCountToday(), 2);
}

// From 15:00 there are nine hours left, and one millisecond before midnight exactly one
// millisecond. At midnight itself the answer is a full 24 hours, not zero.
TEST_F(GameAdServiceTest, TheDailyResetIsTheNextLocalMidnight) {
    EXPECT_EQ(GameAdService::TimeUntilDailyReset(), std::chrono::hours(9));
    WallClock::Advance(std::chrono::hours(9) - std::chrono::milliseconds(1));
    EXPECT_EQ(GameAdService::TimeUntilDailyReset(), std::chrono::milliseconds(1));
    WallClock::Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(GameAdService::TimeUntilDailyReset(), std::chrono::hours(24));
}
