#pragma once
// A headless engine fixture with the local game service over HTTPS: the test login secrets and an
// instant platform login, the service in a temporary folder, and frame stepping until a condition.

#include "tests/support/EngineFixture.h"
#include "tools/game-service/GameService.h"
#include "tools/game-service/ServiceConfig.h"

#include <chrono>
#include <functional>
#include <memory>

namespace servicetest {

// Who the instant platform login logs in as.
struct TestPlayer {
    const char* openId;
    const char* nickname;
    const char* clientId;
    const char* clientToken;
};

class ServiceSceneTest : public testsupport::EngineTest {
protected:
    // The test secrets and an instant platform login as `player` (no login or compliance delay).
    void SetLoginSettings(const TestPlayer& player);
    // Certificates and the service in a temporary folder, its config as `tune` leaves it; the
    // game's settings point at it.
    void StartService(const std::function<void(gameservice::ServiceConfig&)>& tune = {});
    // Closes the kept-alive connections first, then stops the service (when one runs).
    void StopService();
    // Steps frames (sleeping a little between them) until the predicate holds or `stepLimit` passes.
    bool StepUntil(const std::function<bool()>& done);

    std::chrono::seconds stepLimit{20};
    std::unique_ptr<gameservice::GameService> service;
};

}  // namespace servicetest
