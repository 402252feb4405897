#pragma once
// What the local game service runs with, and where it comes from: the game's settings file
// (the same one the game reads, so both share the login secrets) plus KORM_ environment
// overrides. Tests fill a ServiceConfig directly.

#include "tools/game-service/LoginPayload.h"
#include "tools/game-service/ServiceRules.h"

#include <cstdint>
#include <functional>
#include <string>

namespace gameservice {

// Setting names (dotted keys of the settings file; KORM_SERVICE_PORT and so on in the
// environment). The five login names are the ones the game reads for its payload.
namespace setting {
inline constexpr const char* PORT = "service.port";
inline constexpr const char* DATABASE = "service.database";
inline constexpr const char* CERT = "service.cert";
inline constexpr const char* CERT_KEY = "service.certKey";
inline constexpr const char* CA = "service.ca";
inline constexpr const char* LOGIN_KEY_SECRET = "service.loginKeySecret";
inline constexpr const char* LOGIN_NOTICE = "service.loginNotice";
inline constexpr const char* ENERGY_MAX = "service.energyMax";
inline constexpr const char* ENERGY_RECOVERY_SECONDS = "service.energyRecoverySeconds";
inline constexpr const char* START_COINS = "service.startCoins";
inline constexpr const char* START_ENERGY = "service.startEnergy";
inline constexpr const char* DAILY_REWARD_COINS = "service.dailyRewardCoins";
inline constexpr const char* LEADERBOARD_SIZE = "service.leaderboardSize";
inline constexpr const char* DAY_OFFSET_MINUTES = "service.dayOffsetMinutes";
inline constexpr const char* IO_TIMEOUT_SECONDS = "service.ioTimeoutSeconds";
inline constexpr const char* KEEP_ALIVE_SECONDS = "service.keepAliveSeconds";
inline constexpr const char* WORKERS = "service.workers";
inline constexpr const char* LOGIN_PASSPHRASE = "login.passphrase";
inline constexpr const char* LOGIN_ENC_LABEL = "login.encLabel";
inline constexpr const char* LOGIN_MAC_LABEL = "login.macLabel";
inline constexpr const char* LOGIN_MARKER_START = "login.markerStart";
inline constexpr const char* LOGIN_MARKER_END = "login.markerEnd";
}  // namespace setting

inline constexpr int DEFAULT_PORT = 9031;

struct ServiceConfig {
    int port = DEFAULT_PORT;             // 0 picks a free port (tests)
    std::string certFile;                // PEM server certificate (chain)
    std::string keyFile;                 // PEM private key of that certificate
    std::string databasePath;
    LoginSecrets login;
    std::string loginKeySecret;          // login keys are derived from it; never sent
    std::string loginNotice;             // sent with every login when not empty
    ServiceRules rules;
    // A connection is dropped once a read or a write waits this long (a stalled or idle client must
    // not hold a worker), or once it has been idle this long between requests.
    float ioTimeoutSeconds = 2.0f;
    int keepAliveSeconds = 2;            // Stop() waits up to this long for idle connections
    // Connections served at once; more wait for a free worker. Well above what idle or slow
    // clients can hold within one timeout on a local machine.
    int workers = 128;
    std::function<std::int64_t()> clock; // unix seconds; the system clock when empty
    std::function<void(const std::string&)> log;   // one line per request; silent when empty

    // Empty when the service can run with it, else what is missing.
    std::string Problem() const;
};

// The user's data folder for the service: $XDG_DATA_HOME/korm/service or
// ~/.local/share/korm/service.
std::string DefaultDataFolder();

// Reads every setting of the current engine world; missing files get their default paths
// (the database beside the settings file, certificates in the data folder). Needs a World.
ServiceConfig LoadServiceConfig();

// Adds the shared secrets (login pass phrase, labels, markers, the login-key secret) to the
// settings file at `path` when they are missing, as random text; keeps everything else in it.
// The file is written atomically and readable by its owner only. False, with a reason, when
// the file exists but is not a JSON object or cannot be written.
bool EnsureSharedSettings(const std::string& path, std::string& error);

}  // namespace gameservice
