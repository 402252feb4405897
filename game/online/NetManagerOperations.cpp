// The service operations of NetManager: one per path, each with its exact body and the local
// changes its reply carries. The transport they run on is in NetManager.cpp.
#include "game/online/NetManager.h"

#include "game/heroes/PlayerGameInDataSO.h"
#include "game/heroes/WeaponIdUtility.h"
#include "game/online/GameData.h"
#include "game/online/GameStatsManager.h"
#include "game/online/LeaderboardResponse.h"
#include "game/online/PlayerBag.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/online/ServiceText.h"
#include "game/ui/AvatarUnlockHelper.h"
#include "game/ui/CurLevelInfo.h"
#include "game/ui/ProfileInfoConfig.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <exception>

namespace game {

using engine::Log;
using servicetext::IsBlank;

namespace {

// A reply value that reads as a 32-bit decimal integer.
std::optional<int> IntValue(const std::string& reply, const std::string& key) {
    // Works on the text form of the value, so the result is empty for an absent key, a null, a
    // text that is no number, or one beyond 32 bits such as 3000000000. Callers can therefore tell
    // a missing value from a real 0.
    const std::optional<std::string> text = NetManager::GetResponseValue(reply, key);
    int value = 0;
    if (!text || !servicetext::TryParseInt32(*text, value)) return std::nullopt;
    return value;
}

std::string Trimmed(const std::string& text) {
    const char* space = " \t\n\r\f\v";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

nlohmann::ordered_json IdList(const std::vector<std::string>& ids) {
    // Created as an array explicitly: a default nlohmann value is null, and an empty id list would
    // then be sent as null instead of [].
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const std::string& id : ids) list.push_back(id);
    return list;
}

}  // namespace

// The blank case calls onSuccess before this method returns and leaves the stored username alone.
// Otherwise the same trimmed text is sent and, only after a successful reply, stored in the
// profile.
void NetManager::PostSetNickName(const std::string& key, const std::string& nickname, DoneCallback onSuccess,
                                 TextCallback onError) {
    if (IsBlank(nickname)) {
        if (onSuccess) onSuccess();
        return;
    }
    const std::string trimmed = Trimmed(nickname);
    nlohmann::ordered_json body;
    body["nickname"] = trimmed;
    PostAuthorizedBody(
        key, "SetNickName", body,
        [this, trimmed, onSuccess](const std::string&) {
            // The profile is looked up when the reply comes, not when the write is queued, so it
            // has to be tested again here.
            if (networkinfo_) networkinfo_->username = trimmed;
            if (onSuccess) onSuccess();
        },
        onError);
}

// The key is only compared with the held one; it is not part of the body, which is empty. Since
// each path has its own queue, a heartbeat waits behind an earlier heartbeat but not behind other
// writes.
void NetManager::PostHeartbeat(const std::string& key, TextCallback onSuccess, TextCallback onError) {
    if (!HoldsKey(key)) {
        InvokeError(onError, "Heartbeat failed: key does not match networkinfo.key.");
        return;
    }
    Post("Heartbeat", "", std::move(onSuccess), std::move(onError), true);
}

// A reply can pass the transport and still fail here: when UpdateNetworkInfo refuses it, the
// caller gets that reason through onError and onSuccess stays silent. This is why onError is
// copied into the lambda as well as handed to SendGet.
void NetManager::GetUpdateUserData(const std::string& key, DoneCallback onSuccess, TextCallback onError) {
    if (!HoldsKey(key)) {
        InvokeError(onError, "GetUpdateUserData failed: key does not match networkinfo.key.");
        return;
    }
    SendGet(
        "GetUpdateUserData", "",
        [this, onSuccess, onError](const std::string& reply) {
            std::string error;
            if (!UpdateNetworkInfo(reply, error)) {
                InvokeError(onError, error);
                return;
            }
            if (onSuccess) onSuccess();
        },
        onError, true);
}

// The key argument is unnamed and not checked, unlike in the other two reads. A missing profile is
// therefore noticed only after the reply has arrived.
void NetManager::GetLeaderboard(const std::string&, DoneCallback onSuccess, TextCallback onError) {
    SendGet(
        "GetLeaderboard", "",
        [this, onSuccess, onError](const std::string& reply) {
            // The shared pointer has to stay in scope: the reference below and the rows iterator
            // both point into the document it holds.
            const std::shared_ptr<const nlohmann::json> document = ParsedReply(reply);
            const nlohmann::json& parsed = *document;
            Log::Info("获取排行榜数据返回: " + servicetext::ShownReply(parsed, reply));
            LeaderboardResponse board;
            try {
                // Thrown on purpose into the catch below, so unreadable JSON, a topPlayers that is
                // no list and any exception out of Read share one kind of error text. A topPlayers
                // that is absent or null gets its own message and returns at once.
                if (parsed.is_discarded()) throw std::runtime_error("the reply is not readable JSON");
                const auto rows = parsed.is_object() ? parsed.find("topPlayers") : parsed.end();
                if (!parsed.is_object() || rows == parsed.end() || rows->is_null()) {
                    InvokeError(onError, "GetLeaderboard response does not contain topPlayers.");
                    return;
                }
                if (!rows->is_array()) throw std::runtime_error("topPlayers is not a list");
                board.Read(parsed);
            } catch (const std::exception& e) {
                InvokeError(onError, std::string("Failed to parse GetLeaderboard response: ") + e.what());
                return;
            }
            if (!networkinfo_) {
                InvokeError(onError, "GetLeaderboard failed: networkinfo is null.");
                return;
            }
            // Reached only after the whole board has been read, so a faulty reply leaves the
            // earlier rows and the player's own row as they were.
            networkinfo_->playerRankInfos = board.topPlayers;
            networkinfo_->myRankInfo = board.ToMyRankInfo();
            if (onSuccess) onSuccess();
        },
        onError, true);
}

void NetManager::GetUnlockedAvatars(const std::string& key,
                                    std::function<void(const std::vector<std::string>&)> onSuccess,
                                    TextCallback onError) {
    if (!HoldsKey(key)) {
        InvokeError(onError, "GetUnlockedAvatars failed: key does not match networkinfo.key.");
        return;
    }
    SendGet(
        "GetUnlockedAvatars", "",
        [this, onSuccess, onError](const std::string& reply) {
            std::vector<std::string> ids;
            try {
                const std::shared_ptr<const nlohmann::json> document = ParsedReply(reply);
                const nlohmann::json& parsed = *document;
                if (parsed.is_discarded()) throw std::runtime_error("the reply is not readable JSON");
                // On a value that is no object, find returns end(), so a reply such as [1] is
                // reported as lacking the ids instead of throwing.
                const auto value = parsed.find("unlockedAvatarIds");
                if (value == parsed.end() || value->is_null()) {
                    InvokeError(onError, "Response does not contain unlockedAvatarIds.");
                    return;
                }
                // The conversion throws unless the value is a list of strings, and one bad element
                // rejects the whole list: ["a", 5] ends in the catch. An empty list is a success
                // with no ids.
                ids = value->get<std::vector<std::string>>();
            } catch (const std::exception& e) {
                InvokeError(onError, std::string("Failed to parse unlockedAvatarIds: ") + e.what());
                return;
            }
            std::string line = "unlockedAvatarIds: ";
            for (const std::string& id : ids) line += id + ",  ";
            Log::Info(line);
            if (onSuccess) onSuccess(ids);
        },
        onError, true);
}

void NetManager::PostSetItemInventory(const std::string& key, DoneCallback onSuccess, TextCallback onError) {
    // The bag supplies its JSON already serialised, so this goes through PostAuthorizedText rather
    // than PostAuthorizedBody. The text is taken at the time of the call; a later change to the
    // bag needs another post.
    PostAuthorizedText(
        key, "SetItemInventory", PlayerBag::InventoryWireJson(),
        [onSuccess](const std::string&) {
            if (onSuccess) onSuccess();
        },
        onError);
}

std::vector<NetManager::TextMap> NetManager::BuildCharacterWeaponConfigs() {
    std::vector<TextMap> configs;
    const PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance();
    if (loadout == nullptr) return configs;
    for (const WeaponEquipEntry& entry : loadout->equipList) {
        // An entry needs both texts. Skipping it here also decides what
        // PostSetCharacterWeaponConfigs keeps, because that method rebuilds the loadout from this
        // list. Two entries for the same character both stay.
        if (entry.characterId.empty() || entry.weaponId.empty()) continue;
        configs.push_back({{"characterId", entry.characterId}, {"weaponId", WeaponIdUtility::Normalize(entry.weaponId)}});
    }
    return configs;
}

void NetManager::PostSetCharacterWeaponConfigs(const std::string& key, DoneCallback onSuccess, TextCallback onError) {
    const std::vector<TextMap> configs = BuildCharacterWeaponConfigs();
    // Invalid entries leave the loadout before anything is sent, whatever the reply.
    if (PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance()) {
        // Clearing is possible because configs holds its own copies of the texts. The refilled
        // list carries the normalised weapon ids, so the kept entries may change as well, and the
        // loadout then matches what is sent.
        loadout->equipList.clear();
        for (const TextMap& config : configs) {
            loadout->equipList.emplace_back(config.at("characterId"), WeaponIdUtility::Normalize(config.at("weaponId")));
        }
    }
    // An array from the start, so an empty loadout is sent as [] and not as null.
    nlohmann::ordered_json body = nlohmann::ordered_json::array();
    for (const TextMap& config : configs) {
        // Each inner pair begins with a string, which makes nlohmann read the braces as one
        // object, for example {"characterId":"c1","weaponId":"w1"}.
        body.push_back({{"characterId", config.at("characterId")}, {"weaponId", config.at("weaponId")}});
    }
    PostAuthorizedBody(
        key, "SetCharacterWeaponConfigs", body,
        [onSuccess](const std::string& reply) {
            std::string time;
            // The first name present in the reply wins. The time is used for the log line only;
            // when it is missing or empty, the reply itself is logged and the write still counts
            // as a success.
            for (const char* name : {"currentServerTimeUtc", "serverTimeUtc", "time"}) {
                if (const std::optional<std::string> value = GetResponseValue(reply, name)) {
                    time = *value;
                    break;
                }
            }
            Log::Info("武将武器配置设置成功，服务器时间: " + (time.empty() ? servicetext::ShownReply(reply) : time));
            if (onSuccess) onSuccess();
        },
        onError);
}

void NetManager::PostGainEnergy(const std::string& key, int amount, DoneCallback onSuccess, TextCallback onError) {
    nlohmann::ordered_json body;
    body["Amount"] = amount;
    PostAuthorizedBody(
        key, "GainEnergy", body,
        [this, onSuccess, onError](const std::string& reply) {
            const std::optional<int> energy = IntValue(reply, "currentEnergy");
            GameData* data = GameData::Instance();
            // A reply without a readable energy and a missing GameData end in the same error, and
            // the local energy stays unchanged.
            if (!energy || data == nullptr) {
                InvokeError(onError, "GainEnergy response does not contain a valid currentEnergy value.");
                return;
            }
            Log::Info(engine::Format("GainEnergy 成功，体力: {0} -> {1}", data->CurrentEnergy(), *energy));
            // Takes the service's total instead of adding the amount: with 10 held locally, an
            // amount of 5 and a reply of 18, the result is 18.
            data->SetCurrentEnergy(*energy);
            if (onSuccess) onSuccess();
        },
        onError);
}

void NetManager::PostConsumeEnergy(const std::string& key, int amount, TextCallback onSuccess, TextCallback onError) {
    nlohmann::ordered_json body;
    body["Amount"] = amount;
    PostAuthorizedBody(
        key, "ConsumeEnergy", body,
        [amount, onSuccess](const std::string& reply) {
            const GameData* data = GameData::Instance();
            const int before = data != nullptr ? data->CurrentEnergy() : 0;
            const std::optional<int> after = IntValue(reply, "currentEnergy");
            // Stands in for the log line when the reply has no readable energy: 10 held and 15
            // consumed gives max(0, -5) = 0. The subtraction is done in long long so that it
            // cannot overflow an int.
            const long long assumed = std::max(0LL, static_cast<long long>(before) - amount);
            Log::Info(engine::Format("ConsumeEnergy 成功，体力: {0} -> {1}", before, after ? *after : assumed));
            if (onSuccess) onSuccess(reply);
        },
        onError);
}

void NetManager::PostUpdateCoins(const std::string& key, int coins, std::function<void(int)> onSuccess,
                                 TextCallback onError) {
    // The withheld amount is fixed now: the reward page may close before the reply comes.
    const int withheld = dailyRewardCoinsWithheld ? std::max(0, pendingDailyRewardCoins) : 0;
    // Negative coins count as 0, and the sum is formed in long long and capped at INT_MAX, so the
    // cast below cannot overflow. With 100 shown and 50 withheld, 150 is sent.
    const long long sent = std::min<long long>(static_cast<long long>(std::max(0, coins)) + withheld, INT_MAX);
    nlohmann::ordered_json body;
    body["coins"] = static_cast<int>(sent);
    PostAuthorizedBody(
        key, "UpdateCoins", body,
        [this, withheld, onSuccess, onError](const std::string& reply) {
            const std::optional<int> serverCoins = IntValue(reply, "coins");
            if (!serverCoins) {
                InvokeError(onError, "UpdateCoins response does not contain a valid coins value.");
                return;
            }
            // Takes off the amount that was added when sending: a reply of 150 with 50 withheld
            // shows 100. A reply of 30 would give -20 and is held at 0. Both the profile and the
            // caller get this shown figure, not the service's balance.
            const int shown = static_cast<int>(std::max(0LL, static_cast<long long>(*serverCoins) - withheld));
            if (networkinfo_) networkinfo_->coins = shown;
            if (onSuccess) onSuccess(shown);
        },
        onError);
}

// Changes nothing locally; the caller gets the raw reply and has to apply the unlock itself.
void NetManager::PostUnlockAvatar(const std::string& key, const std::string& avatarId, TextCallback onSuccess,
                                  TextCallback onError) {
    nlohmann::ordered_json body;
    body["avatarId"] = avatarId;
    PostAuthorizedBody(key, "UnlockAvatar", body, std::move(onSuccess), std::move(onError));
}

void NetManager::PostSetCurrentAvatar(const std::string& key, const std::string& avatarId, TextCallback onSuccess,
                                      TextCallback onError, const std::vector<std::string>& unlockedAvatarIds) {
    nlohmann::ordered_json body;
    body["avatarId"] = avatarId;
    // With the default argument this member is still sent, as an empty list.
    body["unlockedAvatarIds"] = IdList(unlockedAvatarIds);
    PostAuthorizedBody(key, "SetCurrentAvatar", body, std::move(onSuccess), std::move(onError));
}

// The body is a bare list instead of an object: the ids a and b go out as ["a","b"], in the given
// order and with any duplicates.
void NetManager::PostSetActiveItemInventory(const std::string& key, const std::vector<std::string>& ids,
                                            TextCallback onSuccess, TextCallback onError) {
    PostAuthorizedBody(key, "SetActiveItemInventory", IdList(ids), std::move(onSuccess), std::move(onError));
}

void NetManager::PostSetPassiveItemInventory(const std::string& key, const std::vector<std::string>& ids,
                                             TextCallback onSuccess, TextCallback onError) {
    PostAuthorizedBody(key, "SetPassiveItemInventory", IdList(ids), std::move(onSuccess), std::move(onError));
}

void NetManager::PostUpdateRank(const std::string& key, std::function<void(const std::string&, int)> onSuccess,
                                TextCallback onError) {
    GameData* data = GameData::Instance();
    // Checked before anything is changed, so a refusal here leaves both GameData and the profile
    // untouched.
    if (data == nullptr || data->curLevelInfo().data == nullptr) {
        InvokeError(onError, "UpdateRank failed: current level data is empty.");
        return;
    }
    CurLevelInfo& rank = data->curLevelInfo();
    // rank is a reference, so the clamp changes GameData itself. It comes before the rank code and
    // the star count are taken, so that both are read from the clamped state.
    rank.CurStars = std::max(0, rank.CurStars);
    const std::string code = rank.CreateNetrankName();
    const int stars = rank.CurStars;
    // The profile shows the new rank at once, before the service answers.
    if (networkinfo_) {
        // These early values are not taken back if the post fails; they stay until a later reply
        // or update replaces them. On success the service's own rank and stars overwrite them
        // below.
        networkinfo_->rankName = code;
        networkinfo_->rankStars = stars;
    }
    nlohmann::ordered_json body;
    body["seasonId"] = networkinfo_ ? networkinfo_->seasonId : 0;
    body["rankName"] = code;
    body["rankStars"] = stars;
    PostAuthorizedBody(
        key, "UpdateRank", body,
        [this, onSuccess, onError](const std::string& reply) {
            // Tested before the profile is touched, so a reply without readable stars keeps the
            // values stored before sending.
            const std::optional<int> serverStars = IntValue(reply, "rankStars");
            if (!serverStars) {
                InvokeError(onError, "UpdateRank response does not contain a valid rankStars value.");
                return;
            }
            const std::string serverRank = GetResponseValue(reply, "rankName").value_or("");
            if (networkinfo_) {
                networkinfo_->rankName = serverRank;
                networkinfo_->rankStars = *serverStars;
            }
            if (onSuccess) onSuccess(serverRank, *serverStars);
        },
        onError);
}

// Each total is applied on its own: one that is absent or unreadable keeps its held value, and a
// negative one becomes 0. The call does nothing to the profile when none is held.
void NetManager::HandleRecordGameResultResponse(const std::string& reply) {
    if (networkinfo_) {
        if (const std::optional<int> v = IntValue(reply, "winStreak")) networkinfo_->winStreak = std::max(0, *v);
        if (const std::optional<int> v = IntValue(reply, "totalWins")) networkinfo_->totalWins = std::max(0, *v);
        if (const std::optional<int> v = IntValue(reply, "totalLosses")) networkinfo_->totalLosses = std::max(0, *v);
        if (GameStatsManager* stats = GameStatsManager::Instance()) {
            // Uses the profile's totals after the updates above, not the reply's. If the reply
            // carries only totalWins 6 and the profile holds 4 losses, the rate is worked out from
            // 6 and 4.
            stats->UpdateWinRateFromTotals(networkinfo_->totalWins, networkinfo_->totalLosses);
        }
    }
    // A match may have earned an avatar (the all-props one can only be earned here, in the battle).
    AvatarUnlockHelper::RefreshAndSync(networkinfo_.get(), ProfileInfoConfig::Instance().get());
}

}  // namespace game
