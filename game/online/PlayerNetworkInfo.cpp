/*
 * Copies the members of a profile reply into the held profile, one by one and by name, through the
 * profilejson helpers. Nested rank and setting objects are read by their own types into a copy,
 * which then replaces the held value.
 */
#include "game/online/PlayerNetworkInfo.h"

#include "game/online/ProfileJson.h"

#include <nlohmann/json.hpp>

namespace game {

// Works on the existing object and does not reset it first, so it updates the profile in place.
void PlayerNetworkInfo::Read(const nlohmann::json& j, bool readLoginKey) {
    using namespace profilejson;
    constexpr const char* record = PROFILE_RECORD;
    // NetManager::UpdateNetworkInfo passes false, which leaves the key held from before alone.
    if (readLoginKey) ReadText(j, record, "key", key);
    ReadInt(j, record, "coins", coins);
    ReadInt(j, record, "energy", energy);
    ReadText(j, record, "currentServerTimeUtc", currentServerTimeUtc);
    ReadText(j, record, "nextEnergyRecoveryTimeUtc", nextEnergyRecoveryTimeUtc);
    ReadBool(j, record, "isNewSeason", isNewSeason);
    ReadBool(j, record, "dailyRewardAvailable", dailyRewardAvailable);
    ReadInt(j, record, "dailyRewardCoins", dailyRewardCoins);
    ReadTextList(j, record, "activeItemInventory", activeItemInventory);
    ReadTextList(j, record, "passiveItemInventory", passiveItemInventory);
    ReadTextMaps(j, record, "itemInventory", itemInventory);
    ReadText(j, record, "username", username);
    ReadTextMaps(j, record, "characterWeaponConfigs", characterWeaponConfigs);
    ReadText(j, record, "rankName", rankName);
    ReadInt(j, record, "rankStars", rankStars);
    ReadInt(j, record, "seasonId", seasonId);
    ReadText(j, record, "seasonName", seasonName);
    ReadText(j, record, "originalRankName", originalRankName);
    ReadText(j, record, "newRankName", newRankName);
    ReadInt(j, record, "originalRankStars", originalRankStars);
    ReadInt(j, record, "newRankStars", newRankStars);
    ReadText(j, record, "currentAvatarId", currentAvatarId);
    ReadTextList(j, record, "unlockedAvatarIds", unlockedAvatarIds);
    ReadInt(j, record, "signInDays", signInDays);
    ReadInt(j, record, "consecutiveSignInDays", consecutiveSignInDays);
    ReadInt(j, record, "winStreak", winStreak);
    ReadInt(j, record, "totalWins", totalWins);
    ReadInt(j, record, "totalLosses", totalLosses);
    PlayerRankInfo::ReadRows(j, record, "playerRankInfos", playerRankInfos);
    if (const nlohmann::json* mine = FindObject(j, record, "myRankInfo")) {
        // Starts from the held values, or from defaults if there are none yet. Reading into a copy
        // means that an exception in Read leaves the held rank info as it was.
        MyRankInfo info = myRankInfo.value_or(MyRankInfo{});
        info.Read(*mine);
        myRankInfo = std::move(info);
    }
    // When no object is found, the held setting stays, and one that was never set stays empty.
    if (const nlohmann::json* setting = FindObject(j, record, "playerSetting")) {
        PlayerSettingInfo info = playerSetting.value_or(PlayerSettingInfo{});
        info.Read(*setting);
        playerSetting = info;
    }
}

}  // namespace game
