#pragma once
// The player's profile exactly as the game service sends it, one field per top-level reply key
// (the key equals the field name). Held in memory only; every profile reply overwrites it.

#include "game/online/MyRankInfo.h"
#include "game/online/PlayerRankInfo.h"
#include "game/online/PlayerSettingInfo.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game {

class PlayerNetworkInfo {
public:
    using TextMap = std::map<std::string, std::string>;

    // Applies the members present in a reply; absent or null ones keep their values, and members of
    // the wrong kind are skipped with a warning. `key` is read only with readLoginKey (login replies).
    void Read(const nlohmann::json& j, bool readLoginKey = false);

    std::string key;                          // login key, the bearer token; never logged or shown
    int coins = 0;
    int energy = 0;
    std::string currentServerTimeUtc;
    std::string nextEnergyRecoveryTimeUtc;
    bool isNewSeason = false;
    bool dailyRewardAvailable = false;
    int dailyRewardCoins = 0;
    std::vector<std::string> activeItemInventory;
    std::vector<std::string> passiveItemInventory;
    std::vector<TextMap> itemInventory;        // "name"/"itemID"/"itemId" and "quantity"/"itemCount"/"count"
    std::string username;
    std::vector<TextMap> characterWeaponConfigs;   // "characterId" and "weaponId"
    std::string rankName;                      // rank code
    int rankStars = 0;
    int seasonId = 0;
    std::string seasonName;
    std::string originalRankName;
    std::string newRankName;
    int originalRankStars = 0;
    int newRankStars = 0;
    std::string currentAvatarId;
    std::vector<std::string> unlockedAvatarIds;
    int signInDays = 0;
    int consecutiveSignInDays = 0;
    int winStreak = 0;
    int totalWins = 0;
    int totalLosses = 0;
    std::vector<PlayerRankInfo> playerRankInfos;
    std::optional<MyRankInfo> myRankInfo;
    std::optional<PlayerSettingInfo> playerSetting;
};

}  // namespace game
