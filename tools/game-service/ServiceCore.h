#pragma once
// The game service without its transport: one call per request (method, path, the
// Authorization header and the body) gives the reply envelope. Thread-safe: requests are
// served one at a time against the account store.
//
// Envelope: a JSON object with "code" (200 on success) and the data fields beside it; an
// error has a "code" other than 200 and a "message". Business errors (a refused login key, too
// little energy, a malformed body) travel with HTTP 200; only an unknown path (404) and an
// internal failure (500) change the HTTP status.

#include "tools/game-service/AccountStore.h"
#include "tools/game-service/ServiceConfig.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace gameservice {

// Business codes besides 200.
inline constexpr int CODE_OK = 200;
inline constexpr int CODE_BAD_REQUEST = 400;
inline constexpr int CODE_UNAUTHORIZED = 401;
inline constexpr int CODE_NOT_FOUND = 404;
inline constexpr int CODE_CONFLICT = 409;   // refused by the account's state (energy, season, avatar)
inline constexpr int CODE_INTERNAL = 500;

struct ServiceReply {
    int httpStatus = 200;
    int code = CODE_OK;
    std::string body;          // the JSON envelope
    std::string message;       // the error text, empty on success; safe to log
    std::int64_t accountId = 0;   // the account served, 0 when none; safe to log
};

struct Route {
    const char* method;   // "GET" or "POST"
    const char* path;     // "/Login"
};

class ServiceCore {
public:
    explicit ServiceCore(ServiceConfig config);

    // Opens the account store; false with a reason.
    bool Open(std::string& error);

    ServiceReply Handle(const std::string& method, const std::string& path, const std::string& authorization,
                        const std::string& body);

    // Every path the service answers, with its verb.
    static const std::vector<Route>& Routes();

    std::int64_t Now() const;
    const ServiceConfig& config() const { return config_; }

private:
    struct Request;

    ServiceReply Login(const std::string& body);
    ServiceReply Authorized(const std::string& method, const std::string& path, const std::string& authorization,
                            const std::string& body);
    ServiceReply Dispatch(const std::string& path, Request& request);

    // The per-request upkeep: season change, energy recovery, today's counters.
    void Maintain(Account& account, std::int64_t now);
    // What a profile read adds once a day: sign-in days and the daily reward.
    void TouchDay(Account& account, std::int64_t now);
    void SettleEveryoneBefore(int seasonId);

    std::string LoginKeyFor(const Account& account) const;

    ServiceConfig config_;
    AccountStore store_;
    std::mutex mutex_;
};

}  // namespace gameservice
