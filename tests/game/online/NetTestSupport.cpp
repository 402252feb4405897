/*
 * Builds the world the online tests run in and steps it frame by frame until network work is done.
 * SetUp makes the canvas, toast parent, page manager and NetManager; a test then picks the
 * scripted transport or the local service and logs in by the matching method. Waiting happens by
 * stepping frames, so callbacks get to run while a test waits. TearDown stops the service while
 * the engine world still exists.
 */
#include "NetTestSupport.h"

#include "game/online/PlayerNetworkInfo.h"
#include "game/ui/UITemplates.h"

#include "tests/support/service/ServiceTestSupport.h"
#include "tools/game-service/Certificates.h"
#include "tools/game-service/GameService.h"

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace onlinetest {

using engine::GameObject;

void NetTest::SetUp() {
    EngineTest::SetUp();
    game::UITemplates::Register();
    GameObject* canvas = GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    toastParent = GameObject::CreateWith<engine::RectTransform>("Toasts", canvas);
    pages = game::UITemplates::CreateManager({});
    ASSERT_NE(pages, nullptr);
    // Failed tips go under the same object that Toasts() reads back, so a test sees what
    // NetManager reported to the player.
    pages->failedTipParent = dynamic_cast<engine::RectTransform*>(toastParent->transform());
    net = GameObject::Create("NetManager")->AddComponent<game::NetManager>();
}

void NetTest::TearDown() {
    StopService();
    EngineTest::TearDown();
}

void NetTest::LogIn(const std::string& key) {
    auto info = std::make_unique<game::PlayerNetworkInfo>();
    info->key = key;
    net->SetNetworkInfo(std::move(info));
    net->ResetTimers();
}

std::vector<std::string> NetTest::Toasts() const {
    std::vector<std::string> texts;
    engine::Transform* parent = toastParent->transform();
    for (int i = 0; i < parent->childCount(); ++i) {
        GameObject* toast = parent->GetChild(i)->gameObject();
        // A toast marked for destruction can still be a child of the parent, so it is skipped
        // here.
        if (toast->IsPendingDestroy()) continue;
        if (const auto* label = toast->GetComponentInChildren<engine::Text>(true)) texts.push_back(label->text());
    }
    return texts;
}

nlohmann::ordered_json NetTest::BodyOf(const testsupport::ScriptedHttpTransport::Seen& seen) {
    // Passing false turns parse exceptions off. The ordered type keeps the keys as they were sent.
    return nlohmann::ordered_json::parse(seen.request.body, nullptr, false);
}

testsupport::ScriptedHttpTransport& NetTest::Scripted() {
    http = &testsupport::ScriptedHttpTransport::Install();
    http->AnswerAlways("GET", "/GetUpdateUserData", {200, R"({"code":200})"});
    return *http;
}

void NetTest::StartService() {
    serviceFolder = tempDir() + "/service";
    const gameservice::CertificateFiles files = gameservice::CertificateFilesIn(serviceFolder);
    std::string error;
    // The folder has to exist before the certificate files are written into it.
    std::filesystem::create_directories(serviceFolder);
    ASSERT_TRUE(gameservice::CreateCertificates(files, 1, error)) << error;
    service = std::make_unique<gameservice::GameService>(servicetest::TestConfig(serviceFolder));
    ASSERT_TRUE(service->Start(error)) << error;
    engine::Settings::Set("service.host", "127.0.0.1");
    // The port is read after Start, once the service has settled on one.
    engine::Settings::Set("service.port", std::to_string(service->port()));
    engine::Settings::Set("net.caBundle", files.caFile);
}

void NetTest::StopService() {
    // Close the client's kept-alive connections first, or the service waits for them.
    if (service) engine::HttpClient::SetTransport(nullptr);
    // Without a service this does nothing, so a test may stop it early and TearDown can still call
    // it.
    if (service) service->Stop();
    service.reset();
}

void NetTest::LogInToService(const std::string& openId) {
    // Both callbacks hold a reference to this local and both set it, so a failed login ends the
    // wait at once instead of running into the time limit.
    bool done = false;
    const std::string payload = nlohmann::json(servicetest::EncodePayload(openId, servicetest::TestSecrets())).dump();
    net->Post(
        "Login", payload,
        [this, &done](const std::string& reply) {
            auto info = std::make_unique<game::PlayerNetworkInfo>();
            info->Read(nlohmann::json::parse(reply), true);
            // The profile is installed before UpdateNetworkInfo applies the same reply to it.
            net->SetNetworkInfo(std::move(info));
            net->ResetTimers();
            std::string error;
            EXPECT_TRUE(net->UpdateNetworkInfo(reply, error)) << error;
            done = true;
        },
        [&done](const std::string& error) {
            ADD_FAILURE() << "login failed: " << error;
            done = true;
        });
    ASSERT_TRUE(StepUntil([&done] { return done; }));
    ASSERT_FALSE(net->PlayerKey().empty());
    ASSERT_TRUE(StepUntilIdle());   // the refresh that follows the login
}

bool NetTest::StepUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The predicate is tested before the first frame, so a condition that already holds steps
    // nothing. The second test skips the sleep once a frame has met it.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        StepFrames(1);
        if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool NetTest::StepUntilIdle() {
    return StepUntil([] { return engine::HttpClient::PendingCount() == 0; });
}

}  // namespace onlinetest
