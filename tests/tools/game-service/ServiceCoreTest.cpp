/*
 * Drives the request logic of the service directly, without a network: a method, a path, an
 * Authorization header and a body go into Handle, and a status with a JSON body comes out. The
 * fixture logs in first to get a key, and the helpers put that key into the header of later calls.
 * Time comes from a test clock that the tests move forward, which makes energy recovery, daily
 * rewards and seasons repeatable. A core reads its configuration when it is built, so a changed
 * rule or a simulated restart needs Reopen. Refusals are mostly checked twice, by the code in the
 * reply and by reading the profile again to see that nothing changed.
 */
#include "tools/game-service/ServiceCore.h"

#include "tests/support/service/ServiceTestSupport.h"

#include "tests/support/EngineFixture.h"
#include "tests/support/Fuzz.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <random>

using namespace gameservice;
using nlohmann::json;

namespace {

// Each test gets its own folder and database, so account numbers and leaderboard places start
// afresh.
class ServiceCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testsupport::MakeTempDir("service-core");
        config_ = servicetest::TestConfig(folder_, clock_);
        Reopen();
    }

    // A fresh service over the same database file, as after a restart.
    void Reopen() {
        // The assignment destroys the old core before Open is called on the new one. What the new
        // core knows about earlier accounts must therefore come from the database file.
        core_ = std::make_unique<ServiceCore>(config_);
        std::string error;
        ASSERT_TRUE(core_->Open(error)) << error;
    }

    // Expects HTTP 200 even for refused operations, since those report their code inside the body.
    // Replies for unknown paths have to be read without it.
    json Parse(const ServiceReply& reply) {
        EXPECT_EQ(200, reply.httpStatus);
        return json::parse(reply.body);
    }

    json Call(const std::string& method, const std::string& path, const std::string& key,
              const std::string& body = "") {
        // An empty key sends an empty header, not a bare "Bearer ", which is a different case for
        // the key check.
        return Parse(core_->Handle(method, path, key.empty() ? "" : "Bearer " + key, body));
    }
    // Dumps a JSON value, so it cannot send malformed text. Tests that need broken bodies use Call
    // or Handle.
    json Post(const std::string& path, const std::string& key, const json& body) {
        return Call("POST", path, key, body.dump());
    }
    json Get(const std::string& path, const std::string& key) { return Call("GET", path, key); }

    json Login(const std::string& openId) {
        // The encoded payload is sent as a bare JSON string, the form that the login expects.
        return Call("POST", "/Login", "", json(servicetest::EncodePayload(openId, config_.login)).dump());
    }
    std::string LoginKey(const std::string& openId) {
        // The login creates the account if the open id is new, so this also serves as setup for a
        // test that needs one.
        const json reply = Login(openId);
        EXPECT_EQ(200, reply["code"]) << reply.dump();
        return reply.value("key", "");
    }

    servicetest::TestClock clock_;
    std::string folder_;
    ServiceConfig config_;
    std::unique_ptr<ServiceCore> core_;
};

TEST_F(ServiceCoreTest, LoginCreatesAnAccountWithTheWholeProfileAndAStableKey) {
    const json first = Login("open-1");
    ASSERT_EQ(200, first["code"]) << first.dump();
    EXPECT_FALSE(first.contains("message"));
    const std::string key = first["key"];
    // 64 characters is the whole length of a key. The test for the bearer header relies on exact
    // matching when it makes the key longer or shorter.
    EXPECT_EQ(64u, key.size());
    for (const char* field :
         {"coins", "energy", "currentServerTimeUtc", "nextEnergyRecoveryTimeUtc", "isNewSeason",
          "dailyRewardAvailable", "dailyRewardCoins", "activeItemInventory", "passiveItemInventory", "itemInventory",
          "username", "characterWeaponConfigs", "rankName", "rankStars", "seasonId", "seasonName",
          "originalRankName", "newRankName", "originalRankStars", "newRankStars", "currentAvatarId",
          "unlockedAvatarIds", "signInDays", "consecutiveSignInDays", "winStreak", "totalWins", "totalLosses",
          "playerSetting", "WinRate", "DailyWins", "DailyLosses"}) {
        EXPECT_TRUE(first.contains(field)) << field;
    }
    EXPECT_EQ(30, first["energy"]);
    // The first login already counts as the first day, so 100 coins to start with and 50 as a
    // reward make 150.
    EXPECT_EQ(100 + 50, first["coins"]);   // start coins plus the first day's reward
    EXPECT_TRUE(first["dailyRewardAvailable"].get<bool>());
    EXPECT_EQ(50, first["dailyRewardCoins"]);
    EXPECT_EQ("00010001", first["rankName"]);
    // The season number is the year followed by the month, 2025 and 07, which matches the clock's
    // date.
    EXPECT_EQ(202507, first["seasonId"]);
    EXPECT_EQ("avatar_001", first["currentAvatarId"]);
    EXPECT_EQ(json::array({"avatar_001"}), first["unlockedAvatarIds"]);
    EXPECT_EQ(1, first["playerSetting"]["mapStyle"]);
    EXPECT_EQ("2025-07-01T09:50:00Z", first["currentServerTimeUtc"]);
    // The default name ends in a number counted up from 10001 as accounts are created.
    EXPECT_EQ("玩家10001", first["username"]);
    EXPECT_FALSE(first.contains("notice"));

    // The second login happens at the same clock time. It must find the same account and key, but
    // must not pay the reward again.
    const json again = Login("open-1");
    EXPECT_EQ(key, again["key"]);
    EXPECT_EQ(first["username"], again["username"]);
    EXPECT_FALSE(again["dailyRewardAvailable"].get<bool>());   // once a day
    EXPECT_NE(key, LoginKey("open-2"));
}

TEST_F(ServiceCoreTest, RefusesBadLoginBodiesWithoutSayingWhichCheckFailed) {
    // An object with a payload field is the wrong shape of body, so it gets 400 and not the 401 of
    // a payload that fails its checks.
    const json notString = Call("POST", "/Login", "", R"({"payload":"x"})");
    EXPECT_EQ(400, notString["code"]);
    LoginSecrets wrong = config_.login;
    // One flipped bit in the pass phrase gives other keys, so the MAC of this payload cannot
    // match.
    wrong.passphrase[5] ^= 1;
    const std::string badMac = servicetest::EncodePayload("open-1", wrong);
    const json refused = Call("POST", "/Login", "", json(badMac).dump());
    EXPECT_EQ(401, refused["code"]);
    EXPECT_EQ("Invalid login payload.", refused["message"]);
    EXPECT_FALSE(refused.contains("key"));
    // 64 letters decode to 48 bytes, exactly the room for a 16-byte IV and a 32-byte MAC with no
    // cipher text between them.
    const json shortOne = Call("POST", "/Login", "", json(std::string(64, 'A')).dump());
    // The whole replies are compared: if the text differed, a caller could tell a short payload
    // from a wrong MAC.
    EXPECT_EQ(refused, shortOne);
}

TEST_F(ServiceCoreTest, EveryOtherPathNeedsTheBearerKey) {
    const std::string key = LoginKey("open-1");
    std::string otherKey = key;
    // Changing one character keeps the length and form of the key, so only the comparison of its
    // content can refuse it.
    otherKey[0] = otherKey[0] == 'a' ? 'b' : 'a';
    // No header, a scheme without a key, a wrong key, a wrong scheme, a key that is too long and
    // one that is too short.
    const std::string headers[] = {"", "Bearer", "Bearer " + otherKey, "Basic " + key, "Bearer " + key + "00",
                                   "Bearer " + key.substr(1)};
    // The loop takes its paths from the route table, so a route added later is covered without a
    // change here.
    for (const Route& route : ServiceCore::Routes()) {
        const std::string path = route.path;
        if (path == "/Login" || path == "/Health") continue;
        for (const std::string& header : headers) {
            SCOPED_TRACE(path + " with \"" + header + "\"");
            // The body is valid JSON but lacks the fields that operations need. A 401 shows that
            // the key is checked before the body is judged.
            const ServiceReply reply = core_->Handle(route.method, path, header, "{}");
            EXPECT_EQ(200, reply.httpStatus);   // a business error, not an HTTP one
            const json j = json::parse(reply.body);
            EXPECT_EQ(401, j["code"]);
            EXPECT_EQ("Missing or invalid login key.", j["message"]);
        }
    }
    // The scheme's letter case does not matter; the key itself must match exactly.
    EXPECT_EQ(200, Parse(core_->Handle("GET", "/GetUpdateUserData", "bearer " + key, ""))["code"]);
}

TEST_F(ServiceCoreTest, ConsumeEnergyIsRefusedBeyondTheStoredEnergy) {
    const std::string key = LoginKey("open-1");
    EXPECT_EQ(25, Post("/ConsumeEnergy", key, {{"Amount", 5}})["currentEnergy"]);
    // After the first spend 25 are left: 26 is one too many and must take nothing, while exactly
    // 25 is allowed and leaves 0.
    const json tooMuch = Post("/ConsumeEnergy", key, {{"Amount", 26}});
    EXPECT_EQ(409, tooMuch["code"]);
    EXPECT_EQ("Not enough energy.", tooMuch["message"]);
    EXPECT_EQ(25, Get("/GetUpdateUserData", key)["energy"]);
    EXPECT_EQ(0, Post("/ConsumeEnergy", key, {{"Amount", 25}})["currentEnergy"]);
    EXPECT_EQ(409, Post("/ConsumeEnergy", key, {{"Amount", 1}})["code"]);
    // Zero, a negative number, text, a fraction, a missing field and an array. These are faults of
    // the request and give 400, unlike the 409 for too little energy.
    for (const json& bad : {json{{"Amount", 0}}, json{{"Amount", -3}}, json{{"Amount", "5"}}, json{{"Amount", 2.5}},
                            json::object(), json::array()}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_EQ(400, Post("/ConsumeEnergy", key, bad)["code"]);
    }
}

TEST_F(ServiceCoreTest, EnergyRecoversOverTimeAndGainsMayPassTheMaximum) {
    const std::string key = LoginKey("open-1");
    EXPECT_EQ(20, Post("/ConsumeEnergy", key, {{"Amount", 10}})["currentEnergy"]);
    const json afterSpend = Get("/GetUpdateUserData", key);
    // One point takes 300 seconds, so the next is due five minutes after 09:50.
    EXPECT_EQ("2025-07-01T09:55:00Z", afterSpend["nextEnergyRecoveryTimeUtc"]);
    // 910 seconds contain three whole steps of 300, so 20 becomes 23. The 10 seconds left over do
    // not yield a point.
    clock_.Advance(3 * 300 + 10);
    EXPECT_EQ(23, Get("/GetUpdateUserData", key)["energy"]);
    // A day would be worth 288 points, but recovery stops at the maximum of 30. The time of the
    // next point is then empty.
    clock_.Advance(24 * 3600);
    EXPECT_EQ(30, Get("/GetUpdateUserData", key)["energy"]);
    EXPECT_EQ("", Get("/GetUpdateUserData", key)["nextEnergyRecoveryTimeUtc"]);
    const json gained = Post("/GainEnergy", key, {{"Amount", 10}});
    EXPECT_EQ(200, gained["code"]);
    // A gain is added on top of the full 30. An hour later the 40 must still be there, neither
    // grown by recovery nor cut back to the maximum.
    EXPECT_EQ(40, gained["currentEnergy"]);
    clock_.Advance(3600);
    EXPECT_EQ(40, Get("/GetUpdateUserData", key)["energy"]);
}

TEST_F(ServiceCoreTest, GrantsTheDailyRewardOncePerDayAndCountsSignInDays) {
    const std::string key = LoginKey("open-1");
    EXPECT_FALSE(Get("/GetUpdateUserData", key)["dailyRewardAvailable"].get<bool>());
    // The clock moves from 09:50 to the same time on the next day, so the date changes once.
    clock_.Advance(24 * 3600);
    const json nextDay = Get("/GetUpdateUserData", key);   // a refresh past midnight counts too
    EXPECT_TRUE(nextDay["dailyRewardAvailable"].get<bool>());
    EXPECT_EQ(50, nextDay["dailyRewardCoins"]);
    // 150 coins after the first login and 50 for the second day.
    EXPECT_EQ(200, nextDay["coins"]);
    EXPECT_EQ(2, nextDay["signInDays"]);
    EXPECT_EQ(2, nextDay["consecutiveSignInDays"]);
    const json sameDay = Login("open-1");
    EXPECT_FALSE(sameDay["dailyRewardAvailable"].get<bool>());
    EXPECT_EQ(0, sameDay["dailyRewardCoins"]);
    EXPECT_EQ(200, sameDay["coins"]);
    // Three days later, two days have passed without a sign-in. The total goes from 2 to 3, while
    // the unbroken run starts again at 1.
    clock_.Advance(3 * 24 * 3600);
    const json afterGap = Login("open-1");
    EXPECT_EQ(3, afterGap["signInDays"]);
    EXPECT_EQ(1, afterGap["consecutiveSignInDays"]);
}

TEST_F(ServiceCoreTest, SeasonEndLowersTheRankAndIsReportedOnce) {
    const std::string key = LoginKey("open-1");
    // The rank must carry the current season, or the write is refused, as the end of this test
    // shows.
    const json rank = {{"seasonId", 202507}, {"rankName", "00030002"}, {"rankStars", 4}};
    ASSERT_EQ(200, Post("/UpdateRank", key, rank)["code"]);
    clock_.Advance(31 * 24 * 3600);   // into August
    const json settled = Login("open-1");
    EXPECT_TRUE(settled["isNewSeason"].get<bool>());
    EXPECT_EQ(202508, settled["seasonId"]);
    EXPECT_EQ("2025年8月赛季", settled["seasonName"]);
    EXPECT_EQ("00030002", settled["originalRankName"]);
    EXPECT_EQ(4, settled["originalRankStars"]);
    // In this case the first four digits fall from 3 to 2, the last four go back to 1, and the
    // stars are cleared.
    EXPECT_EQ("00020001", settled["newRankName"]);
    EXPECT_EQ(0, settled["newRankStars"]);
    EXPECT_EQ("00020001", settled["rankName"]);
    // The login above has already reported the new season, so the next read must not announce it
    // again.
    EXPECT_FALSE(Get("/GetUpdateUserData", key)["isNewSeason"].get<bool>());
    // A rank written for the old season is refused.
    const json stale = Post("/UpdateRank", key, {{"seasonId", 202507}, {"rankName", "00040001"}, {"rankStars", 1}});
    EXPECT_EQ(409, stale["code"]);
    EXPECT_EQ("00020001", Get("/GetUpdateUserData", key)["rankName"]);
}

TEST_F(ServiceCoreTest, TheStoreSurvivesARestart) {
    const std::string key = LoginKey("open-1");
    // Each write touches a different part of the account, so that a value which is held only in
    // memory would be missing after Reopen.
    ASSERT_EQ(200, Post("/UpdateCoins", key, {{"coins", 777}})["code"]);
    ASSERT_EQ(200, Post("/ConsumeEnergy", key, {{"Amount", 5}})["code"]);
    ASSERT_EQ(200, Post("/SetItemInventory", key, json::array({{{"name", "火尖枪"}, {"quantity", 2}}}))["code"]);
    ASSERT_EQ(200, Post("/SetNickName", key, {{"nickname", "  小明  "}})["code"]);
    ASSERT_EQ(200, Post("/RecordGameResult", key, {{"Key", key}, {"IsWin", true}})["code"]);

    Reopen();
    const json profile = Get("/GetUpdateUserData", key);   // the old key still works
    ASSERT_EQ(200, profile["code"]) << profile.dump();
    EXPECT_EQ(777, profile["coins"]);
    EXPECT_EQ(25, profile["energy"]);
    // The quantity was sent as the number 2 but comes back as text, which the comparison takes
    // into account.
    EXPECT_EQ(json::array({{{"name", "火尖枪"}, {"quantity", "2"}}}), profile["itemInventory"]);
    // The spaces around the name were removed when it was stored.
    EXPECT_EQ("小明", profile["username"]);
    EXPECT_EQ(1, profile["totalWins"]);
    // Logging in again after the restart must give the same key, not a new one.
    EXPECT_EQ(key, LoginKey("open-1"));
}

TEST_F(ServiceCoreTest, OperationsStoreWhatTheGameSendsAndAnswerWithTheFieldsItReads) {
    const std::string key = LoginKey("open-1");
    EXPECT_EQ(json::array({"p1", "p2"}),
              Post("/SetActiveItemInventory", key, json::array({"p1", "p2"}))["activeItemInventory"]);
    EXPECT_EQ(json::array({"q1"}), Post("/SetPassiveItemInventory", key, json::array({"q1"}))["passiveItemInventory"]);
    const json configs = json::array({{{"characterId", "hero_1"}, {"weaponId", "火尖枪"}}});
    const json setWeapons = Post("/SetCharacterWeaponConfigs", key, configs);
    EXPECT_EQ("2025-07-01T09:50:00Z", setWeapons["currentServerTimeUtc"]);
    EXPECT_EQ(1234, Post("/UpdateCoins", key, {{"coins", 1234}})["coins"]);
    EXPECT_EQ(json::array({"avatar_001", "avatar_003"}),
              Post("/UnlockAvatar", key, {{"avatarId", "avatar_003"}})["unlockedAvatarIds"]);
    EXPECT_EQ(json::array({"avatar_001", "avatar_003"}), Get("/GetUnlockedAvatars", key)["unlockedAvatarIds"]);
    const json none = json::array();
    // This avatar is neither unlocked nor in the list that is sent along, so the choice conflicts
    // with the account.
    EXPECT_EQ(409, Post("/SetCurrentAvatar", key, {{"avatarId", "avatar_009"}, {"unlockedAvatarIds", none}})["code"]);
    const json avatar = Post("/SetCurrentAvatar", key, {{"avatarId", "avatar_003"}, {"unlockedAvatarIds", none}});
    EXPECT_EQ("avatar_003", avatar["currentAvatarId"]);
    // An empty list takes none away.
    EXPECT_EQ(json::array({"avatar_001", "avatar_003"}), avatar["unlockedAvatarIds"]);
    // Here the list offers the chosen avatar itself, and that is enough for it to be accepted
    // although it was not unlocked before.
    const json offered = {{"avatarId", "avatar_004"}, {"unlockedAvatarIds", json::array({"avatar_004"})}};
    EXPECT_EQ(200, Post("/SetCurrentAvatar", key, offered)["code"]);
    const json rank = Post("/UpdateRank", key, {{"seasonId", 202507}, {"rankName", "00020003"}, {"rankStars", 2}});
    EXPECT_EQ("00020003", rank["rankName"]);
    EXPECT_EQ(2, rank["rankStars"]);
    const json heartbeat = Call("POST", "/Heartbeat", key, "");
    EXPECT_EQ(200, heartbeat["code"]);
    EXPECT_EQ("2025-07-01T09:50:00Z", heartbeat["currentServerTimeUtc"]);

    // The replies above could merely repeat the input, so the profile is read to show that the
    // values were stored.
    const json profile = Get("/GetUpdateUserData", key);
    EXPECT_EQ(json::array({"p1", "p2"}), profile["activeItemInventory"]);
    EXPECT_EQ(json::array({"q1"}), profile["passiveItemInventory"]);
    EXPECT_EQ(configs, profile["characterWeaponConfigs"]);
    EXPECT_EQ(1234, profile["coins"]);
    EXPECT_EQ("avatar_004", profile["currentAvatarId"]);
    EXPECT_EQ("00020003", profile["rankName"]);

    struct Bad {
        const char* path;
        json body;
    };
    // One malformed value per row: negative or fractionless but too large numbers, blank, overlong
    // or control-character text, wrong shapes and absent fields. 3,000,000,000, for instance, is
    // above 2,147,483,647, the largest signed 32-bit number.
    const Bad bad[] = {
        {"/SetItemInventory", json::array({{{"name", "x"}, {"quantity", -1}}})},
        {"/SetItemInventory", json::array({{{"name", ""}, {"quantity", 1}}})},
        {"/SetItemInventory", json{{"name", "x"}}},
        {"/SetCharacterWeaponConfigs", json::array({{{"characterId", "hero_1"}}})},
        {"/SetActiveItemInventory", json::array({1, 2})},
        {"/UpdateCoins", json{{"coins", -5}}},
        {"/UpdateCoins", json{{"coins", 3000000000LL}}},
        {"/UnlockAvatar", json{{"avatarId", "bad\u0001id"}}},
        {"/UpdateRank", json{{"seasonId", 202507}, {"rankName", "12345"}, {"rankStars", 1}}},
        {"/UpdateRank", json{{"seasonId", 202507}, {"rankName", "00010001"}, {"rankStars", -1}}},
        {"/SetNickName", json{{"nickname", "   "}}},
        {"/SetNickName", json{{"nickname", std::string(40, 'n')}}},
        {"/RecordGameResult", json{{"Key", key}}},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(std::string(b.path) + " " + b.body.dump());
        EXPECT_EQ(400, Post(b.path, key, b.body)["code"]);
    }
    // Post could not send this text, because it dumps valid JSON.
    EXPECT_EQ(400, Call("POST", "/UpdateCoins", key, "{not json")["code"]);
    EXPECT_EQ(1234, Get("/GetUpdateUserData", key)["coins"]);   // refused writes changed nothing
}

TEST_F(ServiceCoreTest, RecordsMatchResultsWithStreaksAndTodaysCounts) {
    const std::string key = LoginKey("open-1");
    Post("/RecordGameResult", key, {{"Key", key}, {"IsWin", true}});
    Post("/RecordGameResult", key, {{"Key", key}, {"IsWin", true}});
    const json loss = Post("/RecordGameResult", key, {{"Key", key}, {"IsWin", false}});
    // The loss ends a run of two wins, and the next win must count from 1 again.
    EXPECT_EQ(0, loss["winStreak"]);
    EXPECT_EQ(2, loss["totalWins"]);
    EXPECT_EQ(1, loss["totalLosses"]);
    // Two wins in three games are 66.67 percent. After a third win, three in four are 75.00
    // percent.
    EXPECT_EQ("66.67%", loss["WinRate"]);
    EXPECT_EQ(2, loss["DailyWins"]);
    EXPECT_EQ(1, loss["DailyLosses"]);
    const json win = Post("/RecordGameResult", key, {{"Key", key}, {"IsWin", true}});
    EXPECT_EQ(1, win["winStreak"]);
    clock_.Advance(24 * 3600);
    const json tomorrow = Get("/GetUpdateUserData", key);
    // The counts for the day start again at 0 on the next date, while the totals stay.
    EXPECT_EQ(0, tomorrow["DailyWins"]);
    EXPECT_EQ(3, tomorrow["totalWins"]);
    EXPECT_EQ("75.00%", tomorrow["WinRate"]);
    // The body's key must be the bearer key.
    EXPECT_EQ(401, Post("/RecordGameResult", key, {{"Key", "someone-else"}, {"IsWin", true}})["code"]);
    EXPECT_EQ(3, Get("/GetUpdateUserData", key)["totalWins"]);
}

TEST_F(ServiceCoreTest, LeaderboardOrdersByRankThenStarsAndShowsTheOwnPlace) {
    const std::string a = LoginKey("open-a");
    const std::string b = LoginKey("open-b");
    const std::string c = LoginKey("open-c");
    Post("/UpdateRank", a, {{"seasonId", 202507}, {"rankName", "00020001"}, {"rankStars", 1}});
    // Both accounts hold the same rank, so the stars decide: 3 comes before 1. The third account
    // keeps the lower starting rank and ends up last, although it is the one that asks.
    Post("/UpdateRank", b, {{"seasonId", 202507}, {"rankName", "00020001"}, {"rankStars", 3}});
    Post("/SetNickName", b, {{"nickname", "B"}});
    const json board = Get("/GetLeaderboard", c);
    ASSERT_EQ(200, board["code"]) << board.dump();
    ASSERT_EQ(3u, board["topPlayers"].size());
    EXPECT_EQ(1, board["topPlayers"][0]["rank"]);
    EXPECT_EQ("B", board["topPlayers"][0]["nickname"]);
    EXPECT_EQ(3, board["topPlayers"][0]["rankStars"]);
    // Without a nickname of its own, the first account is listed under its default name.
    EXPECT_EQ("玩家10001", board["topPlayers"][1]["username"]);
    EXPECT_EQ("avatar_001", board["topPlayers"][1]["currentAvatarId"]);
    EXPECT_EQ(3, board["myRank"]);
    EXPECT_EQ("玩家10003", board["myUsername"]);
    EXPECT_EQ("00010001", board["myRankName"]);
    for (const char* field : {"nickname", "myRankStars", "myCurrentAvatarId"}) {
        EXPECT_TRUE(board.contains(field)) << field;
    }

    // The new size takes effect only in a core built after the change. With two places, the third
    // account falls off the list.
    config_.rules.leaderboardSize = 2;
    Reopen();
    const json small = Get("/GetLeaderboard", c);
    EXPECT_EQ(2u, small["topPlayers"].size());
    EXPECT_EQ(0, small["myRank"]);   // not on the board
}

TEST_F(ServiceCoreTest, AnswersHealthAndUnknownPaths) {
    const json health = Parse(core_->Handle("GET", "/Health", "", ""));
    EXPECT_EQ(200, health["code"]);
    // The path exists for POST only, so GET counts as unknown. This gets a real HTTP 404, which is
    // why the reply does not go through Parse.
    const ServiceReply unknown = core_->Handle("GET", "/Login", "", "");
    EXPECT_EQ(404, unknown.httpStatus);
    EXPECT_EQ(404, json::parse(unknown.body)["code"]);
}

TEST_F(ServiceCoreTest, SendsTheLoginNoticeWhenOneIsSet) {
    config_.loginNotice = "今晚维护";
    // The core has to be rebuilt to see the notice. With the default configuration the login reply
    // has no such field at all.
    Reopen();
    EXPECT_EQ("今晚维护", Login("open-1")["notice"]);
}

}  // namespace

namespace {

// A depth of 2 gives `[[]]`, which is well-formed JSON, so a refusal cannot be blamed on the
// syntax.
std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST_F(ServiceCoreTest, DeeplyNestedBodiesAreRefusedAsBadRequests) {
    const std::string key = LoginKey("open-deep");
    // A known balance that shows at the end whether a refused body changed anything.
    ASSERT_EQ(200, Post("/UpdateCoins", key, {{"coins", 55}})["code"]);
    struct Row {
        const char* name;
        const char* path;
        std::string key;
        std::string body;
    };
    // The rows cover both the login, which has no key to check, and operations with a valid key.
    // The last one puts 50 levels inside an array and an object, so depth has to be counted across
    // both kinds of brackets.
    const Row rows[] = {
        {"a login of 100,000 nested arrays", "/Login", "", Nested(100000)},
        {"a login string inside nesting", "/Login", "", std::string(40, '[') + "\"x\"" + std::string(40, ']')},
        {"an authorised write", "/UpdateCoins", key, Nested(100000)},
        {"nesting inside an object", "/SetItemInventory", key, R"([{"name":"x","quantity":)" + Nested(50) + "}]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const json reply = Call("POST", row.path, row.key, row.body);
        EXPECT_EQ(400, reply["code"]);
        EXPECT_EQ("The request body is nested too deeply.", reply["message"]);
    }
    // Up to the limit a body is read as usual.
    EXPECT_EQ(400, Call("POST", "/UpdateCoins", key, Nested(32))["code"]);
    EXPECT_EQ(55, Get("/GetUpdateUserData", key)["coins"]);
    EXPECT_EQ(200, Get("/Health", "")["code"]);
}

// Damaged copies of every request the game sends: each gets an envelope, and each refused one
// leaves the account as it was.
TEST_F(ServiceCoreTest, RandomlyDamagedRequestsGetAnEnvelopeAndRefusedOnesChangeNothing) {
    // The samples below are valid requests for this account, so a change that keeps one valid can
    // really be carried out.
    const std::string key = LoginKey("open-fuzz");
    const std::string payload = json(servicetest::EncodePayload("open-fuzz", config_.login)).dump();
    struct Sample {
        const char* path;
        std::string body;
    };
    const Sample samples[] = {
        {"/Login", payload},
        {"/UpdateCoins", R"({"coins":1234})"},
        {"/SetItemInventory", R"([{"name":"火尖枪","quantity":2},{"name":"x","quantity":1}])"},
        {"/SetCharacterWeaponConfigs", R"([{"characterId":"hero_1","weaponId":"火尖枪"}])"},
        {"/SetNickName", R"({"nickname":"小明"})"},
        {"/ConsumeEnergy", R"({"Amount":5})"},
        {"/UpdateRank", R"({"seasonId":202507,"rankName":"00020003","rankStars":2})"},
        {"/SetCurrentAvatar", R"({"avatarId":"avatar_001","unlockedAvatarIds":["avatar_001"]})"},
        {"/RecordGameResult", R"({"Key":")" + key + R"(","IsWin":true})"},
    };
    // Takes the profile as text for comparison. The server time is left out because it is not part
    // of the account.
    const auto profile = [&] {
        json p = Get("/GetUpdateUserData", key);
        p.erase("currentServerTimeUtc");
        return p.dump();
    };
    std::string before = profile();
    // The fixed seed starts the same sequence on every run, so a case number in a failure can be
    // found again.
    std::mt19937 random(62202);
    constexpr int CASES_PER_PATH = 250;
    for (const Sample& sample : samples) {
        for (int i = 0; i < CASES_PER_PATH; ++i) {
            const std::string damaged = fuzz::Mutate(sample.body, random);
            // Goes to Handle directly, because the damaged text may no longer be JSON.
            const ServiceReply reply = core_->Handle("POST", sample.path, "Bearer " + key, damaged);
            ASSERT_EQ(200, reply.httpStatus) << sample.path << " case " << i;
            // A broken reply gives a discarded value here and fails the next assertion together
            // with its path and case number, where an exception would lose both.
            const json envelope = json::parse(reply.body, nullptr, false);
            ASSERT_TRUE(envelope.is_object()) << sample.path << " case " << i;
            ASSERT_TRUE(envelope["code"].is_number_integer()) << sample.path << " case " << i;
            // Some damaged bodies are still valid requests and may change the account, so the
            // profile after them becomes the new state to compare with.
            if (envelope["code"] == 200) {
                before = profile();
                continue;
            }
            EXPECT_FALSE(envelope.value("message", "").empty());
            // An assertion and not an expectation: after one unwanted change, the comparisons that
            // follow would all fail for the same reason.
            ASSERT_EQ(profile(), before) << sample.path << " case " << i << ": " << damaged.substr(0, 200);
        }
    }
}

}  // namespace
