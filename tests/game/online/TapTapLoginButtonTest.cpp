#include "game/online/TapTapLoginButton.h"

#include "game/online/NetManager.h"

#include "LoginTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/platform/DesktopLoginSdk.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

using namespace game;
using engine::LogLevel;

namespace {

class TapTapLoginButtonTest : public onlinetest::LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        engine::Settings::Set("platform.login.delaySeconds", "0");
        engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>("LoginButton");
        go->AddComponent<engine::Button>();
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
    http->Answer("POST", "/Login", {200, LoginReply("button-key")});
    ASSERT_TRUE(loginButton->button);
    loginButton->button->Press();
    EXPECT_FALSE(Interactable());
    EXPECT_TRUE(sdk->initialized());
    EXPECT_EQ(sdk->loginCount(), 1);
    EXPECT_EQ(sdk->lastScopes(), std::vector<std::string>{"public_profile"});
    loginButton->button->Press();   // not interactable: no second login
    EXPECT_EQ(sdk->loginCount(), 1);
    StepFrames(8);
    EXPECT_EQ(http->RequestsTo("/Login").size(), 1u);
    EXPECT_EQ(net->PlayerKey(), "button-key");
}

TEST_F(TapTapLoginButtonTest, AFailedLoginMakesTheButtonUsableAgain) {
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
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.arrange();
        loginButton->button->Press();
        EXPECT_FALSE(Interactable());
        StepFrames(6);
        EXPECT_TRUE(logs().Contains(LogLevel::Error, row.loggedError)) << logs().Dump();
        EXPECT_TRUE(Interactable());
        EXPECT_TRUE(loginButton->gameObject()->activeInHierarchy());
        EXPECT_EQ(net->NetWorkInfo(), nullptr);
    }
}

TEST_F(TapTapLoginButtonTest, ADisabledButtonNoLongerListens) {
    loginButton->gameObject()->SetActive(false);
    loginButton->button->SetInteractable(false);
    net->OnTapTapLoginSuccess("", "n");
    EXPECT_FALSE(Interactable());
    engine::Object::DestroyImmediate(loginButton->gameObject());
    net->OnTapTapLoginSuccess("", "n");   // nothing left to call
    EXPECT_EQ(loginFailures, 2);
}

}  // namespace
