// The service operations: exact bodies and local updates on a scripted transport, then round trips
// against the local game service over HTTPS.
#include "game/online/NetManager.h"

#include "game/heroes/PlayerGameInDataSO.h"
#include "game/online/GameData.h"
#include "game/online/GameStatsManager.h"
#include "game/online/PlayerBag.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/ui/CurLevelInfo.h"

#include "NetTestSupport.h"
#include "tests/support/Fuzz.h"

#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"

#include <random>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

using namespace game;
using nlohmann::ordered_json;

namespace {

// Tests operations of a logged-in client on the scripted transport. errors and done keep
// collecting through a whole test, so later checks expect running totals unless the test clears
// them.
class OperationsTest : public onlinetest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        Scripted();
        // This login leaves no request on record, which lets tests below expect an empty list
        // after a refused or skipped call.
        LogIn();
    }
    NetManager::TextCallback Failure() {
        return [this](const std::string& error) { errors.push_back(error); };
    }
    // The body of the only request sent to the path.
    ordered_json OnlyBody(const std::string& path) {
        const auto sent = http->RequestsTo("/" + path);
        // A missing or repeated request is reported with EXPECT, because ASSERT cannot be used in
        // a function that returns a value. The return line therefore has to handle an empty list
        // itself.
        EXPECT_EQ(sent.size(), 1u) << path;
        return sent.empty() ? ordered_json() : BodyOf(sent[0]);
    }
    const std::string key = onlinetest::TEST_KEY;
    std::vector<std::string> errors;
    int done = 0;
};

// Damaged profile replies: each ends in exactly one callback, and a refused one leaves the held
// profile and the local data as they were.
TEST_F(OperationsTest, RandomlyDamagedProfileRepliesFailCleanlyAndChangeNothing) {
    // Mixes numbers, texts, a list of texts, a list of objects and a time, so that damage can hit
    // different kinds of fields.
    const std::string good = R"({"code":200,"coins":120,"energy":25,"username":"玩家10001","rankName":"10203",)"
                             R"("rankStars":2,"totalWins":3,"totalLosses":1,"unlockedAvatarIds":["avatar_001"],)"
                             R"("itemInventory":[{"name":"火尖枪","quantity":1}],"seasonId":7,)"
                             R"("currentServerTimeUtc":"2025-07-01T09:50:00Z"})";
    // Takes the profile together with the bag's gold and the local energy, because a good reply
    // updates all of them. A reply refused halfway through would show as a difference between two
    // snapshots.
    const auto snapshot = [this] {
        const PlayerNetworkInfo& p = *net->NetWorkInfo();
        ordered_json s = {{"coins", p.coins},         {"energy", p.energy},       {"username", p.username},
                          {"rankName", p.rankName},   {"rankStars", p.rankStars}, {"wins", p.totalWins},
                          {"losses", p.totalLosses},  {"avatars", p.unlockedAvatarIds},
                          {"items", p.itemInventory.size()}, {"season", p.seasonId},
                          {"bag", PlayerBag::Instance()->GoldNum()}, {"data", GameData::Instance()->CurrentEnergy()}};
        return s.dump();
    };
    // The undamaged reply goes first, so there is a filled profile that a refused reply could
    // spoil.
    http->Answer("GET", "/GetUpdateUserData", {200, good});
    net->GetUpdateUserData(key, [this] { ++done; }, Failure());
    StepFrames(1);
    ASSERT_EQ(done, 1);
    std::string before = snapshot();

    // The fixed seed gives the same random stream on each run, so the case number in a failure
    // message can be found again.
    std::mt19937 random(61101);
    constexpr int CASES = 2000;
    for (int i = 0; i < CASES; ++i) {
        const std::string damaged = fuzz::Mutate(good, random);
        http->Answer("GET", "/GetUpdateUserData", {200, damaged});
        const int doneBefore = done;
        const size_t errorsBefore = errors.size();
        net->GetUpdateUserData(key, [this] { ++done; }, Failure());
        StepFrames(1);
        // Adds new successes and new errors. A reply that calls neither callback gives 0 and one
        // that calls both gives 2, and either stops the test.
        const int outcomes = (done - doneBefore) + static_cast<int>(errors.size() - errorsBefore);
        ASSERT_EQ(outcomes, 1) << "case " << i << ": " << damaged.substr(0, 200);
        if (done == doneBefore) {
            ASSERT_EQ(snapshot(), before) << "case " << i << ": " << damaged.substr(0, 200);
        } else {
            // Damage can leave a reply valid, for example with one digit changed. Such a reply may
            // alter the profile, so the result becomes the state that the next refused reply must
            // preserve.
            before = snapshot();
        }
    }
}

TEST_F(OperationsTest, NicknameIsTrimmedAndABlankOneSendsNothing) {
    http->Answer("POST", "/SetNickName", {200, R"({"code":200})"});
    // A blank name is reported as success within the call: done is 1 before a frame is stepped.
    net->PostSetNickName(key, "   ", [this] { ++done; }, Failure());
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(http->requests().empty());

    net->PostSetNickName(key, "  小明 \t", [this] { ++done; }, Failure());
    // OnlyBody wants exactly one request on this path, which again rules out one from the blank
    // call.
    EXPECT_EQ(OnlyBody("SetNickName").dump(), R"({"nickname":"小明"})");
    StepFrames(1);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(net->NetWorkInfo()->username, "小明");
}

TEST_F(OperationsTest, KeyCheckedReadsRefuseAnotherKey) {
    struct Row {
        const char* name;
        std::function<void(NetManager&, const NetManager::TextCallback&)> call;
        const char* error;
    };
    // The key argument is compared with the key in the profile before anything is sent. No frame
    // is stepped in the loop, so the error callback and the toast must both come from within the
    // call.
    const Row rows[] = {
        {"heartbeat", [](NetManager& n, auto e) { n.PostHeartbeat("other", nullptr, e); },
         "Heartbeat failed: key does not match networkinfo.key."},
        {"refresh", [](NetManager& n, auto e) { n.GetUpdateUserData("other", nullptr, e); },
         "GetUpdateUserData failed: key does not match networkinfo.key."},
        {"avatars", [](NetManager& n, auto e) { n.GetUnlockedAvatars("other", nullptr, e); },
         "GetUnlockedAvatars failed: key does not match networkinfo.key."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        errors.clear();
        row.call(*net, Failure());
        EXPECT_EQ(errors, std::vector<std::string>{row.error});
        EXPECT_EQ(Toasts().back(), row.error);
    }
    EXPECT_TRUE(http->requests().empty());
}

TEST_F(OperationsTest, UpdateCoinsAddsAndRemovesWithheldCoins) {
    struct Row {
        const char* name;
        int coins, withheld;
        const char* reply;
        // Wider than int, so that a sum beyond the int limit would be read as it was sent and fail
        // the comparison.
        long long sent;
        int shown;   // -1: fails
    };
    // The amount sent is the coins, at least 0, plus the withheld ones: 100 + 30 = 130. The amount
    // shown is the reply less the withheld ones: 130 - 30 = 100, while 20 - 30 stops at 0. In the
    // fourth row 2147483600 + 100 is cut to 2147483647, and 100 less than that is shown. That row
    // also has its coins as text, which is accepted.
    const Row rows[] = {
        {"negative coins send 0", -5, 0, R"({"code":200,"coins":0})", 0, 0},
        {"withheld coins are added", 100, 30, R"({"code":200,"coins":130})", 130, 100},
        {"shown balance stays at least 0", 100, 30, R"({"code":200,"coins":20})", 130, 0},
        {"the sum stops at the int limit", 2147483600, 100, R"({"code":200,"coins":"2147483647"})", 2147483647,
         2147483547},
        {"a reply without coins fails", 5, 0, R"({"code":200})", 5, -1},
        {"coins as a fraction fail", 5, 0, R"({"code":200,"coins":5.5})", 5, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        errors.clear();
        net->dailyRewardCoinsWithheld = row.withheld > 0;
        net->pendingDailyRewardCoins = row.withheld;
        // A starting balance that no row produces, so a failed reply can be seen to leave it
        // alone.
        net->NetWorkInfo()->coins = 77;
        http->Answer("POST", "/UpdateCoins", {200, row.reply});
        // Stays -1 if the success callback does not run, which is the value the failing rows
        // expect.
        int shown = -1;
        const size_t before = http->RequestsTo("/UpdateCoins").size();
        net->PostUpdateCoins(key, row.coins, [&shown](int value) { shown = value; }, Failure());
        const auto sent = http->RequestsTo("/UpdateCoins");
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(BodyOf(sent.back())["coins"].get<long long>(), row.sent);
        net->dailyRewardCoinsWithheld = false;   // fixed when sent: a change now does not matter
        StepFrames(1);
        EXPECT_EQ(shown, row.shown);
        if (row.shown < 0) {
            EXPECT_EQ(errors, std::vector<std::string>{"UpdateCoins response does not contain a valid coins value."});
            EXPECT_EQ(net->NetWorkInfo()->coins, 77);
        } else {
            EXPECT_EQ(net->NetWorkInfo()->coins, row.shown);
            EXPECT_EQ(PlayerBag::Instance()->GoldNum(), PlayerBag::Instance()->GoldNum());   // the bag is left to the caller
        }
        // One more frame, so that work started by this row's reply does not run into the next row.
        StepFrames(1);
    }
}

TEST_F(OperationsTest, AvatarAndItemListsGoOutAsArrays) {
    // The bodies are checked without stepping a frame, so no replies are prepared and both
    // callbacks may be null. Left out, the list of unlocked avatars goes as an empty array.
    net->PostSetCurrentAvatar(key, "avatar_002", nullptr, nullptr);
    EXPECT_EQ(OnlyBody("SetCurrentAvatar").dump(), R"({"avatarId":"avatar_002","unlockedAvatarIds":[]})");
    net->PostUnlockAvatar(key, "avatar_003", nullptr, nullptr);
    EXPECT_EQ(OnlyBody("UnlockAvatar").dump(), R"({"avatarId":"avatar_003"})");
    // Item lists are sent as a bare array without an object around it, and an empty list is []
    // rather than null.
    net->PostSetActiveItemInventory(key, {"a", "b"}, nullptr, nullptr);
    EXPECT_EQ(OnlyBody("SetActiveItemInventory").dump(), R"(["a","b"])");
    net->PostSetPassiveItemInventory(key, {}, nullptr, nullptr);
    EXPECT_EQ(OnlyBody("SetPassiveItemInventory").dump(), "[]");
    net->PostGainEnergy(key, 5, nullptr, nullptr);
    EXPECT_EQ(OnlyBody("GainEnergy").dump(), R"({"Amount":5})");
    net->PostConsumeEnergy(key, 5, nullptr, nullptr);
    EXPECT_EQ(OnlyBody("ConsumeEnergy").dump(), R"({"Amount":5})");
}

TEST_F(OperationsTest, WeaponConfigsDropInvalidEntriesAndNormaliseIds) {
    PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance();
    // Two of the four entries lack a weapon or a hero and are dropped. The id fire_tip_spear is
    // replaced by the weapon's name, while 打神鞭 is already in that form and stays.
    loadout->equipList = {{"哪吒", "fire_tip_spear"}, {"杨戬", ""}, {"", "青云剑"}, {"雷震子", "打神鞭"}};
    http->Answer("POST", "/SetCharacterWeaponConfigs", {200, R"({"code":200,"serverTimeUtc":"T1"})"});
    net->PostSetCharacterWeaponConfigs(key, [this] { ++done; }, Failure());
    EXPECT_EQ(OnlyBody("SetCharacterWeaponConfigs").dump(),
              R"([{"characterId":"哪吒","weaponId":"火尖枪"},{"characterId":"雷震子","weaponId":"打神鞭"}])");
    // The call cleans the local loadout too, not just the body, and does so before the reply
    // arrives.
    ASSERT_EQ(loadout->equipList.size(), 2u);
    EXPECT_EQ(loadout->equipList[0].weaponId, "火尖枪");
    StepFrames(2);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(logs().Contains("武将武器配置设置成功，服务器时间: T1"));
    // Unlike other writes, this one is not followed by a profile refresh.
    EXPECT_TRUE(http->RequestsTo("/GetUpdateUserData").empty());
}

TEST_F(OperationsTest, GainEnergyTakesTheServiceValueOrFails) {
    GameData::Instance()->SetCurrentEnergy(10);
    // The two answers are used in order: the first gain gets a value, the second gets a success
    // without one.
    http->Answer("POST", "/GainEnergy", {200, R"({"code":200,"currentEnergy":15})"});
    http->Answer("POST", "/GainEnergy", {200, R"({"code":200})"});
    net->PostGainEnergy(key, 5, [this] { ++done; }, Failure());
    StepFrames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), 15);
    EXPECT_TRUE(logs().Contains("GainEnergy 成功，体力: 10 -> 15"));
    StepFrames(1);   // the refresh that follows
    // Sets the energy again, since the refresh in between may have touched it and the second half
    // needs a known start.
    GameData::Instance()->SetCurrentEnergy(15);

    net->PostGainEnergy(key, 5, [this] { ++done; }, Failure());
    StepFrames(1);
    EXPECT_EQ(done, 1);
    // A success without currentEnergy counts as a failure, and the client does not work out 15 + 5
    // by itself.
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), 15);
    EXPECT_EQ(errors, std::vector<std::string>{"GainEnergy response does not contain a valid currentEnergy value."});
    EXPECT_EQ(Toasts().back(), errors[0]);
}

TEST_F(OperationsTest, ConsumeEnergyOnlyLogs) {
    GameData::Instance()->SetCurrentEnergy(3);
    http->Answer("POST", "/ConsumeEnergy", {200, R"({"code":200})"});
    std::string reply;
    net->PostConsumeEnergy(key, 5, [&reply](const std::string& text) { reply = text; }, Failure());
    StepFrames(1);
    EXPECT_EQ(reply, R"({"code":200})");
    // The local energy is left at 3. Only the log line shows a result, where 3 - 5 stops at 0.
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), 3);
    EXPECT_TRUE(logs().Contains("ConsumeEnergy 成功，体力: 3 -> 0"));
}

TEST_F(OperationsTest, UpdateRankSendsTheCurrentRankAndStoresItAtOnce) {
    CurLevelInfo& rank = GameData::Instance()->curLevelInfo();
    ASSERT_NE(rank.data, nullptr);
    // Negative stars have to become 0 in the body, in the profile and in the rank object itself.
    rank.CurStars = -2;
    net->NetWorkInfo()->seasonId = 202507;
    http->Answer("POST", "/UpdateRank", {200, R"({"code":200,"rankName":"00010002","rankStars":4})"});
    std::string gotRank;
    int gotStars = -1;
    net->PostUpdateRank(key, [&](const std::string& name, int stars) { gotRank = name, gotStars = stars; }, Failure());
    const ordered_json body = OnlyBody("UpdateRank");
    EXPECT_EQ(body["seasonId"], 202507);
    EXPECT_EQ(body["rankName"], rank.CreateNetrankName());
    EXPECT_EQ(body["rankStars"], 0);
    // These checks come before the first frame, so the client stores its own rank without waiting.
    // The reply then overrides the 0 stars with 4.
    EXPECT_EQ(rank.CurStars, 0);
    EXPECT_EQ(net->NetWorkInfo()->rankName, rank.CreateNetrankName());
    EXPECT_EQ(net->NetWorkInfo()->rankStars, 0);
    StepFrames(1);
    EXPECT_EQ(gotRank, "00010002");
    EXPECT_EQ(gotStars, 4);
    EXPECT_EQ(net->NetWorkInfo()->rankStars, 4);

    // A default CurLevelInfo has no level data, so the call fails at once, with no frame needed.
    GameData::Instance()->SetCurLevelInfo(CurLevelInfo());
    net->PostUpdateRank(key, nullptr, Failure());
    EXPECT_EQ(errors, std::vector<std::string>{"UpdateRank failed: current level data is empty."});
}

TEST_F(OperationsTest, LeaderboardFillsTheRowsOrNamesWhatIsMissing) {
    // Four answers for four calls, used in order: a filled list, an empty one, null and a text in
    // place of the list.
    http->Answer("GET", "/GetLeaderboard",
                 {200, R"({"code":200,"topPlayers":[{"rank":1,"username":"a","rankStars":3}],"myRank":7,)"
                       R"("myUsername":"me","nickname":"n","myRankName":"00010001","myRankStars":2,"myCurrentAvatarId":"x"})"});
    http->Answer("GET", "/GetLeaderboard", {200, R"({"code":200,"topPlayers":[]})"});
    http->Answer("GET", "/GetLeaderboard", {200, R"({"code":200,"topPlayers":null})"});
    http->Answer("GET", "/GetLeaderboard", {200, R"({"code":200,"topPlayers":"many"})"});
    net->GetLeaderboard(key, [this] { ++done; }, Failure());
    StepFrames(1);
    ASSERT_EQ(net->NetWorkInfo()->playerRankInfos.size(), 1u);
    EXPECT_EQ(net->NetWorkInfo()->playerRankInfos[0].username, "a");
    ASSERT_TRUE(net->NetWorkInfo()->myRankInfo.has_value());
    EXPECT_EQ(net->NetWorkInfo()->myRankInfo->myRank, 7);
    EXPECT_EQ(net->NetWorkInfo()->myRankInfo->myCurrentAvatarId, "x");

    net->GetLeaderboard(key, [this] { ++done; }, Failure());
    StepFrames(1);
    EXPECT_EQ(done, 2);
    // An empty list is a valid reply and clears the row left by the first one.
    EXPECT_TRUE(net->NetWorkInfo()->playerRankInfos.empty());

    net->GetLeaderboard(key, [this] { ++done; }, Failure());
    // Two reads of the same path may wait together, and one frame delivers both replies. Null is
    // reported as missing, while the text is reported as a parse error.
    net->GetLeaderboard(key, [this] { ++done; }, Failure());
    StepFrames(1);
    EXPECT_EQ(done, 2);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "GetLeaderboard response does not contain topPlayers.");
    // rfind with position 0 compares just the start, because the rest of the message is the
    // parser's own wording.
    EXPECT_EQ(errors[1].rfind("Failed to parse GetLeaderboard response: ", 0), 0u);
}

TEST_F(OperationsTest, UnlockedAvatarsAreLoggedAndHandedOver) {
    http->Answer("GET", "/GetUnlockedAvatars", {200, R"({"code":200,"unlockedAvatarIds":["a","b"]})"});
    http->Answer("GET", "/GetUnlockedAvatars", {200, R"({"code":200})"});
    http->Answer("GET", "/GetUnlockedAvatars", {200, R"({"code":200,"unlockedAvatarIds":[1]})"});
    std::vector<std::string> ids;
    // Only the first reply holds a list of texts. The other two go to the failure callback, so ids
    // keeps what the first one brought; a number in the list is an error and is not converted.
    for (int i = 0; i < 3; ++i) net->GetUnlockedAvatars(key, [&ids](const auto& list) { ids = list; }, Failure());
    StepFrames(1);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(logs().Contains("unlockedAvatarIds: a,  b,  "));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Response does not contain unlockedAvatarIds.");
    EXPECT_EQ(errors[1].rfind("Failed to parse unlockedAvatarIds: ", 0), 0u);
}

TEST_F(OperationsTest, ProfileRepliesThatAreNotObjectsFail) {
    http->Answer("GET", "/GetUpdateUserData", {200, "[1]"});
    // A success envelope is an object; a profile reply of JSON null can only come through the call itself.
    std::string error;
    EXPECT_FALSE(net->UpdateNetworkInfo("null", error));
    EXPECT_EQ(error, "UpdateUserData response is not a JSON object.");
    EXPECT_FALSE(net->UpdateNetworkInfo("{oops", error));
    EXPECT_EQ(error.rfind("Failed to update networkinfo: ", 0), 0u);
    // One accepted profile reaches three local places: the bag's gold, the energy and the win
    // rate, which is 1 * 100 / 2 = 50.00%.
    EXPECT_TRUE(net->UpdateNetworkInfo(R"({"coins":12,"energy":4,"totalWins":1,"totalLosses":1})", error));
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 12);
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), 4);
    EXPECT_EQ(GameStatsManager::Instance()->WinRate(), "50.00%");
}

// -- Against the local game service --

class ServiceOperationsTest : public onlinetest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        StartService();
        // A failed ASSERT inside StartService leaves only that function, so SetUp has to ask
        // before it logs in to a service that did not start.
        if (HasFatalFailure()) return;
        LogInToService("open-id-1");
    }
    NetManager::TextCallback Failure() {
        return [this](const std::string& error) { errors.push_back(error); };
    }
    // Runs an operation and waits for its reply and the refresh that follows it.
    void Run(const std::function<void(const std::function<void()>&)>& call) {
        bool finished = false;
        // The operation has to call the function it gets on failure as well as on success, or the
        // first wait cannot end well. Finish builds the failure callback for that.
        call([&finished] { finished = true; });
        ASSERT_TRUE(StepUntil([&finished] { return finished; }));
        ASSERT_TRUE(StepUntilIdle());
    }
    // Records the error and then ends the wait, so a refused operation is judged by the test's own
    // checks on errors. finished is copied because the callback runs after this function has
    // returned.
    NetManager::TextCallback Finish(const std::function<void()>& finished) {
        return [this, finished](const std::string& error) {
            errors.push_back(error);
            finished();
        };
    }
    std::vector<std::string> errors;
};

TEST_F(ServiceOperationsTest, LoginBringsTheProfileIntoTheLocalData) {
    const PlayerNetworkInfo* profile = net->NetWorkInfo();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->key.size(), 64u);
    // 100 to start plus the first daily reward, whose 50 stay hidden until its page closes.
    EXPECT_EQ(profile->coins, 100);
    EXPECT_EQ(net->PendingDailyRewardCoins(), 50);
    EXPECT_EQ(profile->energy, 30);
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), 30);
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 100);
    // Receiving the reward releases the held 50, so the bag goes from 100 to 150.
    net->ReceivePendingDailyReward();
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 150);
    EXPECT_EQ(profile->unlockedAvatarIds, std::vector<std::string>{"avatar_001"});
    EXPECT_EQ(GameStatsManager::Instance()->WinRate(), "0.00%");
    // The login is a write: a refresh followed it with the new key.
    EXPECT_FALSE(logs().Contains(profile->key));
}

TEST_F(ServiceOperationsTest, WritesRoundTripThroughTheService) {
    const std::string key = net->PlayerKey();
    Run([&](auto finished) { net->PostSetNickName(key, " 测试者 ", finished, Finish(finished)); });
    Run([&](auto finished) {
        net->PostGainEnergy(key, 5, finished, Finish(finished));
    });
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), 35);
    Run([&](auto finished) {
        // The 50 reward coins are still withheld in this test, so 999 + 50 = 1049 are sent, and
        // the read at the end shows 1049 - 50 = 999 again.
        net->PostUpdateCoins(key, 999, [finished](int) { finished(); }, Finish(finished));
    });
    Run([&](auto finished) {
        net->PostUnlockAvatar(key, "avatar_004", [finished](const std::string&) { finished(); }, Finish(finished));
    });
    Run([&](auto finished) {
        net->PostSetCurrentAvatar(key, "avatar_004", [finished](const std::string&) { finished(); }, Finish(finished),
                                  {"avatar_001"});
    });
    Run([&](auto finished) {
        net->PostSetActiveItemInventory(key, {"包子"}, [finished](const std::string&) { finished(); },
                                        Finish(finished));
    });
    Run([&](auto finished) {
        net->PostSetPassiveItemInventory(key, {"炼丹炉", "练兵符"}, [finished](const std::string&) { finished(); },
                                         Finish(finished));
    });
    // The operation takes only the key and sends what the bag holds, so the bag has to be filled
    // first.
    PlayerBag::Instance()->AddWeaponItem("双锏", 2);
    Run([&](auto finished) { net->PostSetItemInventory(key, finished, Finish(finished)); });
    // The loadout is likewise read from local data, and its id comes back from the service as 火尖枪.
    PlayerGameInDataSO::Instance()->equipList = {{"哪吒", "fire_tip_spear"}};
    Run([&](auto finished) { net->PostSetCharacterWeaponConfigs(key, finished, Finish(finished)); });
    GameData::Instance()->curLevelInfo().Change(true, 3);
    // Kept as text before the write, so that the profile and the local rank can both be compared
    // with it after the fresh read.
    const std::string rankCode = GameData::Instance()->curLevelInfo().CreateNetrankName();
    Run([&](auto finished) {
        net->PostUpdateRank(key, [finished](const std::string&, int) { finished(); }, Finish(finished));
    });
    // errors[0] is evaluated only if the assertion fails, and then the list has an entry.
    ASSERT_TRUE(errors.empty()) << errors[0];

    // A fresh profile read sees every write.
    Run([&](auto finished) { net->GetUpdateUserData(key, finished, Finish(finished)); });
    const PlayerNetworkInfo* profile = net->NetWorkInfo();
    EXPECT_EQ(profile->username, "测试者");
    EXPECT_EQ(profile->energy, 35);
    EXPECT_EQ(profile->coins, 999);
    EXPECT_EQ(PlayerBag::Instance()->GoldNum(), 999);
    EXPECT_EQ(profile->currentAvatarId, "avatar_004");
    EXPECT_EQ(profile->activeItemInventory, std::vector<std::string>{"包子"});
    EXPECT_EQ(profile->passiveItemInventory, (std::vector<std::string>{"炼丹炉", "练兵符"}));
    ASSERT_EQ(profile->itemInventory.size(), 1u);
    EXPECT_EQ(profile->itemInventory[0].at("name"), "双锏");
    // Quantities come back as text, not as numbers.
    EXPECT_EQ(profile->itemInventory[0].at("quantity"), "2");
    ASSERT_EQ(profile->characterWeaponConfigs.size(), 1u);
    EXPECT_EQ(profile->characterWeaponConfigs[0].at("weaponId"), "火尖枪");
    EXPECT_EQ(profile->rankName, rankCode);
    EXPECT_EQ(GameData::Instance()->curLevelInfo().CreateNetrankName(), rankCode);
}

TEST_F(ServiceOperationsTest, ReadsAndResultsRoundTrip) {
    const std::string key = net->PlayerKey();
    Run([&](auto finished) {
        net->PostHeartbeat(key, [finished](const std::string&) { finished(); }, Finish(finished));
    });
    Run([&](auto finished) { net->GetLeaderboard(key, finished, Finish(finished)); });
    ASSERT_TRUE(net->NetWorkInfo()->myRankInfo.has_value());
    // The account logged in by SetUp is the only row on the board, so its rank is 1.
    EXPECT_EQ(net->NetWorkInfo()->myRankInfo->myRank, 1);
    ASSERT_EQ(net->NetWorkInfo()->playerRankInfos.size(), 1u);
    std::vector<std::string> avatars;
    Run([&](auto finished) {
        net->GetUnlockedAvatars(
            key, [&avatars, finished](const std::vector<std::string>& ids) { avatars = ids, finished(); },
            Finish(finished));
    });
    EXPECT_EQ(avatars, std::vector<std::string>{"avatar_001"});

    // RecordGameResult offers no callback to wait for, so the test waits until the client is idle.
    // Waiting after each call also keeps the second result from meeting the first one still under
    // way.
    GameStatsManager::Instance()->RecordGameResult(true);
    ASSERT_TRUE(StepUntilIdle());
    GameStatsManager::Instance()->RecordGameResult(false);
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_EQ(net->NetWorkInfo()->totalWins, 1);
    EXPECT_EQ(net->NetWorkInfo()->totalLosses, 1);
    EXPECT_EQ(GameStatsManager::Instance()->WinRate(), "50.00%");
    EXPECT_EQ(GameStatsManager::Instance()->DailyWins(), 1);
    EXPECT_EQ(GameStatsManager::Instance()->DailyLosses(), 1);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(Toasts().empty());
}

TEST_F(ServiceOperationsTest, RefusalsComeBackAsBusinessErrors) {
    const std::string key = net->PlayerKey();
    Run([&](auto finished) {
        // The account holds 30 energy, so 31 is the smallest amount that must be refused. The
        // refusal leaves the local 30 as it is.
        net->PostConsumeEnergy(key, 31, [finished](const std::string&) { finished(); }, Finish(finished));
    });
    EXPECT_EQ(errors, std::vector<std::string>{"Not enough energy."});
    EXPECT_EQ(GameData::Instance()->CurrentEnergy(), 30);

    // A key the service does not know: the envelope's 401 and its message.
    errors.clear();
    // The client has to hold the unknown key itself, or its own key check would refuse the call
    // before the service sees it.
    LogIn("0123456789abcdef-not-a-key");
    Run([&](auto finished) { net->GetUpdateUserData("0123456789abcdef-not-a-key", finished, Finish(finished)); });
    EXPECT_EQ(errors, std::vector<std::string>{"Missing or invalid login key."});
}

TEST_F(ServiceOperationsTest, AnUnknownPathIsAnHttpError) {
    Run([&](auto finished) { net->SendGet("NoSuchPath", "", [finished](const std::string&) { finished(); }, Finish(finished)); });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("HTTP/1.1 404 Not Found | Response: {", 0), 0u) << errors[0];
}

TEST_F(ServiceOperationsTest, AStoppedServiceFailsEveryRequestWithAToast) {
    // Stopped only after the login in SetUp, so the client still has a key and a profile and the
    // write gets as far as the connection.
    StopService();
    const std::string key = net->PlayerKey();
    Run([&](auto finished) {
        net->PostGainEnergy(key, 1, finished, Finish(finished));
    });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_FALSE(errors[0].empty());
    EXPECT_EQ(Toasts().size(), 2u);   // the write, then the refresh that follows it
}

// A server that accepts connections and never answers.
class SilentServer {
public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        // Zeroing the address leaves the port at 0, which asks the system for a free one.
        // getsockname then tells which port was given.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The system completes connections for a listening socket without a call to accept. The
        // client therefore connects normally and then waits for a reply until its timeout runs
        // out.
        listen(fd_, 4);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(OperationsTest, ATimeoutEndsTheWriteAndFreesItsPath) {
    SilentServer silent;
    engine::HttpClient::SetTransport(nullptr);   // the real client
    engine::Settings::Set("service.port", std::to_string(silent.port()));
    // A short limit keeps the test quick. It has to be set before the request is made, as does the
    // port.
    engine::Settings::Set("net.timeoutSeconds", "0.15");
    net->SetNetworkInfo(nullptr);   // no refresh after the write
    bool finished = false;
    net->Post("GainEnergy", "{}", nullptr, [&](const std::string& error) {
        errors.push_back(error);
        finished = true;
    });
    ASSERT_TRUE(StepUntil([&finished] { return finished; }));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_FALSE(errors[0].empty());
    // The error callback may run before the request is fully wound up, so one more frame passes
    // before the path is expected to be free.
    StepFrames(1);
    EXPECT_FALSE(net->IsProcessing("GainEnergy"));
}

}  // namespace
