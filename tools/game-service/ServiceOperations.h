#pragma once
// The service's operations on one account: each checks its request body, changes the account
// and builds the reply. No storage and no locking here; ServiceCore does both.

#include "tools/game-service/AccountStore.h"
#include "tools/game-service/ServiceCore.h"
#include "tools/game-service/ServiceRules.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace gameservice {

using Json = nlohmann::ordered_json;

// What a new account starts with; the lowest rank also keeps at least one star.
constexpr const char* DEFAULT_AVATAR = "avatar_001";
constexpr const char* LOWEST_RANK = "00010001";

ServiceReply SuccessReply(const Json& data);
ServiceReply ErrorReply(int code, const std::string& message, int httpStatus = 200);

int SaturatingAdd(int a, int b);

// Adds every profile field (named as the game's profile record names them) to `data`, and the
// statistics ("WinRate", "DailyWins", "DailyLosses"). The season end and the daily reward are
// reported once: their flags are cleared here.
void AppendProfile(Json& data, Account& account, std::int64_t now, const ServiceRules& rules);

// "topPlayers" plus the player's own row fields; `place` beyond the board reads as 0.
Json LeaderboardData(const Account& account, const std::vector<RankRow>& top, int place, const ServiceRules& rules);

// A season change since the account's season: the rank drops to the first level of the group
// below, the old and new ranks are kept and the season end is reported with the next profile.
void SettleSeason(Account& account, int currentSeasonId);

ServiceReply SetNickName(Account& account, const Json& body, std::int64_t now);
ServiceReply SetItemInventory(Account& account, const Json& body, std::int64_t now);
ServiceReply SetCharacterWeaponConfigs(Account& account, const Json& body, std::int64_t now);
// GainEnergy (gain true) and ConsumeEnergy; consuming more than the account holds is refused.
ServiceReply ChangeEnergy(Account& account, const Json& body, std::int64_t now, const ServiceRules& rules, bool gain);
ServiceReply UpdateCoins(Account& account, const Json& body, std::int64_t now);
ServiceReply UnlockAvatar(Account& account, const Json& body, std::int64_t now);
ServiceReply SetCurrentAvatar(Account& account, const Json& body, std::int64_t now);
// SetActiveItemInventory and SetPassiveItemInventory: the whole id list; `replyKey` names it.
ServiceReply SetItemIds(std::vector<std::string>& ids, const char* replyKey, const Json& body, std::int64_t now);
ServiceReply UpdateRank(Account& account, const Json& body, std::int64_t now);
// `loginKey` is the bearer key; a "Key" member of the body must be the same key.
ServiceReply RecordGameResult(Account& account, const Json& body, const std::string& loginKey, std::int64_t now);

}  // namespace gameservice
