/*
 * Takes one request from its route check to its reply envelope. Handle matches the route table,
 * answers the health check, then holds the mutex guarding the account store while the request
 * runs. Login finds or creates an account and hands out its key. Other paths go through
 * Authorized, which looks the account up by that key's hash, runs Maintain, lets Dispatch change
 * the account in memory and then saves it. Upkeep must come before an operation reads the account,
 * and the save must come last, because profile reads change the account too.
 */
#include "tools/game-service/ServiceCore.h"

#include "tools/game-service/ServiceOperations.h"

#include "engine/core/JsonDepth.h"
#include "engine/crypto/Crypto.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace gameservice {

namespace crypto = engine::crypto;
using Json = nlohmann::ordered_json;

namespace {

// An HMAC-SHA256 is 32 bytes, so LoginKeyFor yields 64 hex digits; BearerKey refuses any other
// length, so the two must change together.
constexpr std::size_t LOGIN_KEY_HEX_LENGTH = 64;
constexpr int FIRST_PLAYER_NUMBER = 10000;   // names read 玩家10001, 玩家10002, ...
constexpr const char* TOO_DEEP_MESSAGE = "The request body is nested too deeply.";

// Both the open id and the login key are looked up by this hash, so a change here would stop
// existing accounts from matching.
std::string HashHex(const std::string& text) { return crypto::ToHex(crypto::Sha256(text)); }

// The key of "Bearer <key>", or empty when the header has another form.
std::string BearerKey(const std::string& header) {
    // Written in lower case because the header's letters are lowered before the comparison;
    // "BEARER " and "Bearer " both match.
    constexpr std::string_view SCHEME = "bearer ";
    if (header.size() <= SCHEME.size()) return {};
    for (size_t i = 0; i < SCHEME.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(header[i])) != SCHEME[i]) return {};
    }
    std::string key = header.substr(SCHEME.size());
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    // Trailing blanks are already gone, but a second space after the scheme is not: it makes 65
    // characters and is refused here.
    if (key.size() != LOGIN_KEY_HEX_LENGTH) return {};
    for (char c : key) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    }
    return key;
}

}  // namespace

// What Dispatch hands to the operations. The members refer to locals of Authorized, so a Request
// must not outlive that call.
struct ServiceCore::Request {
    Account& account;
    const Json& body;
    const std::string& key;
    std::int64_t now;
};

ServiceCore::ServiceCore(ServiceConfig config) : config_(std::move(config)) {}

// Takes the same mutex as Handle, so no request can use the store while it is being opened.
bool ServiceCore::Open(std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    return store_.Open(config_.databasePath, error);
}

// Seconds since the epoch. A clock set in the configuration replaces the system clock, and with it
// all the season, day and energy calculations here.
std::int64_t ServiceCore::Now() const {
    if (config_.clock) return config_.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Handle refuses a method and path pair that has no row here. A new operation therefore needs a
// row in this table and a branch in Dispatch.
const std::vector<Route>& ServiceCore::Routes() {
    static const std::vector<Route> ROUTES = {
        {"POST", "/Login"},
        {"POST", "/SetNickName"},
        {"POST", "/Heartbeat"},
        {"GET", "/GetUpdateUserData"},
        {"GET", "/GetLeaderboard"},
        {"GET", "/GetUnlockedAvatars"},
        {"POST", "/SetItemInventory"},
        {"POST", "/SetCharacterWeaponConfigs"},
        {"POST", "/GainEnergy"},
        {"POST", "/ConsumeEnergy"},
        {"POST", "/UpdateCoins"},
        {"POST", "/UnlockAvatar"},
        {"POST", "/SetCurrentAvatar"},
        {"POST", "/SetActiveItemInventory"},
        {"POST", "/SetPassiveItemInventory"},
        {"POST", "/UpdateRank"},
        {"POST", "/RecordGameResult"},
        {"GET", "/Health"},
    };
    return ROUTES;
}

ServiceReply ServiceCore::Handle(const std::string& method, const std::string& path,
                                 const std::string& authorization, const std::string& body) {
    bool known = false;
    for (const Route& r : Routes()) known = known || (method == r.method && path == r.path);
    if (!known) return ErrorReply(CODE_NOT_FOUND, "Unknown path.", 404);
    // Answered before the lock is taken, so a health check neither waits for a running request nor
    // depends on the store being open.
    if (path == "/Health") return SuccessReply(Json{{"status", "ok"}, {"currentServerTimeUtc", FormatUtc(Now())}});

    std::lock_guard<std::mutex> lock(mutex_);
    if (!store_.isOpen()) return ErrorReply(CODE_INTERNAL, "The account store is not open.", 500);
    if (path == "/Login") return Login(body);
    return Authorized(method, path, authorization, body);
}

std::string ServiceCore::LoginKeyFor(const Account& account) const {
    // Derived, not stored: the same account always gets the same key, and the store keeps only
    // its hash. The open-id hash is part of it so a rebuilt store never hands an old key over.
    const std::string material = "login-key\n" + account.openIdHash + "\n" + std::to_string(account.id);
    return crypto::ToHex(crypto::HmacSha256(crypto::ToBytes(config_.loginKeySecret), crypto::ToBytes(material)));
}

ServiceReply ServiceCore::Login(const std::string& body) {
    // The depth is checked on the raw text, before a JSON tree is built from it.
    if (!engine::json::DepthWithin(body)) return ErrorReply(CODE_BAD_REQUEST, TOO_DEEP_MESSAGE);
    const Json parsed = Json::parse(body, nullptr, false);
    // With exceptions turned off, a malformed body parses to a discarded value, which is not a
    // string either, so this one test covers both cases.
    if (!parsed.is_string()) return ErrorReply(CODE_BAD_REQUEST, "The login body must be a JSON string.");
    // One answer for every kind of bad payload, so a caller learns nothing about which check failed.
    const std::optional<std::string> openId = DecodeLoginPayload(parsed.get<std::string>(), config_.login);
    if (!openId) return ErrorReply(CODE_UNAUTHORIZED, "Invalid login payload.");

    const std::int64_t now = Now();
    const std::string openIdHash = HashHex(*openId);
    std::optional<Account> account = store_.FindByOpenIdHash(openIdHash);
    if (!account) {
        // An empty result means either "no such account" or "the lookup failed". Without this
        // check a store failure would be taken for a new player and a second account would be
        // inserted.
        if (!store_.lastError().empty()) return ErrorReply(CODE_INTERNAL, "Internal error.", 500);
        Account fresh;
        fresh.openIdHash = openIdHash;
        fresh.coins = config_.rules.startCoins;
        fresh.energy = config_.rules.startEnergy;
        fresh.energyAnchor = now;
        fresh.rankName = LOWEST_RANK;
        fresh.rankStars = 1;
        fresh.seasonId = SeasonIdAt(now, config_.rules.dayOffsetMinutes);
        fresh.currentAvatarId = DEFAULT_AVATAR;
        fresh.unlockedAvatarIds = {DEFAULT_AVATAR};
        fresh.statsDay = DayNumber(now, config_.rules.dayOffsetMinutes);
        fresh.createdAt = now;
        // The default name needs the id, which is known only after the insert: id 1 gives 玩家10001.
        // The name itself reaches the store with the Save further down.
        account = store_.Insert(fresh);
        if (!account) return ErrorReply(CODE_INTERNAL, "Internal error.", 500);
        account->username = "玩家" + std::to_string(FIRST_PLAYER_NUMBER + account->id);
    }

    const std::string key = LoginKeyFor(*account);
    // Rewritten at each login, so after a change of the key secret the next login replaces the old
    // hash and the earlier key stops matching.
    account->keyHash = HashHex(key);
    account->lastSeen = now;
    // Maintain settles the season and energy first, then TouchDay adds the reward, so the profile
    // built below shows the final values.
    Maintain(*account, now);
    TouchDay(*account, now);
    Json data = Json::object();
    data["key"] = key;
    AppendProfile(data, *account, now, config_.rules);
    if (!config_.loginNotice.empty()) data["notice"] = config_.loginNotice;
    // Saved after AppendProfile, because that call clears the pending flags; saving earlier would
    // report the same season end and reward again.
    if (!store_.Save(*account)) return ErrorReply(CODE_INTERNAL, "Internal error.", 500);
    ServiceReply reply = SuccessReply(data);
    reply.accountId = account->id;
    return reply;
}

ServiceReply ServiceCore::Authorized(const std::string& method, const std::string& path,
                                     const std::string& authorization, const std::string& body) {
    const std::string key = BearerKey(authorization);
    // A malformed header gives an empty key, which is refused without asking the store.
    std::optional<Account> account = key.empty() ? std::nullopt : store_.FindByKeyHash(HashHex(key));
    if (!account && !store_.lastError().empty()) return ErrorReply(CODE_INTERNAL, "Internal error.", 500);
    if (!account) return ErrorReply(CODE_UNAUTHORIZED, "Missing or invalid login key.");

    // GET requests carry an empty body and Heartbeat an empty text; every other write a JSON body.
    Json parsed = Json::object();
    if (method == "POST" && path != "/Heartbeat") {
        const bool shallow = engine::json::DepthWithin(body);
        if (shallow) parsed = Json::parse(body, nullptr, false);
        // Returns before Maintain and Save, so a body that cannot be parsed leaves the stored
        // account as it was.
        if (!shallow || parsed.is_discarded()) {
            ServiceReply bad =
                ErrorReply(CODE_BAD_REQUEST, shallow ? "The request body is not valid JSON." : TOO_DEEP_MESSAGE);
            bad.accountId = account->id;
            return bad;
        }
    }

    const std::int64_t now = Now();
    Maintain(*account, now);
    Request request{*account, parsed, key, now};
    ServiceReply reply = Dispatch(path, request);
    // Upkeep (energy recovery, a settled season) is kept even when the operation was refused.
    if (!store_.Save(*account)) reply = ErrorReply(CODE_INTERNAL, "Internal error.", 500);
    // Set last, since the replies from Dispatch carry no account id and a failed save replaces the
    // whole reply.
    reply.accountId = account->id;
    return reply;
}

ServiceReply ServiceCore::Dispatch(const std::string& path, Request& r) {
    const ServiceRules& rules = config_.rules;
    Account& a = r.account;
    if (path == "/GetUpdateUserData") {
        // Only a profile read or a login counts as a sign-in; a heartbeat or a purchase does not
        // start the day.
        TouchDay(a, r.now);
        Json data = Json::object();
        AppendProfile(data, a, r.now, rules);
        return SuccessReply(data);
    }
    if (path == "/GetLeaderboard") {
        // Maintain has already moved this account to the current season, so its seasonId serves as
        // the limit. That change is still only in memory here, because Authorized saves after
        // Dispatch.
        SettleEveryoneBefore(a.seasonId);
        const int place = store_.PlaceOf(a);
        return SuccessReply(LeaderboardData(a, store_.TopPlayers(rules.leaderboardSize), place, rules));
    }
    if (path == "/Heartbeat") {
        a.lastSeen = r.now;
        return SuccessReply(Json{{"currentServerTimeUtc", FormatUtc(r.now)}});
    }
    if (path == "/GetUnlockedAvatars") return SuccessReply(Json{{"unlockedAvatarIds", a.unlockedAvatarIds}});
    if (path == "/SetNickName") return SetNickName(a, r.body, r.now);
    if (path == "/SetItemInventory") return SetItemInventory(a, r.body, r.now);
    if (path == "/SetCharacterWeaponConfigs") return SetCharacterWeaponConfigs(a, r.body, r.now);
    if (path == "/GainEnergy") return ChangeEnergy(a, r.body, r.now, rules, true);
    if (path == "/ConsumeEnergy") return ChangeEnergy(a, r.body, r.now, rules, false);
    if (path == "/UpdateCoins") return UpdateCoins(a, r.body, r.now);
    if (path == "/UnlockAvatar") return UnlockAvatar(a, r.body, r.now);
    if (path == "/SetCurrentAvatar") return SetCurrentAvatar(a, r.body, r.now);
    if (path == "/SetActiveItemInventory") return SetItemIds(a.activeItems, "activeItemInventory", r.body, r.now);
    if (path == "/SetPassiveItemInventory") return SetItemIds(a.passiveItems, "passiveItemInventory", r.body, r.now);
    if (path == "/UpdateRank") return UpdateRank(a, r.body, r.now);
    if (path == "/RecordGameResult") return RecordGameResult(a, r.body, r.key, r.now);
    // Reached only by a path that is listed in Routes but has no branch above.
    return ErrorReply(CODE_NOT_FOUND, "Unknown path.", 404);
}

// Runs before each operation on an account, so energy is spent from the recovered amount and ranks
// are compared with the current season. Calling it again with the same day leaves the day's
// counters alone.
void ServiceCore::Maintain(Account& a, std::int64_t now) {
    const ServiceRules& rules = config_.rules;
    SettleSeason(a, SeasonIdAt(now, rules.dayOffsetMinutes));
    const EnergyState energy = RecoverEnergy({a.energy, a.energyAnchor}, now, rules);
    a.energy = energy.energy;
    a.energyAnchor = energy.anchor;
    const std::int64_t today = DayNumber(now, rules.dayOffsetMinutes);
    if (a.statsDay != today) {
        a.dailyWins = 0;
        a.dailyLosses = 0;
        a.statsDay = today;
    }
}

void ServiceCore::TouchDay(Account& a, std::int64_t now) {
    const std::int64_t today = DayNumber(now, config_.rules.dayOffsetMinutes);
    if (a.signInDays > 0 && a.lastActiveDay >= today) return;
    // The streak grows only when the last active day was yesterday. With lastActiveDay 100, day
    // 101 adds one, while day 103 starts again at 1; so does a first sign-in.
    a.consecutiveSignInDays = (a.signInDays > 0 && a.lastActiveDay == today - 1) ? a.consecutiveSignInDays + 1 : 1;
    a.signInDays += 1;
    a.lastActiveDay = today;
    const int reward = config_.rules.dailyRewardCoins;
    if (reward > 0) {
        // The coins are credited at once. The pending flag only makes the next profile announce
        // them, so clearing it takes nothing away.
        a.coins = SaturatingAdd(a.coins, reward);
        a.dailyRewardPending = true;
        a.dailyRewardCoins = reward;
    }
}

void ServiceCore::SettleEveryoneBefore(int seasonId) {
    // Players who have not come back since the season changed still show their old rank on the
    // board; settle them first so every row belongs to the current season.
    for (Account& other : store_.AccountsBeforeSeason(seasonId)) {
        // This also sets the pending season result, so these players still see their season end
        // when they next read their profile.
        SettleSeason(other, seasonId);
        store_.Save(other);
    }
}

}  // namespace gameservice
