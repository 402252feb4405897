/*
 * Checks request bodies, applies them to one account in memory and builds the JSON envelopes. The
 * Read helpers test type, range and text before an operation touches the account, so a refused
 * request leaves the fields it aimed at unchanged. Replies then go through SuccessReply or
 * ErrorReply, usually with the server time added by WithTime. The operations expect the account to
 * be already brought up to the current season, energy and day, and they rely on the caller to save
 * it afterwards. AppendProfile and SettleSeason share the pending season flag: one sets it, the
 * other reports and clears it.
 */
#include "tools/game-service/ServiceOperations.h"

#include "engine/crypto/Crypto.h"

#include <algorithm>
#include <climits>

namespace gameservice {

namespace {

// Text limits count code points, not bytes.
constexpr std::size_t MAX_ID_CHARS = 64;
constexpr std::size_t MAX_NICKNAME_CHARS = 32;
constexpr std::size_t MAX_ITEM_IDS = 200;
constexpr std::size_t MAX_INVENTORY_ENTRIES = 1000;
constexpr std::size_t MAX_WEAPON_CONFIGS = 200;
constexpr std::size_t MAX_AVATARS = 200;
// The refusal messages below spell this limit out in digits, as they do for nickname length,
// energy change and stars, so the texts must change along with the constants.
constexpr int MAX_QUANTITY = 1000000;
constexpr int MAX_ENERGY_CHANGE = 1000;
constexpr int ENERGY_CEILING = 9999;   // gains may pass the recovery maximum, but not without end
constexpr int MAX_STARS = 100000;

// Text we keep and send back: at most `maxChars` code points, none of them a control character
// (nlohmann's parser has already refused malformed UTF-8).
bool IsCleanText(const std::string& text, std::size_t maxChars) {
    if (text.empty()) return false;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return false;
        // U+0080..U+009F, the C1 controls, are C2 80..C2 9F.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return false;
        // Bytes of the form 10xxxxxx continue a character and are not counted: 玩家 is six bytes but
        // two characters.
        if ((c & 0xC0) != 0x80) ++chars;
    }
    return chars <= maxChars;
}

// Strips ASCII blanks and line ends from both ends. Text made only of those becomes empty, which
// IsCleanText then refuses.
std::string TrimSpaces(const std::string& text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t begin = 0, end = text.size();
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// False for a missing member, a wrong type or a value out of range, and `out` is then left
// untouched. The limits passed in must fit an int, since the final cast relies on them. A number
// written as 5.0 is a float to the parser and is refused.
bool ReadInt(const Json& body, const char* name, long long min, long long max, int& out) {
    if (!body.is_object()) return false;
    const auto it = body.find(name);
    if (it == body.end() || !it->is_number_integer()) return false;
    // A value above LLONG_MAX would turn negative in the conversion: 18446744073709551615 would
    // read as -1 and pass where negative numbers are allowed, as for seasonId. Clamping it to
    // LLONG_MAX makes the range check refuse it.
    const long long value = it->is_number_unsigned() && it->get<unsigned long long>() > LLONG_MAX
                                ? LLONG_MAX
                                : it->get<long long>();
    if (value < min || value > max) return false;
    out = static_cast<int>(value);
    return true;
}

bool ReadText(const Json& body, const char* name, std::size_t maxChars, std::string& out) {
    if (!body.is_object()) return false;
    const auto it = body.find(name);
    if (it == body.end() || !it->is_string()) return false;
    // Written before the text is checked, so on false `out` may hold refused text; callers must
    // not use it then.
    out = it->get<std::string>();
    return IsCleanText(out, maxChars);
}

// Keeps order and duplicates. On false `out` may hold the ids read so far, which is why callers
// pass a local list and not the account's own.
bool ReadIdList(const Json& list, std::size_t maxCount, std::vector<std::string>& out) {
    if (!list.is_array() || list.size() > maxCount) return false;
    out.clear();
    for (const auto& v : list) {
        if (!v.is_string() || !IsCleanText(v.get<std::string>(), MAX_ID_CHARS)) return false;
        out.push_back(v.get<std::string>());
    }
    return true;
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void AddUnique(std::vector<std::string>& list, const std::string& value) {
    if (!Contains(list, value)) list.push_back(value);
}

Json WithTime(Json data, std::int64_t now) {
    data["currentServerTimeUtc"] = FormatUtc(now);
    return data;
}

ServiceReply BadRequest(const std::string& message) { return ErrorReply(CODE_BAD_REQUEST, message); }

}  // namespace

// `data` must be an object, since its keys are copied one by one. "code" goes in first and stays
// first because the JSON type keeps insertion order; a data field also called "code" would
// overwrite it.
ServiceReply SuccessReply(const Json& data) {
    Json envelope = Json::object();
    envelope["code"] = CODE_OK;
    for (auto it = data.begin(); it != data.end(); ++it) envelope[it.key()] = it.value();
    ServiceReply reply;
    // Invalid UTF-8 in a stored text is replaced in the output; the default handler would throw
    // instead and lose the whole reply.
    reply.body = envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
    return reply;
}

// `code` and `httpStatus` are separate: left at its default, the HTTP status stays 200 while the
// envelope carries the error code.
ServiceReply ErrorReply(int code, const std::string& message, int httpStatus) {
    ServiceReply reply;
    reply.httpStatus = httpStatus;
    reply.code = code;
    reply.message = message;
    reply.body = Json{{"code", code}, {"message", message}}.dump(-1, ' ', false, Json::error_handler_t::replace);
    return reply;
}

int SaturatingAdd(int a, int b) {
    // Added in long long because int overflow is undefined; INT_MAX plus 1 is clamped back to
    // INT_MAX.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// Changes the account as well as `data`: the two pending flags are cleared at the end, so the
// caller must save the account after this call, or the next profile reports them again.
void AppendProfile(Json& data, Account& a, std::int64_t now, const ServiceRules& rules) {
    const std::int64_t nextEnergy = NextEnergyRecovery({a.energy, a.energyAnchor}, rules);
    Json inventory = Json::array();
    // The game reads inventory entries as maps of text to text.
    for (const auto& e : a.inventory) {
        inventory.push_back({{"name", e.name}, {"quantity", std::to_string(e.quantity)}});
    }
    Json weapons = Json::array();
    for (const auto& w : a.weaponConfigs) {
        weapons.push_back({{"characterId", w.characterId}, {"weaponId", w.weaponId}});
    }

    data["coins"] = a.coins;
    data["energy"] = a.energy;
    data["currentServerTimeUtc"] = FormatUtc(now);
    // When no recovery is due the field is sent as an empty text, so the key is always present.
    data["nextEnergyRecoveryTimeUtc"] = nextEnergy > 0 ? FormatUtc(nextEnergy) : std::string();
    data["isNewSeason"] = a.seasonResultPending;
    data["dailyRewardAvailable"] = a.dailyRewardPending;
    // The account keeps the last reward amount after it was reported, so the amount is sent only
    // while the flag is set.
    data["dailyRewardCoins"] = a.dailyRewardPending ? a.dailyRewardCoins : 0;
    data["activeItemInventory"] = a.activeItems;
    data["passiveItemInventory"] = a.passiveItems;
    data["itemInventory"] = inventory;
    data["username"] = a.username;
    data["characterWeaponConfigs"] = weapons;
    data["rankName"] = a.rankName;
    data["rankStars"] = a.rankStars;
    data["seasonId"] = a.seasonId;
    data["seasonName"] = SeasonName(a.seasonId);
    data["originalRankName"] = a.originalRankName;
    data["newRankName"] = a.newRankName;
    data["originalRankStars"] = a.originalRankStars;
    data["newRankStars"] = a.newRankStars;
    data["currentAvatarId"] = a.currentAvatarId;
    data["unlockedAvatarIds"] = a.unlockedAvatarIds;
    data["signInDays"] = a.signInDays;
    data["consecutiveSignInDays"] = a.consecutiveSignInDays;
    data["winStreak"] = a.winStreak;
    data["totalWins"] = a.totalWins;
    data["totalLosses"] = a.totalLosses;
    data["playerSetting"] = Json{{"mapStyle", a.mapStyle}};
    data["WinRate"] = WinRateText(a.totalWins, a.totalLosses);
    data["DailyWins"] = a.dailyWins;
    data["DailyLosses"] = a.dailyLosses;
    a.seasonResultPending = false;
    a.dailyRewardPending = false;
}

Json LeaderboardData(const Account& a, const std::vector<RankRow>& top, int place, const ServiceRules& rules) {
    Json rows = Json::array();
    int rank = 0;
    for (const RankRow& row : top) {
        // The rank is the row's position in `top`, so the list must arrive sorted; players with
        // equal ranks still get different numbers.
        rows.push_back({{"rank", ++rank},
                        {"username", row.username},
                        {"nickname", row.nickname.empty() ? row.username : row.nickname},
                        {"rankName", row.rankName},
                        {"rankStars", row.rankStars},
                        {"currentAvatarId", row.currentAvatarId}});
    }
    Json data = Json::object();
    data["topPlayers"] = rows;
    data["myRank"] = place >= 1 && place <= rules.leaderboardSize ? place : 0;
    data["myUsername"] = a.username;
    data["nickname"] = a.nickname.empty() ? a.username : a.nickname;
    data["myRankName"] = a.rankName;
    data["myRankStars"] = a.rankStars;
    data["myCurrentAvatarId"] = a.currentAvatarId;
    return data;
}

void SettleSeason(Account& a, int currentSeasonId) {
    // Makes a repeated call harmless, and a clock that steps back cannot reopen an earlier season.
    // An account that missed several seasons drops only once, because seasonId jumps straight to
    // the current one.
    if (a.seasonId >= currentSeasonId) return;
    // The old rank must be copied before the reset overwrites it. If a second season ends before
    // the profile is read, these fields describe the later change only.
    a.originalRankName = a.rankName;
    a.originalRankStars = a.rankStars;
    a.rankName = SeasonResetRank(a.rankName);
    a.rankStars = a.rankName == LOWEST_RANK ? 1 : 0;   // the lowest level never shows fewer than one star
    a.newRankName = a.rankName;
    a.newRankStars = a.rankStars;
    a.seasonResultPending = true;
    a.seasonId = currentSeasonId;
}

ServiceReply SetNickName(Account& a, const Json& body, std::int64_t now) {
    if (!body.is_object() || !body.contains("nickname") || !body["nickname"].is_string()) {
        return BadRequest("\"nickname\" must be a text.");
    }
    // Trimmed before the length check, so surrounding blanks do not count towards the 32
    // characters and a name of blanks alone is refused.
    const std::string nickname = TrimSpaces(body["nickname"].get<std::string>());
    if (!IsCleanText(nickname, MAX_NICKNAME_CHARS)) {
        return BadRequest("\"nickname\" must be 1 to 32 characters without control characters.");
    }
    a.nickname = nickname;
    // The username follows the nickname, so the numbered name given at the first login is replaced
    // as well.
    a.username = nickname;
    return SuccessReply(WithTime(Json{{"username", a.username}}, now));
}

ServiceReply SetItemInventory(Account& a, const Json& body, std::int64_t now) {
    if (!body.is_array() || body.size() > MAX_INVENTORY_ENTRIES) {
        return BadRequest("The body must be a list of {\"name\", \"quantity\"} entries.");
    }
    // Filled aside and moved in after the last entry passes; one bad entry therefore leaves the
    // old inventory whole.
    std::vector<InventoryEntry> inventory;
    for (const auto& entry : body) {
        std::string name;
        int quantity = 0;
        if (!ReadText(entry, "name", MAX_ID_CHARS, name) || !ReadInt(entry, "quantity", 0, MAX_QUANTITY, quantity)) {
            return BadRequest("Each inventory entry needs a \"name\" and a \"quantity\" from 0 to 1000000.");
        }
        // An entry with quantity 0 is accepted but not kept, which is how an item leaves the list.
        // Entries with the same name are not merged.
        if (quantity > 0) inventory.push_back({name, quantity});
    }
    a.inventory = std::move(inventory);
    return SuccessReply(WithTime(Json::object(), now));
}

ServiceReply SetCharacterWeaponConfigs(Account& a, const Json& body, std::int64_t now) {
    if (!body.is_array() || body.size() > MAX_WEAPON_CONFIGS) {
        return BadRequest("The body must be a list of {\"characterId\", \"weaponId\"} entries.");
    }
    // Replaces the whole list once all entries are valid; an empty array clears it.
    std::vector<WeaponConfig> configs;
    for (const auto& entry : body) {
        WeaponConfig c;
        if (!ReadText(entry, "characterId", MAX_ID_CHARS, c.characterId) ||
            !ReadText(entry, "weaponId", MAX_ID_CHARS, c.weaponId)) {
            return BadRequest("Each entry needs a \"characterId\" and a \"weaponId\".");
        }
        configs.push_back(std::move(c));
    }
    a.weaponConfigs = std::move(configs);
    return SuccessReply(WithTime(Json::object(), now));
}

ServiceReply ChangeEnergy(Account& a, const Json& body, std::int64_t now, const ServiceRules& rules, bool gain) {
    int amount = 0;
    if (!ReadInt(body, "Amount", 1, MAX_ENERGY_CHANGE, amount)) {
        return BadRequest("\"Amount\" must be a whole number from 1 to 1000.");
    }
    if (gain) {
        // The ceiling limits gains but never lowers what is already held. 9990 plus 100 gives
        // 9999, while an account already at 10050 stays at 10050.
        a.energy = std::min(SaturatingAdd(a.energy, amount), std::max(ENERGY_CEILING, a.energy));
    } else {
        if (a.energy < amount) return ErrorReply(CODE_CONFLICT, "Not enough energy.");
        a.energy -= amount;
    }
    // Leaving or reaching the maximum restarts the recovery interval from now.
    const EnergyState state = RecoverEnergy({a.energy, a.energyAnchor}, now, rules);
    // Only the anchor is taken from the result; energy recovered up to `now` was credited by the
    // upkeep before this operation.
    a.energyAnchor = state.anchor;
    const std::int64_t next = NextEnergyRecovery({a.energy, a.energyAnchor}, rules);
    return SuccessReply(WithTime(Json{{"currentEnergy", a.energy},
                                      {"nextEnergyRecoveryTimeUtc", next > 0 ? FormatUtc(next) : std::string()}},
                                 now));
}

ServiceReply UpdateCoins(Account& a, const Json& body, std::int64_t now) {
    int coins = 0;
    if (!ReadInt(body, "coins", 0, INT_MAX, coins)) {
        return BadRequest("\"coins\" must be a whole number from 0 to 2147483647.");
    }
    // The body carries the new total, not a difference: sending 50 while holding 80 leaves 50.
    a.coins = coins;
    return SuccessReply(WithTime(Json{{"coins", a.coins}}, now));
}

ServiceReply UnlockAvatar(Account& a, const Json& body, std::int64_t now) {
    std::string avatarId;
    if (!ReadText(body, "avatarId", MAX_ID_CHARS, avatarId)) return BadRequest("\"avatarId\" must be an avatar id.");
    // The limit applies to new ids only, so unlocking an avatar already held succeeds even when
    // the list is full.
    if (!Contains(a.unlockedAvatarIds, avatarId) && a.unlockedAvatarIds.size() >= MAX_AVATARS) {
        return ErrorReply(CODE_CONFLICT, "Too many unlocked avatars.");
    }
    AddUnique(a.unlockedAvatarIds, avatarId);
    return SuccessReply(WithTime(Json{{"unlockedAvatarIds", a.unlockedAvatarIds}}, now));
}

ServiceReply SetCurrentAvatar(Account& a, const Json& body, std::int64_t now) {
    std::string avatarId;
    if (!ReadText(body, "avatarId", MAX_ID_CHARS, avatarId)) return BadRequest("\"avatarId\" must be an avatar id.");
    std::vector<std::string> offered;
    // ReadText has already established that the body is an object. A missing or null list counts
    // as nothing offered.
    const auto it = body.find("unlockedAvatarIds");
    if (it != body.end() && !it->is_null() && !ReadIdList(*it, MAX_AVATARS, offered)) {
        return BadRequest("\"unlockedAvatarIds\" must be a list of avatar ids.");
    }
    // The game sends the avatars it holds as unlocked; they join the kept list (none is ever
    // taken away, and an empty list changes nothing).
    std::vector<std::string> unlocked = a.unlockedAvatarIds;
    for (const auto& id : offered) AddUnique(unlocked, id);
    AddUnique(unlocked, DEFAULT_AVATAR);
    // Counted after merging, so ids already held cost nothing: 199 kept with the default among
    // them, plus three offered of which one is held, makes 201 and is refused.
    if (unlocked.size() > MAX_AVATARS) return ErrorReply(CODE_CONFLICT, "Too many unlocked avatars.");
    // Checked against the merged list, so an avatar offered in this same request can be selected
    // at once.
    if (!Contains(unlocked, avatarId)) return ErrorReply(CODE_CONFLICT, "That avatar is not unlocked.");
    a.unlockedAvatarIds = std::move(unlocked);
    a.currentAvatarId = avatarId;
    return SuccessReply(
        WithTime(Json{{"currentAvatarId", a.currentAvatarId}, {"unlockedAvatarIds", a.unlockedAvatarIds}}, now));
}

// `ids` is the account's own list, active or passive. It is replaced as a whole after the body
// passes, and an empty array clears it.
ServiceReply SetItemIds(std::vector<std::string>& ids, const char* replyKey, const Json& body, std::int64_t now) {
    std::vector<std::string> list;
    if (!ReadIdList(body, MAX_ITEM_IDS, list)) return BadRequest("The body must be a list of item ids.");
    ids = std::move(list);
    return SuccessReply(WithTime(Json{{replyKey, ids}}, now));
}

ServiceReply UpdateRank(Account& a, const Json& body, std::int64_t now) {
    int seasonId = 0, stars = 0, group = 0, level = 0;
    std::string rankName;
    if (!ReadInt(body, "seasonId", INT_MIN, INT_MAX, seasonId)) return BadRequest("\"seasonId\" must be a number.");
    // `group` and `level` are filled only to validate the code; the account keeps the text form.
    if (!ReadText(body, "rankName", 8, rankName) || !ParseRankCode(rankName, group, level)) {
        return BadRequest("\"rankName\" must be an 8-digit rank code.");
    }
    if (!ReadInt(body, "rankStars", 0, MAX_STARS, stars)) {
        return BadRequest("\"rankStars\" must be a whole number from 0 to 100000.");
    }
    // The account has already been settled into the current season, so a rank worked out in the
    // previous one cannot overwrite the reset rank.
    if (seasonId != a.seasonId) return ErrorReply(CODE_CONFLICT, "The season has changed; refresh the profile.");
    a.rankName = rankName;
    a.rankStars = stars;
    return SuccessReply(WithTime(Json{{"seasonId", a.seasonId}, {"rankName", a.rankName}, {"rankStars", a.rankStars}},
                                 now));
}

ServiceReply RecordGameResult(Account& a, const Json& body, const std::string& loginKey, std::int64_t now) {
    if (!body.is_object() || !body.contains("IsWin") || !body["IsWin"].is_boolean()) {
        return BadRequest("\"IsWin\" must be true or false.");
    }
    // The member is optional, since the request was already authorised by its header. When present
    // it must be a string, tested first because reading another type as one would throw.
    if (const auto it = body.find("Key"); it != body.end()) {
        if (!it->is_string() || !engine::crypto::ConstantTimeEquals(it->get<std::string>(), loginKey)) {
            return ErrorReply(CODE_UNAUTHORIZED, "The body's key is not the login key.");
        }
    }
    if (body["IsWin"].get<bool>()) {
        a.totalWins = SaturatingAdd(a.totalWins, 1);
        a.winStreak = SaturatingAdd(a.winStreak, 1);
        // The daily counters rely on the upkeep having zeroed them when the day changed, so this
        // result counts for today.
        a.dailyWins = SaturatingAdd(a.dailyWins, 1);
    } else {
        a.totalLosses = SaturatingAdd(a.totalLosses, 1);
        // A loss ends the streak but leaves the total of wins: after three wins and a loss the
        // reply shows a streak of 0 and one more loss.
        a.winStreak = 0;
        a.dailyLosses = SaturatingAdd(a.dailyLosses, 1);
    }
    return SuccessReply(WithTime(Json{{"winStreak", a.winStreak},
                                      {"totalWins", a.totalWins},
                                      {"totalLosses", a.totalLosses},
                                      {"WinRate", WinRateText(a.totalWins, a.totalLosses)},
                                      {"DailyWins", a.dailyWins},
                                      {"DailyLosses", a.dailyLosses}},
                                 now));
}

}  // namespace gameservice
