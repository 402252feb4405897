/*
 * Runs the real game service inside the test process and points the game's settings at it.
 * StartService creates the certificates, starts the service and then publishes its address and
 * port; StepUntil drives frames while the service answers in real time. Settings belong to the
 * running world, so they have to be set again after a restart.
 */
#include "tests/support/service/ServiceSceneTest.h"

#include "tests/support/service/ServiceTestSupport.h"
#include "tools/game-service/Certificates.h"

#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"

#include <filesystem>
#include <string>
#include <thread>

namespace servicetest {

void ServiceSceneTest::SetLoginSettings(const TestPlayer& player) {
    const gameservice::LoginSecrets secrets = TestSecrets();
    engine::Settings::Set("login.markerStart", secrets.markerStart);
    engine::Settings::Set("login.markerEnd", secrets.markerEnd);
    engine::Settings::Set("login.passphrase", secrets.passphrase);
    engine::Settings::Set("login.encLabel", secrets.encLabel);
    engine::Settings::Set("login.macLabel", secrets.macLabel);
    engine::Settings::Set("platform.login.openId", player.openId);
    engine::Settings::Set("platform.login.nickname", player.nickname);
    engine::Settings::Set("platform.login.delaySeconds", "0");
    engine::Settings::Set("platform.login.complianceDelaySeconds", "0");
    engine::Settings::Set("platform.login.clientId", player.clientId);
    engine::Settings::Set("platform.login.clientToken", player.clientToken);
}

// The assertions leave only this function, so a caller that must not go on after a failed start
// has to check for a fatal failure itself.
void ServiceSceneTest::StartService(const std::function<void(gameservice::ServiceConfig&)>& tune) {
    const std::string folder = tempDir() + "/service";
    std::filesystem::create_directories(folder);
    const gameservice::CertificateFiles files = gameservice::CertificateFilesIn(folder);
    std::string error;
    ASSERT_TRUE(gameservice::CreateCertificates(files, 1, error)) << error;
    // TestConfig derives the certificate paths from the same folder, so the service loads the
    // files just created.
    gameservice::ServiceConfig config = TestConfig(folder);
    if (tune) tune(config);
    service = std::make_unique<gameservice::GameService>(config);
    ASSERT_TRUE(service->Start(error)) << error;
    engine::Settings::Set("service.host", "127.0.0.1");
    // Read only after Start, because the configuration asks for port 0 and the real port is known
    // once the service listens.
    engine::Settings::Set("service.port", std::to_string(service->port()));
    engine::Settings::Set("service.healthPort", std::to_string(service->port()));
    // The certificates are the test's own, so the client needs their authority file to accept the
    // connection.
    engine::Settings::Set("net.caBundle", files.caFile);
}

void ServiceSceneTest::StopService() {
    if (!service) return;
    engine::HttpClient::SetTransport(nullptr);
    service->Stop();
    service.reset();
}

// The condition is checked before the first step, so one that already holds costs no frame. It
// runs up to twice a round and should have no side effects.
bool ServiceSceneTest::StepUntil(const std::function<bool()>& done) {
    // The limit is wall-clock time, not game time, since the service does not follow the frames.
    const auto deadline = std::chrono::steady_clock::now() + stepLimit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        StepFrames(1);
        if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace servicetest
