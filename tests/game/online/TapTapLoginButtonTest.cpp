// The login scene's button as the player meets it: it logs in through the platform login wrapper,
// hides while an account exists, and comes back whenever the account is dropped. Against the
// local game service, the start page opens with gameplay held until the age check passes.
#include "game/online/TapTapLoginButton.h"

#include "game/GameContent.h"
#include "game/online/GameAdService.h"
#include "game/online/NetManager.h"
#include "game/online/PlayerNetworkInfo.h"
#include "game/online/TapTapSdkManager.h"
#include "game/scenes/LoginScene.h"
#include "game/ui/UIGameStart.h"
#include "game/ui/UIManager.h"

#include "LoginTestSupport.h"
#include "tests/support/service/ServiceSceneTest.h"
#include "tests/support/ScriptedHttpTransport.h"
#include "tests/support/service/ServiceTestSupport.h"
#include "tools/game-service/Certificates.h"
#include "tools/game-service/GameService.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/DesktopLoginSdk.h"
#include "engine/platform/Platform.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace game;
using engine::LogLevel;
using engine::Settings;
using engine::Time;

namespace {

// Drives one button on a bare object, without the login scene. Platform answers are queued on the
// desktop SDK and service answers are scripted on the fixture's transport, so each step of the
// login can be made to fail on its own.
class TapTapLoginButtonTest : public onlinetest::LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        // With no delay the platform answers within the next frames, so the tests can count frames
        // instead of waiting.
        engine::Settings::Set("platform.login.delaySeconds", "0");
        engine::Settings::Set("platform.login.clientId", "button-test-client");
        engine::Settings::Set("platform.login.clientToken", "button-test-token");
        TapTapSdkManager::CreateBeforeFirstScene();   // the wrapper the button logs in through
        engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>("LoginButton");
        go->AddComponent<engine::Button>();
        // The test never assigns the button field; the component has to find the Button on its own
        // object, which the first test asserts before pressing.
        loginButton = go->AddComponent<TapTapLoginButton>();
        sdk = engine::Platform::desktopLogin();
        ASSERT_NE(sdk, nullptr);
    }
    bool Interactable() const { return loginButton->button->interactable(); }

    TapTapLoginButton* loginButton = nullptr;
    engine::DesktopLoginSdk* sdk = nullptr;
};

TEST_F(TapTapLoginButtonTest, AClickLogsInOnThePlatformAndStartsTheServiceLogin) {
    engine::Settings::Set("platform.login.openId", "button-open-id");
    // The answer is scripted before the press, because the service login follows from the platform
    // login without another call from the test.
    http->Answer("POST", "/Login", {200, LoginReply("button-key")});
    ASSERT_TRUE(loginButton->button);
    loginButton->button->Press();
    // The button goes off during the press itself, before any frame runs. This is what stops a
    // double click from starting two logins.
    EXPECT_FALSE(Interactable());
    EXPECT_TRUE(sdk->initialized());
    EXPECT_EQ(sdk->loginCount(), 1);
    EXPECT_EQ(sdk->lastScopes(), std::vector<std::string>{"public_profile"});
    loginButton->button->Press();   // not interactable: no second login
    EXPECT_EQ(sdk->loginCount(), 1);
    // Lets the platform answer first and the service reply after it; the key is stored only once
    // both are through.
    StepFrames(8);
    EXPECT_EQ(http->RequestsTo("/Login").size(), 1u);
    EXPECT_EQ(net->PlayerKey(), "button-key");
}

TEST_F(TapTapLoginButtonTest, AFailedLoginMakesTheButtonUsableAgain) {
    // One way for a login to fail: arrange sets up the failing answer, loggedError is the text
    // that must then be in the log.
    struct Row {
        const char* name;
        std::function<void()> arrange;
        const char* loggedError;
    };
    const Row rows[] = {
        {"the platform refuses",
         [this] {
             engine::LoginResult failed;
             failed.error = "网络错误";
             sdk->QueueLoginResult(failed);
         },
         "[TapTap] 登录失败：网络错误"},
        {"the platform gives no account",
         [this] {
             engine::LoginResult empty;
             empty.ok = true;
             empty.account = engine::LoginAccount{"", "名字"};
             sdk->QueueLoginResult(empty);
         },
         "[TapTap] 登录失败：TapTap 未返回有效账号。"},
        {"the service refuses the login",
         [this] { http->Answer("POST", "/Login", {200, R"({"code":401,"message":"Invalid login payload."})"}); },
         "Failed_Post_Login: Invalid login payload."},
        {"the service sends no key",
         [this] { http->Answer("POST", "/Login", {200, R"({"code":200})"}); }, "Login success, but key is empty."},
    };
    // The rows share one button and one manager, so each row also needs the row before it to have
    // left the button usable. The first two fail at the platform; the last two get past it and
    // fail at the service.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.arrange();
        loginButton->button->Press();
        EXPECT_FALSE(Interactable());
        // Enough frames for the platform answer and, in the last two rows, for the service reply
        // behind it. Both replies there are HTTP 200, so the failure is read from the body: a code
        // of 401, or a missing key.
        StepFrames(6);
        EXPECT_TRUE(logs().Contains(LogLevel::Error, row.loggedError)) << logs().Dump();
        EXPECT_TRUE(Interactable());
        EXPECT_TRUE(loginButton->gameObject()->activeInHierarchy());
        // A failed login must leave no half-filled player record behind.
        EXPECT_EQ(net->NetWorkInfo(), nullptr);
    }
}

TEST_F(TapTapLoginButtonTest, ADisabledButtonNoLongerListens) {
    // Deactivating comes first, so the component has stopped listening when the failure below is
    // raised.
    loginButton->gameObject()->SetActive(false);
    loginButton->button->SetInteractable(false);
    // An empty open id makes the service login fail. A button that still listened would react by
    // becoming interactable again, and the next check would catch it.
    net->OnTapTapLoginSuccess("", "n");
    EXPECT_FALSE(Interactable());
    engine::Object::DestroyImmediate(loginButton->gameObject());
    net->OnTapTapLoginSuccess("", "n");   // nothing left to call
    // One failure for each call above, so the event was raised both times and the button's silence
    // is not for want of an event.
    EXPECT_EQ(loginFailures, 2);
}

}  // namespace

// -- In the login scene, booted as the game boots --

namespace {

// Runs the button inside the real login scene, with the boot hooks, the manager and, where a test
// starts it, the local game service. Tests that need a particular service answer install a
// scripted transport instead.
class TapTapLoginButtonSceneTest : public servicetest::ServiceSceneTest {
protected:
    void SetUp() override {
        ServiceSceneTest::SetUp();
        // The content has to be registered before a test loads the login scene by name.
        game::RegisterGameContent();
        SetLoginSettings({"button-test-player", "按钮测试", "button-test-client", "button-test-token"});
        Settings::Set("platform.grantPrivacyConsent", "true");
        Settings::Set("platform.ads.appId", "button-test-app");
        Settings::Set("platform.ads.appKey", "button-test-key");
        // Zero delays keep the advertisement at the end of the longest test from using up the step
        // limit.
        Settings::Set("platform.ads.initDelaySeconds", "0");
        Settings::Set("platform.ads.loadDelaySeconds", "0");
        Settings::Set("platform.ads.countdownSeconds", "0");
        // Upper bound for StepUntil, which the tests assert on, so a condition that never comes
        // true ends as a failure and not as a hang.
        stepLimit = std::chrono::seconds(10);
    }
    void TearDown() override {
        // The service stops before the base class takes down the world it was serving.
        StopService();
        ServiceSceneTest::TearDown();
    }

    // Boots as the game does and opens the login scene.
    void OpenLoginScene() {
        app().RunBootHooks();
        ASSERT_TRUE(engine::SceneManager::LoadScene(game::LoginScene::Name));
        // One frame lets the objects of the new scene start before a test looks for the button.
        StepFrames(1);
    }

    // Finds the current button, inactive ones included, since the button hides itself while an
    // account exists. Objects already marked for destruction are passed over, so after a scene
    // change this does not return the old scene's button. Returns null when none is left.
    static TapTapLoginButton* Button() {
        for (TapTapLoginButton* each : engine::FindObjectsOfType<TapTapLoginButton>(true)) {
            if (!each->gameObject()->IsPendingDestroy()) return each;
        }
        return nullptr;
    }
    // Usable to the player means both visible, parents included, and interactable; the two are
    // switched separately. Null counts as not shown, so this can be polled while a scene is
    // changing.
    static bool Shown(const TapTapLoginButton* button) {
        return button != nullptr && button->gameObject()->activeInHierarchy() && button->button->interactable();
    }
    static bool StartPageOpen() {
        const game::UIManager* pages = game::UIManager::Instance();
        return pages != nullptr && pages->IsPageOpen<game::UIGameStart>();
    }
    // Both helpers dereference without a check. Sdk needs the desktop login to be in place, and
    // Manager needs the boot hooks to have run, so the test without a manager must not call
    // Manager.
    static engine::DesktopLoginSdk& Sdk() { return *engine::Platform::desktopLogin(); }
    static TapTapSdkManager& Manager() { return *TapTapSdkManager::Instance(); }

};

}  // namespace

TEST_F(TapTapLoginButtonSceneTest, AClickLogsInThroughTheManagerAndAFailureMakesItUsableAgain) {
    OpenLoginScene();
    TapTapLoginButton* button = Button();
    ASSERT_TRUE(Shown(button));
    // The fields are ok, account, error text and cancelled. A cancelled login takes the same path
    // as a failed one and is logged with its text.
    Sdk().QueueLoginResult(engine::LoginResult{false, std::nullopt, "玩家取消了登录", true});
    button->button->Press();
    EXPECT_FALSE(button->button->interactable());
    EXPECT_TRUE(Manager().IsLoggingIn());
    StepFrames(1);
    EXPECT_TRUE(Shown(button));
    EXPECT_EQ(Sdk().loginCount(), 1);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "[TapTap] 登录失败：玩家取消了登录"));
}

TEST_F(TapTapLoginButtonSceneTest, TheButtonHidesWhileAnAccountExists) {
    auto& http = testsupport::ScriptedHttpTransport::Install();
    testsupport::ScriptedHttpTransport::Reply hang;
    // The service never answers, which keeps the account in place: neither a success nor a failure
    // can move the scene on while visibility is checked.
    hang.hang = true;
    http.AnswerAlways("POST", "/Login", hang);
    OpenLoginScene();
    TapTapLoginButton* button = Button();
    button->button->Press();
    StepFrames(1);
    EXPECT_TRUE(Manager().CurrentAccount());
    // Hidden means the whole object is inactive, unlike the time during the platform login, when
    // it is only not interactable.
    EXPECT_FALSE(button->gameObject()->activeSelf());

    // A button that turns up while the account exists hides at once.
    engine::GameObject* other = engine::GameObject::Create("OtherLoginButton");
    other->AddComponent<engine::Button>();
    other->AddComponent<TapTapLoginButton>();
    EXPECT_FALSE(other->activeSelf());

    // Dropping the account brings both back.
    Manager().Logout();
    EXPECT_TRUE(Shown(button));
    EXPECT_TRUE(other->activeSelf());
}

TEST_F(TapTapLoginButtonSceneTest, WithoutCredentialsAClickDoesNothingAndTheButtonStaysOff) {
    // Cleared before the scene opens, so the manager boots without a token.
    Settings::Set("platform.login.clientToken", "");
    OpenLoginScene();
    TapTapLoginButton* button = Button();
    button->button->Press();
    // Missing credentials raise no login failure event, so there is nothing to turn the button
    // back on, however many frames pass.
    StepFrames(2);
    EXPECT_FALSE(button->button->interactable());
    EXPECT_TRUE(button->gameObject()->activeSelf());
    EXPECT_EQ(Sdk().loginCount(), 0);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "[TapTap] TapTapSdkConfig 缺少 clientToken"));
}

TEST_F(TapTapLoginButtonSceneTest, WithoutTheManagerAClickOnlyWarns) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(game::LoginScene::Name));   // no boot hooks ran
    StepFrames(1);
    TapTapLoginButton* button = Button();
    button->button->Press();
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[TapTap] SDK 管理器尚未创建。"));
    // Without a manager no login can start and no event could bring the button back, so the press
    // must leave it interactable.
    EXPECT_TRUE(button->button->interactable());
    EXPECT_EQ(Sdk().loginCount(), 0);
}

TEST_F(TapTapLoginButtonSceneTest, AFailedServiceLoginBringsTheButtonBack) {
    auto& http = testsupport::ScriptedHttpTransport::Install();
    http.Answer("POST", "/Login", {503, "down for maintenance"});
    OpenLoginScene();
    TapTapLoginButton* button = Button();
    button->button->Press();
    StepFrames(1);
    // The platform login has succeeded by now and the account hides the button; the 503 has not
    // yet been handled.
    EXPECT_FALSE(button->gameObject()->activeSelf());
    // The service failure makes the manager drop the account, and that is what shows the button
    // again.
    ASSERT_TRUE(StepUntil([&] { return Shown(button); })) << logs().Dump();
    EXPECT_FALSE(Manager().CurrentAccount());
    EXPECT_FALSE(StartPageOpen());
}

TEST_F(TapTapLoginButtonSceneTest, TheButtonLogsInAndGameplayWaitsForThePassThenAnAdIsCountedForThePlayer) {
    StartService();
    // Two seconds between the start of the check and its answer leave room to see the start page
    // open while gameplay is still held.
    Settings::Set("platform.login.complianceDelaySeconds", "2");
    OpenLoginScene();
    Button()->button->Press();
    ASSERT_TRUE(StepUntil(StartPageOpen)) << logs().Dump();
    EXPECT_EQ(Time::timeScale(), 0.0f);   // held: the check has not answered yet
    EXPECT_FALSE(Manager().IsCompliancePassed());
    for (TapTapLoginButton* each : engine::FindObjectsOfType<TapTapLoginButton>(true)) {
        EXPECT_FALSE(each->gameObject()->activeSelf());
    }
    // The answer arrives although the time scale is 0, so its delay cannot be counted in scaled
    // time. The pass then restores the scale to 1.
    ASSERT_TRUE(StepUntil([] { return Time::timeScale() == 1.0f; }));
    EXPECT_TRUE(Manager().IsCompliancePassed());
    EXPECT_TRUE(StartPageOpen());

    game::NetManager* net = game::NetManager::Instance();
    // Outstanding requests may still change the player record, so they are drained before the
    // username is read from it.
    ASSERT_TRUE(StepUntil([] { return engine::HttpClient::PendingCount() == 0; }));
    ASSERT_NE(net->NetWorkInfo(), nullptr);
    const std::string username = net->NetWorkInfo()->username;
    ASSERT_FALSE(username.empty());
    bool granted = false;
    bool failed = false;
    game::GameAdService::ShowRewardedAd([&] { granted = true; }, [&] { failed = true; });
    // Waits for either callback, so a failed advertisement ends the wait at once and the log is
    // printed below.
    ASSERT_TRUE(StepUntil([&] { return granted || failed; }));
    EXPECT_TRUE(granted) << logs().Dump();
    // The count is stored under the name of the logged-in player. The Local key must stay absent,
    // or the reward would have been counted for nobody in particular.
    EXPECT_EQ(engine::KeyValueStore::GetInt("GameAdService." + username + ".RewardedAdCount"), 1);
    EXPECT_FALSE(engine::KeyValueStore::HasKey("GameAdService.Local.RewardedAdCount"));
    // Neither credential may reach the log, even after a complete login and an advertisement.
    EXPECT_FALSE(logs().Contains("button-test-token"));
    EXPECT_FALSE(logs().Contains("button-test-key"));
}

TEST_F(TapTapLoginButtonSceneTest, ARefusedAccountReturnsToTheLoginSceneAndOnlyANewLoginGoesOn) {
    StartService();
    Settings::Set("platform.login.complianceDelaySeconds", "1000");   // the test answers
    OpenLoginScene();
    Button()->button->Press();
    ASSERT_TRUE(StepUntil(StartPageOpen)) << logs().Dump();
    EXPECT_EQ(Time::timeScale(), 0.0f);

    // Code 1001 ends the session: the account is dropped and the game goes back from the start
    // page to the login scene.
    Sdk().DeliverCompliance(1001, "切换账号");
    // The button is looked up afresh on each poll, because a pointer from before the return may
    // belong to the scene being torn down.
    ASSERT_TRUE(StepUntil([] { return Shown(Button()); }));
    StepFrames(2);
    EXPECT_FALSE(StartPageOpen());
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), game::LoginScene::Name);
    EXPECT_FALSE(Manager().CurrentAccount());
    // Returning to the login scene does not lift the hold; only a passed check does.
    EXPECT_EQ(Time::timeScale(), 0.0f);

    Settings::Set("platform.login.complianceDelaySeconds", "0");
    Sdk().QueueComplianceResult(500, "通过");
    Button()->button->Press();
    // Both conditions are polled together, since the page and the pass come from separate answers
    // and either may be first.
    ASSERT_TRUE(StepUntil([] { return StartPageOpen() && Time::timeScale() == 1.0f; })) << logs().Dump();
    EXPECT_TRUE(Manager().IsCompliancePassed());
}

TEST_F(TapTapLoginButtonSceneTest, ARefusalBeforeTheServiceAnswersKeepsTheStartPageShut) {
    auto& http = testsupport::ScriptedHttpTransport::Install();
    testsupport::ScriptedHttpTransport::Reply late(200, R"({"code":200,"key":"late-key","username":"迟到"})");
    // The successful reply is held back five frames, so the refusal queued below drops the account
    // before it lands.
    late.delayFrames = 5;
    http.Answer("POST", "/Login", late);
    http.AnswerAlways("GET", "/GetUpdateUserData", {200, R"({"code":200})"});
    Sdk().QueueComplianceResult(9002, "实名认证未完成");
    OpenLoginScene();
    Button()->button->Press();
    // Ten frames go past the late reply. It carries a valid key, yet it belongs to a login that is
    // already over, so the key must not be stored and the page must not open.
    StepFrames(10);
    EXPECT_TRUE(logs().Contains("[Network] 登录已取消，忽略本次登录返回。"));
    EXPECT_TRUE(game::NetManager::Instance()->PlayerKey().empty());
    EXPECT_FALSE(StartPageOpen());
    EXPECT_TRUE(Shown(Button()));
    EXPECT_EQ(Time::timeScale(), 0.0f);
}
