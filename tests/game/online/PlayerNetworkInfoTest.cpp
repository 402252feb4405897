/*
 * Parses service replies into PlayerNetworkInfo and LeaderboardResponse and checks the fields
 * afterwards. Read updates a record in place, so a member that is absent or unusable leaves the
 * old value standing. The tests lean on this by reading twice into one record or by setting fields
 * before the read. Lists are filtered entry by entry, while a single bad member is skipped with a
 * logged warning.
 */
#include "game/online/LeaderboardResponse.h"
#include "game/online/PlayerNetworkInfo.h"

#include "tests/support/EngineFixture.h"

#include <nlohmann/json.hpp>

using namespace game;

namespace {

class PlayerNetworkInfoTest : public testsupport::EngineTest {};

TEST_F(PlayerNetworkInfoTest, ReadsEveryFieldByName) {
    const auto reply = nlohmann::json::parse(R"({
        "code": 200, "key": "secret", "coins": 120, "energy": 17,
        "currentServerTimeUtc": "2024-05-01T10:00:00Z", "nextEnergyRecoveryTimeUtc": "2024-05-01T10:05:00Z",
        "isNewSeason": true, "dailyRewardAvailable": true, "dailyRewardCoins": 30,
        "activeItemInventory": ["包子", 5, null, "砚台"], "passiveItemInventory": ["陨石"],
        "itemInventory": [{"name": "火尖枪", "quantity": 2}, null, {"itemId": "x", "count": "3", "extra": null}],
        "username": "u1", "characterWeaponConfigs": [{"characterId": "NeZha", "weaponId": "fire_tip_spear"}],
        "rankName": "00020001", "rankStars": 3, "seasonId": 4, "seasonName": "第四赛季",
        "originalRankName": "00030002", "newRankName": "00020001", "originalRankStars": 2, "newRankStars": 1,
        "currentAvatarId": "avatar_002", "unlockedAvatarIds": ["avatar_001", "avatar_002"],
        "signInDays": 9, "consecutiveSignInDays": 2, "winStreak": 1, "totalWins": 10, "totalLosses": 4,
        "playerRankInfos": [{"rank": 1, "username": "top", "nickname": "<b>x</b>", "rankName": "00070001", "rankStars": 99, "currentAvatarId": "a"}],
        "myRankInfo": {"myRank": 12, "myUsername": "u1", "nickname": "me", "myRankName": "00020001", "myRankStars": 3, "myCurrentAvatarId": "avatar_002"},
        "playerSetting": {"mapStyle": 3}
    })");
    PlayerNetworkInfo info;
    info.Read(reply);
    EXPECT_EQ(info.key, "");   // only a login reply sets the key
    EXPECT_EQ(info.coins, 120);
    EXPECT_EQ(info.energy, 17);
    EXPECT_EQ(info.currentServerTimeUtc, "2024-05-01T10:00:00Z");
    EXPECT_EQ(info.nextEnergyRecoveryTimeUtc, "2024-05-01T10:05:00Z");
    EXPECT_TRUE(info.isNewSeason);
    EXPECT_TRUE(info.dailyRewardAvailable);
    EXPECT_EQ(info.dailyRewardCoins, 30);
    // The 5 and the null are dropped and the remaining names keep their order: four entries in,
    // two out.
    EXPECT_EQ(info.activeItemInventory, (std::vector<std::string>{"包子", "砚台"}));
    EXPECT_EQ(info.passiveItemInventory, std::vector<std::string>{"陨石"});
    // Three entries arrive and the null is dropped, so the item with itemId moves up to index 1.
    // The size is asserted first because the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(info.itemInventory.size(), 2u);
    // Item values are held as text: the JSON number 2 reads back as "2", and the string "3" stays
    // as it was.
    EXPECT_EQ(info.itemInventory[0].at("quantity"), "2");
    EXPECT_EQ(info.itemInventory[1].at("count"), "3");
    // A null value leaves no entry at all, not an empty string.
    EXPECT_EQ(info.itemInventory[1].count("extra"), 0u);
    EXPECT_EQ(info.username, "u1");
    ASSERT_EQ(info.characterWeaponConfigs.size(), 1u);
    EXPECT_EQ(info.characterWeaponConfigs[0].at("weaponId"), "fire_tip_spear");
    EXPECT_EQ(info.rankName, "00020001");
    EXPECT_EQ(info.rankStars, 3);
    EXPECT_EQ(info.seasonId, 4);
    EXPECT_EQ(info.seasonName, "第四赛季");
    EXPECT_EQ(info.originalRankName, "00030002");
    EXPECT_EQ(info.newRankName, "00020001");
    EXPECT_EQ(info.originalRankStars, 2);
    EXPECT_EQ(info.newRankStars, 1);
    EXPECT_EQ(info.currentAvatarId, "avatar_002");
    EXPECT_EQ(info.unlockedAvatarIds.size(), 2u);
    EXPECT_EQ(info.signInDays, 9);
    EXPECT_EQ(info.consecutiveSignInDays, 2);
    EXPECT_EQ(info.winStreak, 1);
    EXPECT_EQ(info.totalWins, 10);
    EXPECT_EQ(info.totalLosses, 4);
    ASSERT_EQ(info.playerRankInfos.size(), 1u);
    // Markup in a nickname comes through unchanged; Read neither strips nor escapes it.
    EXPECT_EQ(info.playerRankInfos[0].nickname, "<b>x</b>");
    EXPECT_EQ(info.playerRankInfos[0].rankStars, 99);
    ASSERT_TRUE(info.myRankInfo);
    EXPECT_EQ(info.myRankInfo->myRank, 12);
    EXPECT_EQ(info.myRankInfo->myCurrentAvatarId, "avatar_002");
    ASSERT_TRUE(info.playerSetting);
    EXPECT_EQ(info.playerSetting->mapStyle, 3);

    // Same record and same reply: only the second argument differs, and it lets the key through.
    info.Read(reply, true);
    EXPECT_EQ(info.key, "secret");
}

TEST_F(PlayerNetworkInfoTest, MissingOrOddMembersKeepThePreviousValues) {
    PlayerNetworkInfo info;
    // Non-default values, so a field reset to zero or to empty text would show up as a change.
    info.coins = 50;
    info.username = "kept";
    info.rankStars = 2;
    info.playerSetting = PlayerSettingInfo{};
    info.playerSetting->mapStyle = 2;
    // Energy is the one usable value, so it changes while its bad neighbours do not: one
    // unreadable member must not stop the rest. The rankStars value, 5000000000, lies above the
    // 32-bit limit of 2147483647 and is refused, not cut down.
    info.Read(nlohmann::json::parse(R"({"coins": "many", "energy": 9, "username": null, "rankStars": 5000000000,
                                        "isNewSeason": 1, "itemInventory": {"name": "x"}, "playerSetting": {}})"));
    EXPECT_EQ(info.coins, 50);
    EXPECT_EQ(info.energy, 9);
    EXPECT_EQ(info.username, "kept");
    EXPECT_EQ(info.rankStars, 2);
    EXPECT_FALSE(info.isNewSeason);
    EXPECT_TRUE(info.itemInventory.empty());
    // An empty object does not replace the setting with a fresh one.
    EXPECT_EQ(info.playerSetting->mapStyle, 2);
    // Four fits coins, rankStars, isNewSeason and itemInventory, which have the wrong type or
    // range; that leaves the null username and the empty playerSetting without a warning.
    EXPECT_EQ(logs().Count(engine::LogLevel::Warning), 4) << logs().Dump();
    EXPECT_TRUE(logs().Contains("玩家网络字段解析失败，已跳过 coins: "));
}

TEST_F(PlayerNetworkInfoTest, FreshRecordsStartEmpty) {
    PlayerNetworkInfo info;
    info.Read(nlohmann::json::object());
    EXPECT_FALSE(info.myRankInfo);
    EXPECT_FALSE(info.playerSetting);
    EXPECT_EQ(info.coins, 0);
    EXPECT_TRUE(info.key.empty());
}

TEST_F(PlayerNetworkInfoTest, LeaderboardReply) {
    LeaderboardResponse reply;
    reply.Read(nlohmann::json::parse(R"({"topPlayers": [{"rank": 1, "username": "a"}, 7, {"rank": 2, "username": "b"}],
        "myRank": 0, "myUsername": "me", "nickname": "n", "myRankName": "00010002", "myRankStars": 2, "myCurrentAvatarId": ""})"));
    // The bare 7 is skipped, so player b sits at index 1.
    ASSERT_EQ(reply.topPlayers.size(), 2u);
    EXPECT_EQ(reply.topPlayers[1].username, "b");
    // The player's own fields lie flat in the reply beside topPlayers; ToMyRankInfo gathers them
    // into the separate record.
    const MyRankInfo mine = reply.ToMyRankInfo();
    EXPECT_EQ(mine.myRank, 0);
    EXPECT_EQ(mine.myUsername, "me");
    EXPECT_EQ(mine.myRankName, "00010002");
    EXPECT_EQ(mine.myRankStars, 2);
}

}  // namespace
