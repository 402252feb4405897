/*
 * Turns Account structs into rows of one SQLite table and back, and answers rank queries over the
 * same table. Open must succeed before the other calls do any work; each of them then builds its
 * SQL, wraps it in a Statement, binds values, steps it and copies the results out before the
 * Statement is finalised. COLUMNS ties the SQL to the struct: the column list, the placeholders
 * and the assignments are generated from it, while BindAccount and ReadAccount follow its order by
 * hand. A new field therefore needs a matching change in COLUMNS, SCHEMA, BindAccount and
 * ReadAccount. Lists are stored as JSON text inside their column. Failures from SQLite are left in
 * lastError_, which the methods share.
 */
#include "tools/game-service/AccountStore.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <array>

namespace gameservice {

namespace {

// Every column but the id, in the order BindAccount and ReadAccount use.
constexpr std::array<const char*, 35> COLUMNS = {
    "open_id_hash", "key_hash", "username", "nickname", "coins", "energy", "energy_anchor",
    "active_items", "passive_items", "item_inventory", "weapon_configs", "rank_name", "rank_stars",
    "season_id", "original_rank_name", "original_rank_stars", "new_rank_name", "new_rank_stars",
    "season_result_pending", "current_avatar_id", "unlocked_avatar_ids", "sign_in_days",
    "consecutive_sign_in_days", "last_active_day", "daily_reward_pending", "daily_reward_coins",
    "win_streak", "total_wins", "total_losses", "daily_wins", "daily_losses", "stats_day", "map_style",
    "created_at", "last_seen"};

// IF NOT EXISTS lets this run on each open, but it also leaves an existing table as it is: a
// column added here does not appear in older database files. key_hash may be NULL, and SQLite lets
// many NULLs share a UNIQUE column. The index has the same order as TopPlayers, so the leaders can
// be read without sorting the table.
constexpr const char* SCHEMA = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    open_id_hash TEXT NOT NULL UNIQUE,
    key_hash TEXT UNIQUE,
    username TEXT NOT NULL DEFAULT '',
    nickname TEXT NOT NULL DEFAULT '',
    coins INTEGER NOT NULL DEFAULT 0,
    energy INTEGER NOT NULL DEFAULT 0,
    energy_anchor INTEGER NOT NULL DEFAULT 0,
    active_items TEXT NOT NULL DEFAULT '[]',
    passive_items TEXT NOT NULL DEFAULT '[]',
    item_inventory TEXT NOT NULL DEFAULT '[]',
    weapon_configs TEXT NOT NULL DEFAULT '[]',
    rank_name TEXT NOT NULL DEFAULT '00010001',
    rank_stars INTEGER NOT NULL DEFAULT 0,
    season_id INTEGER NOT NULL DEFAULT 0,
    original_rank_name TEXT NOT NULL DEFAULT '',
    original_rank_stars INTEGER NOT NULL DEFAULT 0,
    new_rank_name TEXT NOT NULL DEFAULT '',
    new_rank_stars INTEGER NOT NULL DEFAULT 0,
    season_result_pending INTEGER NOT NULL DEFAULT 0,
    current_avatar_id TEXT NOT NULL DEFAULT '',
    unlocked_avatar_ids TEXT NOT NULL DEFAULT '[]',
    sign_in_days INTEGER NOT NULL DEFAULT 0,
    consecutive_sign_in_days INTEGER NOT NULL DEFAULT 0,
    last_active_day INTEGER NOT NULL DEFAULT 0,
    daily_reward_pending INTEGER NOT NULL DEFAULT 0,
    daily_reward_coins INTEGER NOT NULL DEFAULT 0,
    win_streak INTEGER NOT NULL DEFAULT 0,
    total_wins INTEGER NOT NULL DEFAULT 0,
    total_losses INTEGER NOT NULL DEFAULT 0,
    daily_wins INTEGER NOT NULL DEFAULT 0,
    daily_losses INTEGER NOT NULL DEFAULT 0,
    stats_day INTEGER NOT NULL DEFAULT 0,
    map_style INTEGER NOT NULL DEFAULT 1,
    created_at INTEGER NOT NULL DEFAULT 0,
    last_seen INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS accounts_by_rank ON accounts (rank_name DESC, rank_stars DESC, id ASC);
)sql";

// A prepared statement that finalises itself.
class Statement {
public:
    // A failed prepare leaves stmt_ null, so callers test the object before binding and read
    // sqlite3_errmsg at once, before another call on the connection replaces it.
    Statement(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    // Finalising a null statement does nothing, so a failed prepare needs no special case.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

    // SQLITE_TRANSIENT makes SQLite copy the text during the call. BindAccount relies on that,
    // because it passes temporary JSON strings that are gone before the statement is stepped.
    // Parameter indexes start at 1, unlike the column indexes below.
    void Bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt_, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    // For a UNIQUE column where several rows may lack a value: two empty strings would collide,
    // two NULLs do not.
    void BindOrNull(int index, const std::string& text) {
        if (text.empty()) {
            sqlite3_bind_null(stmt_, index);
        } else {
            Bind(index, text);
        }
    }
    void Bind(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
    void Bind(int index, int value) { sqlite3_bind_int64(stmt_, index, value); }
    void Bind(int index, bool value) { sqlite3_bind_int64(stmt_, index, value ? 1 : 0); }

    // The text is fetched before its size, since sqlite3_column_bytes then reports the length of
    // that same UTF-8 form. NULL comes back as an empty string, which undoes BindOrNull.
    std::string Text(int column) const {
        const unsigned char* p = sqlite3_column_text(stmt_, column);
        if (!p) return {};
        return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
    }
    std::int64_t Int64(int column) const { return sqlite3_column_int64(stmt_, column); }
    int Int(int column) const { return static_cast<int>(sqlite3_column_int64(stmt_, column)); }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// An empty list becomes [], the same as the column default. The strings must be valid UTF-8,
// because dump throws on other bytes.
std::string ListToJson(const std::vector<std::string>& list) { return nlohmann::json(list).dump(); }

// Parsing runs with exceptions off: malformed text gives a discarded value, which is not an array,
// so the result is an empty list. Elements that are not strings are dropped, so ["a",1,"b"] yields
// a and b.
std::vector<std::string> ListFromJson(const std::string& text) {
    std::vector<std::string> out;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_array()) return out;
    for (const auto& v : j) {
        if (v.is_string()) out.push_back(v.get<std::string>());
    }
    return out;
}

std::string InventoryToJson(const std::vector<InventoryEntry>& list) {
    // Starting from an explicit array keeps an empty inventory as [] instead of null.
    nlohmann::json j = nlohmann::json::array();
    for (const auto& e : list) j.push_back({{"name", e.name}, {"quantity", e.quantity}});
    return j.dump();
}

std::vector<InventoryEntry> InventoryFromJson(const std::string& text) {
    std::vector<InventoryEntry> out;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_array()) return out;
    for (const auto& v : j) {
        // The object test has to come first, since value() throws on anything else. A missing name
        // falls back to a JSON null, which fails the string test and skips the entry.
        if (!v.is_object() || !v.value("name", nlohmann::json()).is_string()) continue;
        const nlohmann::json quantity = v.value("quantity", nlohmann::json());
        // Only whole numbers pass: a quantity of 2 is kept, while 2.5, "2" or a missing one drops
        // the entry.
        if (!quantity.is_number_integer()) continue;
        out.push_back({v["name"].get<std::string>(), quantity.get<int>()});
    }
    return out;
}

std::string WeaponConfigsToJson(const std::vector<WeaponConfig>& list) {
    nlohmann::json j = nlohmann::json::array();
    for (const auto& e : list) j.push_back({{"characterId", e.characterId}, {"weaponId", e.weaponId}});
    return j.dump();
}

// Reads what WeaponConfigsToJson writes, under the same two keys. An entry counts only if both ids
// are strings; a bad one is skipped without losing its neighbours.
std::vector<WeaponConfig> WeaponConfigsFromJson(const std::string& text) {
    std::vector<WeaponConfig> out;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_array()) return out;
    for (const auto& v : j) {
        if (!v.is_object()) continue;
        const nlohmann::json c = v.value("characterId", nlohmann::json());
        const nlohmann::json w = v.value("weaponId", nlohmann::json());
        if (c.is_string() && w.is_string()) out.push_back({c.get<std::string>(), w.get<std::string>()});
    }
    return out;
}

// Binds every column of COLUMNS from `first` on; returns the next free index.
int BindAccount(Statement& s, const Account& a, int first) {
    // The order below must match COLUMNS line by line, as nothing but position links a value to
    // its column. With `first` at 1 the 35 values take parameters 1 to 35 and the result is 36,
    // which Save uses for the id.
    int i = first;
    s.Bind(i++, a.openIdHash);
    // An account without a login key is stored with NULL here, so any number of them can exist
    // side by side.
    s.BindOrNull(i++, a.keyHash);
    s.Bind(i++, a.username);
    s.Bind(i++, a.nickname);
    s.Bind(i++, a.coins);
    s.Bind(i++, a.energy);
    s.Bind(i++, a.energyAnchor);
    s.Bind(i++, ListToJson(a.activeItems));
    s.Bind(i++, ListToJson(a.passiveItems));
    s.Bind(i++, InventoryToJson(a.inventory));
    s.Bind(i++, WeaponConfigsToJson(a.weaponConfigs));
    s.Bind(i++, a.rankName);
    s.Bind(i++, a.rankStars);
    s.Bind(i++, a.seasonId);
    s.Bind(i++, a.originalRankName);
    s.Bind(i++, a.originalRankStars);
    s.Bind(i++, a.newRankName);
    s.Bind(i++, a.newRankStars);
    s.Bind(i++, a.seasonResultPending);
    s.Bind(i++, a.currentAvatarId);
    s.Bind(i++, ListToJson(a.unlockedAvatarIds));
    s.Bind(i++, a.signInDays);
    s.Bind(i++, a.consecutiveSignInDays);
    s.Bind(i++, a.lastActiveDay);
    s.Bind(i++, a.dailyRewardPending);
    s.Bind(i++, a.dailyRewardCoins);
    s.Bind(i++, a.winStreak);
    s.Bind(i++, a.totalWins);
    s.Bind(i++, a.totalLosses);
    s.Bind(i++, a.dailyWins);
    s.Bind(i++, a.dailyLosses);
    s.Bind(i++, a.statsDay);
    s.Bind(i++, a.mapStyle);
    s.Bind(i++, a.createdAt);
    s.Bind(i++, a.lastSeen);
    return i;
}

// Reads a row of "SELECT id, <COLUMNS>".
Account ReadAccount(const Statement& s) {
    // The id is column 0, so the COLUMNS fields sit at 1 to 35. A swapped pair of lines would
    // still compile and would silently exchange two fields.
    Account a;
    int c = 0;
    a.id = s.Int64(c++);
    a.openIdHash = s.Text(c++);
    a.keyHash = s.Text(c++);
    a.username = s.Text(c++);
    a.nickname = s.Text(c++);
    a.coins = s.Int(c++);
    a.energy = s.Int(c++);
    a.energyAnchor = s.Int64(c++);
    a.activeItems = ListFromJson(s.Text(c++));
    a.passiveItems = ListFromJson(s.Text(c++));
    a.inventory = InventoryFromJson(s.Text(c++));
    a.weaponConfigs = WeaponConfigsFromJson(s.Text(c++));
    a.rankName = s.Text(c++);
    a.rankStars = s.Int(c++);
    a.seasonId = s.Int(c++);
    a.originalRankName = s.Text(c++);
    a.originalRankStars = s.Int(c++);
    a.newRankName = s.Text(c++);
    a.newRankStars = s.Int(c++);
    a.seasonResultPending = s.Int(c++) != 0;
    a.currentAvatarId = s.Text(c++);
    a.unlockedAvatarIds = ListFromJson(s.Text(c++));
    a.signInDays = s.Int(c++);
    a.consecutiveSignInDays = s.Int(c++);
    a.lastActiveDay = s.Int64(c++);
    a.dailyRewardPending = s.Int(c++) != 0;
    a.dailyRewardCoins = s.Int(c++);
    a.winStreak = s.Int(c++);
    a.totalWins = s.Int(c++);
    a.totalLosses = s.Int(c++);
    a.dailyWins = s.Int(c++);
    a.dailyLosses = s.Int(c++);
    a.statsDay = s.Int64(c++);
    a.mapStyle = s.Int(c++);
    a.createdAt = s.Int64(c++);
    a.lastSeen = s.Int64(c++);
    return a;
}

// Gives "open_id_hash, key_hash, ..." for the SELECT and INSERT texts, so both use the order that
// binding and reading expect.
std::string ColumnList() {
    std::string out;
    for (const char* c : COLUMNS) {
        if (!out.empty()) out += ", ";
        out += c;
    }
    return out;
}

}  // namespace

AccountStore::~AccountStore() { Close(); }

bool AccountStore::Open(const std::string& path, std::string& error) {
    // Reopening drops the earlier connection first, so one store holds at most one.
    Close();
    // FULLMUTEX guards the connection inside SQLite. It does not cover lastError_, or pairs of
    // calls such as an insert followed by reading its row id, so callers still have to take turns.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. It holds the reason, so
        // the message is read before Close releases it; a null one means there was no memory for
        // it.
        error = "cannot open the account database " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        Close();
        return false;
    }
    // A locked database is retried for up to 2000 ms before a call gives up as busy.
    sqlite3_busy_timeout(db_, 2000);
    // The chain stops at the first failure, so lastError_ describes that step. WAL mode stays with
    // the file, but synchronous belongs to the connection and must be set on each open. With
    // NORMAL, a power cut may lose the latest commits without corrupting the database.
    if (!Exec("PRAGMA journal_mode=WAL;") || !Exec("PRAGMA synchronous=NORMAL;") || !Exec(SCHEMA)) {
        error = "cannot prepare the account database " + path + ": " + lastError_;
        Close();
        return false;
    }
    return true;
}

// Can be called repeatedly. Resetting db_ is what makes isOpen and the guards in the other methods
// see a closed store.
void AccountStore::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Runs all the statements in the text, which SCHEMA needs for its table and index. The message is
// allocated by SQLite, so it is copied and then released with sqlite3_free.
bool AccountStore::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        lastError_ = message ? message : "unknown error";
        sqlite3_free(message);
        return false;
    }
    return true;
}

std::optional<Account> AccountStore::FindBy(const char* column, const std::string& value) {
    // Clearing the old error lets callers tell the two empty results apart: no match leaves
    // lastError_ empty, a failure fills it.
    lastError_.clear();
    if (!db_) {
        lastError_ = "the store is not open";
        return std::nullopt;
    }
    // A column name cannot be a bound parameter, so `column` goes into the SQL as it stands. Pass
    // only fixed names, as the two callers do; the value itself is bound.
    Statement s(db_, "SELECT id, " + ColumnList() + " FROM accounts WHERE " + column + " = ?1");
    if (!s) {
        lastError_ = sqlite3_errmsg(db_);
        return std::nullopt;
    }
    s.Bind(1, value);
    // One step is enough, because both searched columns are UNIQUE and at most one row can match.
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) return ReadAccount(s);
    if (rc != SQLITE_DONE) lastError_ = sqlite3_errmsg(db_);
    return std::nullopt;
}

std::optional<Account> AccountStore::FindByOpenIdHash(const std::string& hash) { return FindBy("open_id_hash", hash); }

std::optional<Account> AccountStore::FindByKeyHash(const std::string& hash) {
    // Accounts without a key hold NULL, which no comparison with = matches, so an empty hash is
    // answered as no match without a query.
    if (hash.empty()) {
        lastError_.clear();
        return std::nullopt;
    }
    return FindBy("key_hash", hash);
}

// The comparison is strict: for season 5 it returns accounts at 4 or lower. The rows are copied
// into memory before returning, so the caller can Save them while walking the list. Their order is
// not defined.
std::vector<Account> AccountStore::AccountsBeforeSeason(int seasonId) {
    std::vector<Account> out;
    if (!db_) return out;
    Statement s(db_, "SELECT id, " + ColumnList() + " FROM accounts WHERE season_id < ?1");
    if (!s) {
        lastError_ = sqlite3_errmsg(db_);
        return out;
    }
    s.Bind(1, seasonId);
    while (sqlite3_step(s.get()) == SQLITE_ROW) out.push_back(ReadAccount(s));
    return out;
}

std::optional<Account> AccountStore::Insert(const Account& account) {
    if (!db_) return std::nullopt;
    std::string placeholders;
    // Plain ? marks are numbered from 1 in order of appearance, which fits BindAccount starting at
    // 1.
    for (size_t i = 0; i < COLUMNS.size(); ++i) placeholders += i == 0 ? "?" : ", ?";
    Statement s(db_, "INSERT INTO accounts (" + ColumnList() + ") VALUES (" + placeholders + ")");
    if (!s) {
        lastError_ = sqlite3_errmsg(db_);
        return std::nullopt;
    }
    BindAccount(s, account, 1);
    // A duplicate open id hash or a duplicate non-empty key hash breaks a UNIQUE rule and ends
    // here, with no row added.
    if (sqlite3_step(s.get()) != SQLITE_DONE) {
        lastError_ = sqlite3_errmsg(db_);
        return std::nullopt;
    }
    Account stored = account;
    // The row id belongs to the connection's latest insert, so it must be read before another one
    // runs. AUTOINCREMENT does not reuse ids, which lets the rank queries treat a lower id as the
    // earlier account.
    stored.id = sqlite3_last_insert_rowid(db_);
    return stored;
}

// Overwrites the whole row, so saving an old copy also puts back its old values in fields the
// caller never touched. Load, change and save without another Save of that account in between.
bool AccountStore::Save(const Account& account) {
    if (!db_) return false;
    std::string assignments;
    for (const char* c : COLUMNS) {
        if (!assignments.empty()) assignments += ", ";
        assignments += std::string(c) + " = ?";
    }
    Statement s(db_, "UPDATE accounts SET " + assignments + " WHERE id = ?");
    if (!s) {
        lastError_ = sqlite3_errmsg(db_);
        return false;
    }
    const int next = BindAccount(s, account, 1);
    s.Bind(next, account.id);
    if (sqlite3_step(s.get()) != SQLITE_DONE) {
        lastError_ = sqlite3_errmsg(db_);
        return false;
    }
    // A matched row counts as changed even if its values stay the same. An unknown id matches
    // nothing and gives false, though no SQL error occurred.
    return sqlite3_changes(db_) == 1;
}

std::vector<RankRow> AccountStore::TopPlayers(int limit) {
    std::vector<RankRow> rows;
    // SQLite reads a negative LIMIT as no limit, so such values are turned away here.
    if (!db_ || limit <= 0) return rows;
    // Rank codes compare as text, so 00010002 beats 00010001, but a code of another width would
    // not sort by its number: 9 would beat both.
    Statement s(db_,
                "SELECT username, nickname, rank_name, rank_stars, current_avatar_id FROM accounts "
                "ORDER BY rank_name DESC, rank_stars DESC, id ASC LIMIT ?1");
    if (!s) {
        lastError_ = sqlite3_errmsg(db_);
        return rows;
    }
    s.Bind(1, limit);
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        rows.push_back({s.Text(0), s.Text(1), s.Text(2), s.Int(3), s.Text(4)});
    }
    return rows;
}

// Counts the accounts that come before this one and adds one. With equal rank names and stars of
// 5, 3 and 3 for ids 1, 2 and 7, id 7 has two ahead of it and is third. The tests must mirror the
// ORDER BY in TopPlayers. They use the values passed in, so save a changed account first, or its
// own stored row may be counted as ahead.
int AccountStore::PlaceOf(const Account& account) {
    if (!db_) return 0;
    Statement s(db_,
                "SELECT COUNT(*) FROM accounts WHERE rank_name > ?1 OR (rank_name = ?1 AND "
                "(rank_stars > ?2 OR (rank_stars = ?2 AND id < ?3)))");
    if (!s) {
        lastError_ = sqlite3_errmsg(db_);
        return 0;
    }
    s.Bind(1, account.rankName);
    s.Bind(2, account.rankStars);
    s.Bind(3, account.id);
    // COUNT gives a row even for an empty table, so anything else is an error, and 0 cannot be
    // mistaken for a place.
    if (sqlite3_step(s.get()) != SQLITE_ROW) return 0;
    return s.Int(0) + 1;
}

}  // namespace gameservice
