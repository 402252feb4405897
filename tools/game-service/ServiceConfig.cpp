/*
 * Builds the service's configuration from the settings, checks it, and creates the secrets it
 * depends on. EnsureSharedSettings works on the settings file itself, filling gaps with random
 * text, while LoadServiceConfig reads values through engine::Settings. Loading judges nothing:
 * Problem() does that, and GameService::Start calls it before it opens the store or binds a port.
 */
#include "tools/game-service/ServiceConfig.h"

#include "tools/game-service/PrivateFile.h"

#include "engine/core/JsonDepth.h"
#include "engine/core/Settings.h"
#include "engine/crypto/Crypto.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace gameservice {

namespace {

// Lengths of the generated login texts: the marker, pass-phrase and label sizes the game's
// payload format was designed around.
constexpr size_t MARKER_START_LENGTH = 10;
constexpr size_t MARKER_END_LENGTH = 8;
constexpr size_t PASSPHRASE_LENGTH = 32;
constexpr size_t ENC_LABEL_LENGTH = 4;
constexpr size_t MAC_LABEL_LENGTH = 5;
constexpr size_t KEY_SECRET_LENGTH = 43;   // about 256 bits of letters and digits

// Letters and digits from the secure random source, without modulo bias.
bool RandomText(size_t length, std::string& out) {
    static const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr unsigned ALPHABET_SIZE = sizeof(ALPHABET) - 1;
    // 256 % 62 is 8, so the limit is 248, which is four full rounds of the alphabet. If bytes 248
    // to 255 were kept, the letters A to H would come up five times in 256 instead of four.
    constexpr unsigned LIMIT = 256 - 256 % ALPHABET_SIZE;
    out.clear();
    while (out.size() < length) {
        // Twice the needed bytes are drawn because about 3% are rejected; one round is nearly
        // always enough, and the outer loop covers the rest. On failure `out` may hold part of a
        // text, so callers must not use it.
        const auto bytes = engine::crypto::RandomBytes(length * 2);
        if (!bytes) return false;
        for (unsigned char b : *bytes) {
            if (b >= LIMIT) continue;
            out += ALPHABET[b % ALPHABET_SIZE];
            if (out.size() == length) break;
        }
    }
    return true;
}

// tm_gmtoff is in seconds east of UTC: 19800 becomes 330 minutes, and -18000 becomes -300. It
// includes any daylight saving in force now, and the value stays fixed in the loaded configuration
// when the clocks change later.
int LocalUtcOffsetMinutes() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    return static_cast<int>(local.tm_gmtoff / 60);
}

// A bare file name has no parent path; "." then keeps the database path built from this relative
// instead of starting at the root.
std::string SettingsFolder() {
    const std::filesystem::path file(engine::Settings::DefaultFilePath());
    return file.has_parent_path() ? file.parent_path().string() : std::string(".");
}

}  // namespace

// Reports only the first problem found. The messages name the settings to fill in, never their
// values, so they can be shown or logged.
std::string ServiceConfig::Problem() const {
    if (!login.Complete()) {
        return std::string("the login secrets are not set (") + setting::LOGIN_PASSPHRASE + ", " +
               setting::LOGIN_ENC_LABEL + ", " + setting::LOGIN_MAC_LABEL + ", " + setting::LOGIN_MARKER_START +
               ", " + setting::LOGIN_MARKER_END + ")";
    }
    if (loginKeySecret.empty()) {
        return std::string("the login-key secret is not set (") + setting::LOGIN_KEY_SECRET + ")";
    }
    if (certFile.empty() || keyFile.empty()) return "no certificate or key file is set";
    if (databasePath.empty()) return "no database file is set";
    // Port 0 passes on purpose: GameService::Start then binds any free port.
    if (port < 0 || port > 65535) return "the port is out of range";
    // Written as a negated comparison so that NaN is refused too; a plain `<= 0` test is false for
    // NaN and would let it through.
    if (!(ioTimeoutSeconds > 0.0f) || ioTimeoutSeconds > 600.0f) return "the read and write timeout is out of range";
    if (keepAliveSeconds < 1) return "the keep-alive time is out of range";
    if (workers < 1 || workers > 4096) return "the number of workers is out of range";
    return {};
}

// A variable that is set but empty counts as unset. The last fallback is relative, so it depends
// on the working directory.
std::string DefaultDataFolder() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/korm/service";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/korm/service";
    return "korm-service";
}

ServiceConfig LoadServiceConfig() {
    using engine::Settings;
    ServiceConfig c;
    const std::string data = DefaultDataFolder();
    c.port = Settings::GetInt(setting::PORT, DEFAULT_PORT);
    c.databasePath = Settings::GetString(setting::DATABASE, SettingsFolder() + "/game-service.db");
    c.certFile = Settings::GetString(setting::CERT, data + "/server.pem");
    c.keyFile = Settings::GetString(setting::CERT_KEY, data + "/server-key.pem");
    // No fallback is passed for the login texts, since a made-up value would not match what the
    // game uses; Problem() stops the start when one is empty.
    c.login.passphrase = Settings::GetString(setting::LOGIN_PASSPHRASE);
    c.login.encLabel = Settings::GetString(setting::LOGIN_ENC_LABEL);
    c.login.macLabel = Settings::GetString(setting::LOGIN_MAC_LABEL);
    c.login.markerStart = Settings::GetString(setting::LOGIN_MARKER_START);
    c.login.markerEnd = Settings::GetString(setting::LOGIN_MARKER_END);
    c.loginKeySecret = Settings::GetString(setting::LOGIN_KEY_SECRET);
    c.loginNotice = Settings::GetString(setting::LOGIN_NOTICE);
    ServiceRules& r = c.rules;
    // The rule's own initial value serves as the fallback, so the defaults stay in ServiceRules
    // alone.
    r.energyMax = Settings::GetInt(setting::ENERGY_MAX, r.energyMax);
    r.energyRecoverySeconds = Settings::GetInt(setting::ENERGY_RECOVERY_SECONDS, r.energyRecoverySeconds);
    r.startCoins = Settings::GetInt(setting::START_COINS, r.startCoins);
    r.startEnergy = Settings::GetInt(setting::START_ENERGY, r.startEnergy);
    r.dailyRewardCoins = Settings::GetInt(setting::DAILY_REWARD_COINS, r.dailyRewardCoins);
    r.leaderboardSize = Settings::GetInt(setting::LEADERBOARD_SIZE, r.leaderboardSize);
    r.dayOffsetMinutes = Settings::GetInt(setting::DAY_OFFSET_MINUTES, LocalUtcOffsetMinutes());
    c.ioTimeoutSeconds = Settings::GetFloat(setting::IO_TIMEOUT_SECONDS, c.ioTimeoutSeconds);
    c.keepAliveSeconds = Settings::GetInt(setting::KEEP_ALIVE_SECONDS, c.keepAliveSeconds);
    c.workers = Settings::GetInt(setting::WORKERS, c.workers);
    return c;
}

// All changes are made in memory and written once at the end, so an error on the way leaves the
// file untouched.
bool EnsureSharedSettings(const std::string& path, std::string& error) {
    nlohmann::json root = nlohmann::json::object();
    std::string text;
    // A missing or empty file counts as an empty object and gets all six texts.
    if (ReadWholeFile(path, text) && !text.empty()) {
        root = engine::json::ParseBounded<nlohmann::json>(text);
        if (!root.is_object()) {
            error = "the settings file " + path + " is not a JSON object; leaving it alone";
            return false;
        }
    }

    struct Generated {
        const char* section;
        const char* name;
        size_t length;
    };
    // Section and name must together spell the dotted setting names: "login" and "passphrase"
    // become login.passphrase, which LoadServiceConfig reads.
    const Generated wanted[] = {
        {"login", "passphrase", PASSPHRASE_LENGTH},       {"login", "encLabel", ENC_LABEL_LENGTH},
        {"login", "macLabel", MAC_LABEL_LENGTH},           {"login", "markerStart", MARKER_START_LENGTH},
        {"login", "markerEnd", MARKER_END_LENGTH},         {"service", "loginKeySecret", KEY_SECRET_LENGTH},
    };
    bool changed = false;
    for (const Generated& g : wanted) {
        // The [] operator adds a null entry for a missing section, so null means there is nothing
        // to lose and becomes an object. Any other type is the user's data and ends the call.
        nlohmann::json& section = root[g.section];
        if (!section.is_object()) {
            if (!section.is_null()) {
                error = std::string("the settings file ") + path + " has \"" + g.section + "\" that is not an object";
                return false;
            }
            section = nlohmann::json::object();
        }
        const auto it = section.find(g.name);
        // A non-empty text is kept, because a new one would no longer match programs already using
        // it. An empty text or another type, such as a number, is replaced.
        if (it != section.end() && it->is_string() && !it->get<std::string>().empty()) continue;
        std::string value;
        if (!RandomText(g.length, value)) {
            error = "the system's random source failed";
            return false;
        }
        section[g.name] = value;
        changed = true;
    }
    // With nothing missing the file is not rewritten, so repeated calls leave its layout and
    // permissions alone.
    if (!changed) return true;
    // A rewrite covers the whole file: it is laid out anew with four-space indents and gets mode
    // 0600 even if it was more open before.
    return WriteFileAtomically(path, root.dump(4) + "\n", 0600, error);
}

}  // namespace gameservice
