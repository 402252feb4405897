/*
 * Exercises a probe component that requests the service's health address and writes its result to
 * the log, 成功 with the body for a reply and 失败 as an error when none comes. One test scripts the
 * reply, while the later ones start a real local service and put its port into the settings before
 * the probe is created. They then step frames until either line shows.
 */
#include "game/online/ApiTest.h"

#include "NetTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"

using namespace game;
using engine::LogLevel;

namespace {

class ApiTestTest : public onlinetest::NetTest {
protected:
    void StartProbe() { engine::GameObject::Create("Probe")->AddComponent<ApiTest>(); }
    // Steps until the probe wrote its one line.
    bool WaitForLine() {
        return StepUntil([this] { return logs().Contains("成功: ") || logs().Contains(LogLevel::Error, "失败: "); });
    }
};

TEST_F(ApiTestTest, TargetsTheHostOnTheStandardHttpsPortByDefault) {
    EXPECT_EQ(ApiTest::HealthUrl(), "https://127.0.0.1:443/Health");
    engine::Settings::Set("service.host", "game.example");
    engine::Settings::Set("service.healthPort", "9031");
    EXPECT_EQ(ApiTest::HealthUrl(), "https://game.example:9031/Health");
}

TEST_F(ApiTestTest, AnyReplyIsLoggedAsAnAnswer) {
    // A 404 still proves that the host replied, so the probe logs its body as a success at Info
    // level.
    Scripted().Answer("GET", "/Health", {404, "no such page"});
    StartProbe();
    StepFrames(2);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "成功: no such page"));
    ASSERT_EQ(http->requests().size(), 1u);
    const auto& seen = http->requests()[0];
    EXPECT_EQ(seen.request.method, "GET");
    EXPECT_TRUE(seen.request.body.empty());
    EXPECT_TRUE(seen.request.headers.empty());   // no authorisation, nothing of the game's own
}

TEST_F(ApiTestTest, TheLocalServiceAnswers) {
    StartService();
    engine::Settings::Set("service.healthPort", std::to_string(service->port()));
    StartProbe();
    ASSERT_TRUE(WaitForLine());
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "成功: {")) << logs().Dump();
    EXPECT_TRUE(logs().Contains("\"status\":\"ok\""));
}

// A refused certificate ends the connection before any reply exists, so the probe takes the error
// path, unlike the 404 above.
TEST_F(ApiTestTest, AnUntrustedCertificateFailsTheProbe) {
    StartService();
    engine::Settings::Set("service.healthPort", std::to_string(service->port()));
    engine::Settings::Set("net.caBundle", "");   // the system's store does not know the local CA
    StartProbe();
    ASSERT_TRUE(WaitForLine());
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "失败: "));
    EXPECT_FALSE(logs().Contains("成功: "));
}

TEST_F(ApiTestTest, AnUnreachableHostGivesOneErrorLine) {
    StartService();
    // The port must be read while the service runs; once it is stopped, a request to that port
    // gets no answer.
    const int port = service->port();
    StopService();
    engine::Settings::Set("service.healthPort", std::to_string(port));
    StartProbe();
    ASSERT_TRUE(WaitForLine());
    EXPECT_EQ(logs().CountContaining("失败: "), 1);
}

}  // namespace
