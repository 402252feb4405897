#pragma once
// The service's accounts in one SQLite file. The schema is created on open; every statement is
// prepared with bound values. Not thread-safe: the service serialises calls.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace gameservice {

struct InventoryEntry {
    std::string name;
    int quantity = 0;
};

struct WeaponConfig {
    std::string characterId;
    std::string weaponId;
};

// One player's lasting state. Secrets are kept only as hashes: the open id (the account's
// identity at login) and the login key (the bearer token).
struct Account {
    std::int64_t id = 0;
    std::string openIdHash;
    std::string keyHash;
    std::string username;
    std::string nickname;
    int coins = 0;
    int energy = 0;
    std::int64_t energyAnchor = 0;
    std::vector<std::string> activeItems;
    std::vector<std::string> passiveItems;
    std::vector<InventoryEntry> inventory;
    std::vector<WeaponConfig> weaponConfigs;
    std::string rankName;
    int rankStars = 0;
    int seasonId = 0;
    std::string originalRankName;
    int originalRankStars = 0;
    std::string newRankName;
    int newRankStars = 0;
    bool seasonResultPending = false;
    std::string currentAvatarId;
    std::vector<std::string> unlockedAvatarIds;
    int signInDays = 0;
    int consecutiveSignInDays = 0;
    std::int64_t lastActiveDay = 0;
    bool dailyRewardPending = false;
    int dailyRewardCoins = 0;
    int winStreak = 0;
    int totalWins = 0;
    int totalLosses = 0;
    int dailyWins = 0;
    int dailyLosses = 0;
    std::int64_t statsDay = 0;
    int mapStyle = 1;
    std::int64_t createdAt = 0;
    std::int64_t lastSeen = 0;
};

// A leaderboard row: the place comes from the order of the query.
struct RankRow {
    std::string username;
    std::string nickname;
    std::string rankName;
    int rankStars = 0;
    std::string currentAvatarId;
};

class AccountStore {
public:
    AccountStore() = default;
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // Opens (or creates) the file and its schema; false with a reason on failure.
    bool Open(const std::string& path, std::string& error);
    void Close();
    bool isOpen() const { return db_ != nullptr; }

    // nullopt when no account matches, or when the query failed: then lastError() is not empty.
    std::optional<Account> FindByOpenIdHash(const std::string& hash);
    std::optional<Account> FindByKeyHash(const std::string& hash);

    // Inserts the account (its id is ignored) and returns it with its new id.
    std::optional<Account> Insert(const Account& account);
    // Every account whose season is older than `seasonId`.
    std::vector<Account> AccountsBeforeSeason(int seasonId);
    // Writes every field of an existing account in one statement.
    bool Save(const Account& account);

    // The best `limit` accounts: rank code, then stars, higher first; earlier accounts win ties.
    std::vector<RankRow> TopPlayers(int limit);
    // 1-based place of the account in that order; 0 on failure.
    int PlaceOf(const Account& account);

    const std::string& lastError() const { return lastError_; }

private:
    bool Exec(const char* sql);
    std::optional<Account> FindBy(const char* column, const std::string& value);

    sqlite3* db_ = nullptr;
    std::string lastError_;
};

}  // namespace gameservice
