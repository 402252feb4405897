#pragma once
// Shared by the online tests: a world with a page manager (toasts collected under one parent) and a
// NetManager, either on a scripted transport or against the local game service over HTTPS.

#include "game/online/NetManager.h"
#include "game/ui/UIManager.h"

#include "tests/support/EngineFixture.h"
#include "tests/support/ScriptedHttpTransport.h"
#include "tools/game-service/GameService.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace onlinetest {

inline constexpr const char* TEST_KEY = "test-login-key";

class NetTest : public testsupport::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Holds a profile with this login key, as a login would.
    void LogIn(const std::string& key = TEST_KEY);
    // Texts of the toasts shown so far, oldest first.
    std::vector<std::string> Toasts() const;
    // The body of a seen request as JSON (discarded when it is not JSON).
    static nlohmann::ordered_json BodyOf(const testsupport::ScriptedHttpTransport::Seen& seen);

    // Installs the scripted transport; every refresh gets an empty success unless told otherwise.
    testsupport::ScriptedHttpTransport& Scripted();

    // Starts the local service on a free port and points the client (host, port, CA) at it.
    void StartService();
    void StopService();
    // Logs in to the service with an open id; the profile and the key come from its reply.
    void LogInToService(const std::string& openId);
    // Steps frames (sleeping a little between them) until the predicate holds or 10 s pass.
    bool StepUntil(const std::function<bool()>& done);
    // Steps until no write queue runs and no request is pending.
    bool StepUntilIdle();

    engine::GameObject* toastParent = nullptr;
    game::UIManager* pages = nullptr;
    game::NetManager* net = nullptr;
    testsupport::ScriptedHttpTransport* http = nullptr;
    std::unique_ptr<gameservice::GameService> service;
    std::string serviceFolder;
};

}  // namespace onlinetest
