#pragma once
// Shared by the tests that run the local game service: test secrets, a payload encoder like the game's, a config
// over a temporary folder and a settable clock.

#include "tools/game-service/ServiceConfig.h"

#include <functional>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace servicetest {

// Values of the tests' own; real ones are generated into the user's settings.
gameservice::LoginSecrets TestSecrets();

// What the game sends: Base64 of IV, AES-256-CBC cipher text and HMAC-SHA256 over both.
std::string EncodePayload(const std::string& openId, const gameservice::LoginSecrets& secrets);

// The clock the service reads; tests move it.
struct TestClock {
    std::shared_ptr<std::atomic<std::int64_t>> now = std::make_shared<std::atomic<std::int64_t>>(START);
    void Advance(std::int64_t seconds) { *now += seconds; }
    std::function<std::int64_t()> Reader() const {
        auto shared = now;
        return [shared] { return shared->load(); };
    }
    static constexpr std::int64_t START = 1751363400;   // 2025-07-01T09:50:00Z
};

// A config in `folder` (database, certificate and key there), port 0, the test secrets, UTC days;
// the service reads `clock`, or the system clock without one.
gameservice::ServiceConfig TestConfig(const std::string& folder, const TestClock& clock);
gameservice::ServiceConfig TestConfig(const std::string& folder);

}  // namespace servicetest
