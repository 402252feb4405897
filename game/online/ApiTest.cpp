/*
 * Builds the health URL from the settings at start and sends one GET for it, whose outcome goes
 * only to the log.
 */
#include "game/online/ApiTest.h"

#include "game/online/ServiceText.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"

namespace game {

namespace {
constexpr const char* DEFAULT_HOST = "127.0.0.1";
constexpr int DEFAULT_HEALTH_PORT = 443;
}  // namespace

std::string ApiTest::HealthUrl() {
    std::string host = engine::Settings::GetString("service.host", DEFAULT_HOST);
    // A host set to blank text also falls back, so the URL has a host part even when the setting
    // exists but is unusable.
    if (servicetext::IsBlank(host)) host = DEFAULT_HOST;
    int port = engine::Settings::GetInt("service.healthPort", DEFAULT_HEALTH_PORT);
    if (port <= 0 || port > 65535) port = DEFAULT_HEALTH_PORT;
    return "https://" + host + ":" + std::to_string(port) + "/Health";
}

// Certificates are checked as for every request; a reply with any status counts as an answer.
void ApiTest::Start() {
    engine::HttpClient::Get(
        HealthUrl(),
        [](const engine::HttpResponse& response) {
            if (response.completed()) {
                engine::Log::Info("成功: " + servicetext::ShownReply(response.body));
            } else {
                engine::Log::Error("失败: " + response.ErrorDescription());
            }
        },
        gameObject());
}

}  // namespace game
