/*
 * Sets up what a login touches, so that a test can run the whole flow from the open id to the
 * reloaded scene. SetUp puts the service tests' secrets into the settings, registers the pages and
 * the login scene, and gives standing answers to follow-up requests. LogInWith then queues one
 * login reply, starts the login and steps enough frames for the chain to end. Because the secrets
 * are shared with the service side, a test can decode the payload that the client encrypted.
 */
#include "LoginTestSupport.h"

#include "game/online/TapTapLoginButton.h"
#include "game/scenes/LoginScene.h"
#include "game/ui/UIDailyReward.h"
#include "game/ui/UIGameStart.h"
#include "game/ui/UINotice.h"
#include "game/ui/UISeasonResult.h"

#include "tests/support/service/ServiceTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace onlinetest {

namespace {

// A page needs both entries: the template builds a root with the page component for the path, and
// PageDirs leads from the page's type to that path. emplace leaves an entry that the type already
// has as it is.
template <class TPage>
void RegisterPage(game::UIManager& pages, const std::string& path) {
    engine::Templates::RegisterWithRoot<engine::RectTransform>(path, [](engine::GameObject& root) {
        root.AddComponent<TPage>();
    });
    pages.PageDirs.emplace(typeid(TPage), game::PageTemplate::Of<TPage>(path));
}

// What the flow needs of the login scene: a screen canvas for the pages and a login button.
void BuildLoginScene() {
    engine::GameObject* canvas = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* button = engine::GameObject::CreateWith<engine::RectTransform>("LoginButton", canvas);
    button->AddComponent<engine::Button>();
    button->AddComponent<game::TapTapLoginButton>();
}

}  // namespace

void LoginTest::SetUp() {
    NetTest::SetUp();
    const gameservice::LoginSecrets secrets = servicetest::TestSecrets();
    engine::Settings::Set("login.markerStart", secrets.markerStart);
    engine::Settings::Set("login.markerEnd", secrets.markerEnd);
    engine::Settings::Set("login.passphrase", secrets.passphrase);
    engine::Settings::Set("login.encLabel", secrets.encLabel);
    engine::Settings::Set("login.macLabel", secrets.macLabel);
    RegisterPage<game::UIGameStart>(*pages, "Test/UIGameStart");
    RegisterPage<game::UINotice>(*pages, "Test/UINotice");
    RegisterPage<game::UISeasonResult>(*pages, "Test/UISeasonResult");
    RegisterPage<game::UIDailyReward>(*pages, "Test/UIDailyReward");
    engine::SceneManager::Register(game::LoginScene::Name, BuildLoginScene);
    // The scripted transport has to be in place before answers are added through http.
    Scripted();
    // These answers stay, since a test may log in more than once; the login reply itself is queued
    // anew by each LogInWith.
    http->AnswerAlways("GET", "/GetLeaderboard", {200, R"({"code":200,"topPlayers":[]})"});
    http->AnswerAlways("POST", "/SetNickName", {200, R"({"code":200})"});
    http->AnswerAlways("POST", "/UnlockAvatar", {200, R"({"code":200})"});
    http->AnswerAlways("POST", "/SetItemInventory", {200, R"({"code":200})"});
    net->ServiceLoginFailed.Add(std::function<void(std::string)>([this](std::string reason) {
        ++loginFailures;
        lastFailure = reason;
    }));
}

// Members are written after code and key, so one of the same name replaces the default. The
// ordered JSON type keeps them in the order given, and with no members the loop adds nothing.
std::string LoginTest::LoginReply(const std::string& key, const nlohmann::ordered_json& members) {
    nlohmann::ordered_json reply = {{"code", 200}, {"key", key}};
    for (const auto& [name, value] : members.items()) reply[name] = value;
    return reply.dump();
}

void LoginTest::LogInWith(const std::string& reply, const std::string& nickname) {
    http->Answer("POST", "/Login", {200, reply});
    net->OnTapTapLoginSuccess("open-id-1", nickname);
    // Login, nickname, leaderboard and the reload take a frame or two each.
    StepFrames(8);
}

int LoginTest::SeasonPagesOpened() { return logs().CountContaining("在游戏主界面打开赛季结算页面。"); }

}  // namespace onlinetest
