/*
 * Checks how the win rate and the daily win and loss counts change: by direct server values, by
 * lifetime totals, and by a game result posted over the scripted transport. The fixture subscribes
 * to OnStatsUpdated before each test body runs, so the events in raised can be compared with what
 * the getters return. Tests of the network path prepare the answer, log in, record a result and
 * then step frames, because the reply takes effect only in a later frame.
 */
#include "game/online/GameStatsManager.h"

#include "game/online/NetManager.h"
#include "game/online/PlayerNetworkInfo.h"

#include "NetTestSupport.h"

#include "engine/core/GameObject.h"

using namespace game;
using engine::LogLevel;

namespace {

// One OnStatsUpdated event as the handler received it, so a test can check what was announced
// apart from what was stored.
struct Raised {
    std::string winRate;
    int wins = 0, losses = 0;
};

class GameStatsManagerTest : public onlinetest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        stats = GameStatsManager::Instance();
        ASSERT_NE(stats, nullptr);
        // The handler is added after the null check, which would otherwise come too late.
        // GoogleTest builds a new fixture for each test, so raised starts empty and its size
        // counts this test's events alone.
        stats->OnStatsUpdated.Add(std::function<void(std::string, int, int)>(
            [this](std::string rate, int wins, int losses) { raised.push_back({rate, wins, losses}); }));
    }
    GameStatsManager* stats = nullptr;
    std::vector<Raised> raised;
};

TEST_F(GameStatsManagerTest, StartsAtZeroAndIsOnePerWorld) {
    EXPECT_EQ(stats, GameStatsManager::Instance());
    EXPECT_EQ(stats->WinRate(), "0.00%");
    EXPECT_EQ(stats->DailyWins(), 0);
    EXPECT_EQ(stats->DailyLosses(), 0);
}

TEST_F(GameStatsManagerTest, WinRateTextHasTwoDecimalsRoundedHalfAwayFromZero) {
    struct Row {
        int wins, losses;
        const char* text;
    };
    // The rate is wins * 100 / (wins + losses) with two decimals: 1 and 2 give 33.333 and so
    // 33.33%, while 1 and 31 give exactly 3.125, which goes up to 3.13%. Negative counts still end
    // within 0 to 100. The last row's sum does not fit an int, so it must be formed in a wider
    // type.
    const Row rows[] = {{1, 2, "33.33%"}, {2, 1, "66.67%"}, {0, 0, "0.00%"},  {5, 0, "100.00%"},
                        {-3, 4, "0.00%"}, {3, -1, "100.00%"}, {1, 31, "3.13%"}, {7, 3, "70.00%"},
                        {23, 3977, "0.58%"},  // exactly 0.575: a double of 23 * 100 / 4000 rounds down
                        {1, 7, "12.50%"},      {1, 2000, "0.05%"},
                        {2147483647, 2147483647, "50.00%"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.wins) + "/" + std::to_string(row.losses));
        EXPECT_EQ(GameStatsManager::CalculateWinRateText(row.wins, row.losses), row.text);
    }
}

TEST_F(GameStatsManagerTest, ServerValuesAreTakenAsTheyCome) {
    // An empty rate text reads back as 0.00%, and it is not worked out from the counts, which
    // would give 66.67% here.
    stats->UpdateStatsFromServer("", 2, 1);
    EXPECT_EQ(stats->WinRate(), "0.00%");
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].wins, 2);
    EXPECT_EQ(raised[0].losses, 1);

    // Nothing is clamped on this path: -1 wins is stored and logged as given.
    stats->UpdateStatsFromServer("55.00%", -1, 0);
    EXPECT_EQ(stats->WinRate(), "55.00%");
    EXPECT_EQ(stats->DailyWins(), -1);
    EXPECT_TRUE(logs().Contains("[GameStatsManager] 从服务器更新统计: 胜率=55.00%, 胜场=-1, 败场=0"));
}

TEST_F(GameStatsManagerTest, TotalsSetTheRateAndLeaveTodayAlone) {
    stats->UpdateStatsFromServer("1.00%", 4, 5);
    // The rate becomes 7 * 100 / 10 = 70.00%, the daily counts 4 and 5 stay, and a second event is
    // raised.
    stats->UpdateWinRateFromTotals(7, 3);
    EXPECT_EQ(stats->WinRate(), "70.00%");
    EXPECT_EQ(stats->DailyWins(), 4);
    EXPECT_EQ(stats->DailyLosses(), 5);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[1].winRate, "70.00%");
    EXPECT_TRUE(logs().Contains("[GameStatsManager] 按服务端累计战绩计算胜率：7胜/3负 = 70.00%"));
}

TEST_F(GameStatsManagerTest, WithoutAClientNothingIsRecorded) {
    // The immediate form matters: Instance() has to be null in this same frame for the next
    // assertion.
    engine::Object::DestroyImmediate(net->gameObject());
    ASSERT_EQ(NetManager::Instance(), nullptr);
    stats->RecordGameResult(true);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "[GameStatsManager] NetManager.Instance 为空，无法记录游戏结果"));
    EXPECT_TRUE(raised.empty());
}

TEST_F(GameStatsManagerTest, BeforeLoginNothingIsSentOrRaised) {
    // The transport is scripted but nobody logs in, so a request sent by mistake would show up in
    // requests().
    Scripted();
    stats->RecordGameResult(true);
    StepFrames(3);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[GameStatsManager] 玩家未登录，跳过游戏结果记录"));
    EXPECT_TRUE(http->requests().empty());
    EXPECT_TRUE(raised.empty());
}

TEST_F(GameStatsManagerTest, PostsKeyAndResultThenTakesTheReply) {
    Scripted().Answer("POST", "/RecordGameResult",
                      {200, R"({"code":200,"winStreak":3,"totalWins":7,"totalLosses":3,)"
                            R"("WinRate":"70.00%","DailyWins":2,"DailyLosses":1})"});
    LogIn();
    stats->RecordGameResult(true);
    EXPECT_TRUE(logs().Contains("[GameStatsManager] 开始记录游戏结果: 胜利"));
    // The request is already on record before a frame is stepped, so the call itself hands it to
    // the transport. Its reply is seen after the next frame.
    const auto sent = http->RequestsTo("/RecordGameResult");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request.body, R"({"Key":"test-login-key","IsWin":true})");
    EXPECT_EQ(sent[0].Header("Authorization"), "Bearer test-login-key");

    StepFrames(1);
    EXPECT_EQ(stats->WinRate(), "70.00%");
    EXPECT_EQ(stats->DailyWins(), 2);
    EXPECT_EQ(stats->DailyLosses(), 1);
    EXPECT_EQ(net->NetWorkInfo()->winStreak, 3);
    EXPECT_EQ(net->NetWorkInfo()->totalWins, 7);
    // The cache's hand-off, the totals, then the reply's own values.
    ASSERT_EQ(raised.size(), 3u);
    EXPECT_TRUE(logs().Contains("[GameStatsManager] 游戏结果记录成功，最新数据: 胜率=70.00%, 胜场=2, 败场=1"));
    EXPECT_EQ(http->RequestsTo("/GetUpdateUserData").size(), 1u);   // the usual refresh, sent at once
}

TEST_F(GameStatsManagerTest, AnIncompleteReplyKeepsTheTotalsRate) {
    // DailyWins is text that is no number, so the reply's own 9.99% is not taken either. The
    // totals still count: 1 win and 2 losses give 33.33%, and the daily wins stay at 0.
    Scripted().Answer("POST", "/RecordGameResult",
                      {200, R"({"code":200,"totalWins":1,"totalLosses":2,"WinRate":"9.99%","DailyWins":"x","DailyLosses":1})"});
    LogIn();
    stats->RecordGameResult(false);
    StepFrames(1);
    EXPECT_EQ(stats->WinRate(), "33.33%");
    EXPECT_EQ(stats->DailyWins(), 0);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[GameStatsManager] 服务器响应数据不完整"));
}

TEST_F(GameStatsManagerTest, DailyCountsMayComeFromAnEarlierReply) {
    // The daily fields arrive with an unrelated GET and are kept. The result's reply has only
    // totals, which alone would give 5 * 100 / 9 = 55.56%, so a rate of 50.00% shows that the kept
    // text was used.
    Scripted().Answer("GET", "/Earlier", {200, R"({"code":200,"WinRate":"50.00%","DailyWins":4,"DailyLosses":4})"});
    http->Answer("POST", "/RecordGameResult", {200, R"({"code":200,"totalWins":5,"totalLosses":4})"});
    LogIn();
    net->SendGet("Earlier", "", nullptr, nullptr);
    // The earlier reply must have arrived before the result is posted, or there would be nothing
    // to fall back on.
    StepFrames(2);
    stats->RecordGameResult(true);
    StepFrames(1);
    EXPECT_EQ(stats->WinRate(), "50.00%");   // the cached text wins over the totals
    EXPECT_EQ(stats->DailyWins(), 4);
}

TEST_F(GameStatsManagerTest, AFailedPostOnlyLogs) {
    Scripted().Answer("POST", "/RecordGameResult", {500, "down"});
    LogIn();
    stats->RecordGameResult(true);
    StepFrames(1);
    EXPECT_TRUE(logs().Contains(LogLevel::Error,
                                "[GameStatsManager] 记录游戏结果失败: HTTP/1.1 500 Internal Server Error | Response: down"));
    // No event means listeners keep the values they have; the player is told by a single toast.
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(Toasts().size(), 1u);
}

}  // namespace
