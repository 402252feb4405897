// How NetManager applies profile replies: the fields, the season end and the daily reward taken
// once per login, the withheld reward coins, and the order of the pages after a login.
#include "game/online/NetManager.h"

#include "game/online/PlayerBag.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/ui/UIDailyReward.h"
#include "game/ui/UIGameStart.h"
#include "game/ui/UINotice.h"
#include "game/ui/UISeasonResult.h"

#include "LoginTestSupport.h"

using namespace game;
using engine::LogLevel;
using nlohmann::ordered_json;

namespace {

// Fixture with the two ways a season end or reward reaches the manager in most of these tests:
// members merged into a login reply for LogInWith, or the same members sent through Refresh once a
// login has happened. Running the same fields down both paths shows which effects belong to the
// login and which to any reply.
class NetManagerProfileTest : public onlinetest::LoginTest {
protected:
    // A season that ended: from 百夫长.一 with 2 stars down to 士卒.三 with 1.
    static ordered_json SeasonEnd() {
        // rankName and rankStars repeat the new rank, so the current rank in the profile agrees
        // with the outcome of the season. The drop from 00020001 to 00010003 needs both old and
        // new values to be reckoned in stars.
        return {{"isNewSeason", true},     {"seasonName", "2025年7月赛季"}, {"originalRankName", "00020001"},
                {"originalRankStars", 2},  {"newRankName", "00010003"},    {"newRankStars", 1},
                {"rankName", "00010003"},  {"rankStars", 1}};
    }
    // Applies a refresh reply as GetUpdateUserData would.
    void Refresh(const ordered_json& members) {
        // The answer has to be scripted before the request is made, as an unscripted path is
        // answered with 404.
        http->Answer("GET", "/GetUpdateUserData", {200, LoginReply("ignored", members)});
        bool done = false;
        // There is no error callback, so a refresh that fails or does not finish in the two frames
        // shows up only as done staying false. The lambda holds a reference to a local, which is
        // why the frames are stepped before returning.
        net->GetUpdateUserData(net->PlayerKey(), [&done] { done = true; }, nullptr);
        StepFrames(2);
        EXPECT_TRUE(done);
    }
};

// A login that brings both a notice and a season end must not stack the two pages. The start page
// and the notice open at once, and the closing of the notice is what opens the season result.
TEST_F(NetManagerProfileTest, StartPageThenNoticeThenTheSeasonResultAfterTheNoticeCloses) {
    ordered_json members = SeasonEnd();
    members["notice"] = "新赛季开始";
    LogInWith(LoginReply("key-one", members));
    EXPECT_TRUE(IsOpen<UIGameStart>());
    EXPECT_TRUE(IsOpen<UINotice>());
    EXPECT_FALSE(IsOpen<UISeasonResult>());
    // The first flag says that a result is still to be shown, the second that it waits for the
    // notice to close. Both must fall once the page is open, or the same result could be shown
    // again.
    EXPECT_TRUE(net->seasonResultPending);
    EXPECT_TRUE(net->seasonResultWaitingForNotice);
    EXPECT_EQ(SeasonPagesOpened(), 0);

    Close<UINotice>();
    EXPECT_TRUE(IsOpen<UISeasonResult>());
    EXPECT_EQ(SeasonPagesOpened(), 1);
    EXPECT_FALSE(net->seasonResultPending);
    EXPECT_FALSE(net->seasonResultWaitingForNotice);
    // The close event is reached through the class, not through one page, so a handler left on it
    // would also run when a later notice closes.
    EXPECT_TRUE(UINotice::OnCloseEvent().Empty());
    EXPECT_FALSE(net->NetWorkInfo()->isNewSeason);
}

// A login gives at most one season page, even if the server repeats the season end in a refresh.
// The count goes 1 after the login, stays 1 after the refresh and becomes 2 after a second login
// with the same key.
TEST_F(NetManagerProfileTest, TwoSeasonEndsInOneLoginGiveOneSeasonPage) {
    LogInWith(LoginReply("key-one", SeasonEnd()));
    EXPECT_TRUE(IsOpen<UISeasonResult>());
    EXPECT_TRUE(logs().Contains("新赛季段位变化星数 stardelta: "));
    // Closed first, so that a page found open after the refresh could only be a new one.
    Close<UISeasonResult>();
    Refresh(SeasonEnd());
    EXPECT_FALSE(IsOpen<UISeasonResult>());
    EXPECT_EQ(SeasonPagesOpened(), 1);
    // The repeated season end is dropped, not kept for later: the flag in the profile is cleared
    // although no page opened.
    EXPECT_FALSE(net->NetWorkInfo()->isNewSeason);

    // The next login may offer one again.
    LogInWith(LoginReply("key-one", SeasonEnd()));
    EXPECT_EQ(SeasonPagesOpened(), 2);
}

TEST_F(NetManagerProfileTest, ASeasonChangeThatCannotBeReckonedShowsZeroStars) {
    ordered_json members = SeasonEnd();
    // Only the old rank is unreadable. The star change needs both ends, so it falls back to 0 with
    // a warning that lists all four inputs, and the page still opens.
    members["originalRankName"] = "not-a-code";
    LogInWith(LoginReply("key-one", members));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning,
                                "新赛季段位星数变化计算失败，赛季结算页面仍会正常显示。 originalRankName: not-a-code，"
                                "originalRankStars: 2，newRankName: 00010003，newRankStars: 1"));
    EXPECT_TRUE(logs().Contains("在游戏主界面打开赛季结算页面。stardelta: 0"));
    EXPECT_TRUE(IsOpen<UISeasonResult>());
}

TEST_F(NetManagerProfileTest, ASeasonEndBeforeTheStartPageWaitsForIt) {
    LogIn("key-held");
    std::string error;
    // The reply is applied directly, without the page flow of a login, so no start page is open
    // and the result has to stay pending.
    ASSERT_TRUE(net->UpdateNetworkInfo(LoginReply("x", SeasonEnd()), error)) << error;
    EXPECT_TRUE(net->seasonResultPending);
    EXPECT_EQ(SeasonPagesOpened(), 0);
    pages->OpenPage<UIGameStart>();
    net->TryShowPendingSeasonResult();
    EXPECT_TRUE(IsOpen<UISeasonResult>());
}

// While the reward is withheld, the profile and the bag show the server's coins less the reward:
// 150 - 50 = 100. The 50 are added back when the reward page closes.
TEST_F(NetManagerProfileTest, DailyRewardCoinsAreHiddenUntilItsPageCloses) {
    LogInWith(LoginReply("key-one", {{"coins", 150}, {"dailyRewardAvailable", true}, {"dailyRewardCoins", 50}}));
    EXPECT_TRUE(logs().Contains("每日奖励可领取，金币数量: 50"));
    EXPECT_EQ(net->NetWorkInfo()->coins, 100);
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 100);
    EXPECT_EQ(net->PendingDailyRewardCoins(), 50);

    // A refresh that omits the coins keeps the shown ones; one with coins lowers them again.
    Refresh({{"energy", 4}});
    EXPECT_EQ(net->NetWorkInfo()->coins, 100);
    // The reward is taken once per login, so the 80 offered here is ignored and the first 50 is
    // still what is held back: 160 - 50 = 110, not 160 - 80 = 80.
    Refresh({{"coins", 160}, {"dailyRewardAvailable", true}, {"dailyRewardCoins", 80}});
    EXPECT_EQ(net->NetWorkInfo()->coins, 110);
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 110);
    EXPECT_EQ(net->PendingDailyRewardCoins(), 50);

    // An UpdateCoins meanwhile sends the reward along.
    http->Answer("POST", "/UpdateCoins", {200, R"({"code":200,"coins":170})"});
    // The caller passes the amount the player sees, 120. The body must carry 120 + 50 = 170, or
    // the write would overwrite the server's total with one that lacks the reward.
    net->PostUpdateCoins(net->PlayerKey(), 120, nullptr, nullptr);
    EXPECT_EQ(http->RequestsTo("/UpdateCoins").back().request.body, R"({"coins":170})");
    StepFrames(2);

    net->TryShowPendingDailyRewardFromRank();
    EXPECT_TRUE(IsOpen<UIDailyReward>());
    EXPECT_FALSE(net->dailyRewardPending);
    net->TryShowPendingDailyRewardFromRank();   // nothing pending any more
    Close<UIDailyReward>();
    EXPECT_FALSE(IsOpen<UIDailyReward>());
    // Closing the page ends the withholding, so both places now show the full 170 from the server.
    EXPECT_EQ(net->NetWorkInfo()->coins, 170);
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 170);
    EXPECT_FALSE(net->dailyRewardCoinsWithheld);
    // With the withheld flag already down, this must not add the 50 again, which would give 220.
    Close<UIDailyReward>();   // a second close adds nothing
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 170);
}

TEST_F(NetManagerProfileTest, AMemberOfTheWrongKindIsSkippedAndTheRestApplied) {
    LogInWith(LoginReply("key-one", {{"coins", 30}, {"energy", 2}}));
    // The wrong member comes first, so the test also shows that reading goes on after it. Coins
    // keep the 30 from the login instead of dropping to 0.
    Refresh({{"coins", "many"}, {"energy", 9}, {"username", "新名字"}});
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "玩家网络字段解析失败，已跳过 coins: "));
    EXPECT_EQ(net->NetWorkInfo()->coins, 30);
    EXPECT_EQ(net->NetWorkInfo()->energy, 9);
    EXPECT_EQ(net->NetWorkInfo()->username, "新名字");
}

TEST_F(NetManagerProfileTest, RepliesThatAreNotObjectsFailWithTheirTexts) {
    LogIn();
    struct Row {
        const char* reply;
        const char* error;
    };
    // null is valid JSON and has a text of its own, while an array and broken text share a general
    // one that is followed by details.
    const Row rows[] = {{"null", "UpdateUserData response is not a JSON object."},
                        {"[1]", "Failed to update networkinfo: "},
                        {"{broken", "Failed to update networkinfo: "}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reply);
        std::string error;
        EXPECT_FALSE(net->UpdateNetworkInfo(row.reply, error));
        // rfind with position 0 finds the text only at the very start, so this is a prefix check
        // that leaves the details open.
        EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
    }
}

}  // namespace
