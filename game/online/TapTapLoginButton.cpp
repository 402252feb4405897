#include "game/online/TapTapLoginButton.h"

#include "game/online/NetManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"

namespace game {

using engine::Log;

namespace {
constexpr const char* LOGIN_SCOPE = "public_profile";
constexpr const char* NO_ACCOUNT_TEXT = "TapTap 未返回有效账号。";
}  // namespace

void TapTapLoginButton::Awake() {
    button = gameObject()->GetComponent<engine::Button>();
    if (button) button->onClick.Add(this, &TapTapLoginButton::Login);
}

void TapTapLoginButton::OnEnable() { ListenToServiceLogin(); }

void TapTapLoginButton::OnDisable() { StopListening(); }

void TapTapLoginButton::OnDestroy() {
    StopListening();
    if (button) button->onClick.Remove(this, &TapTapLoginButton::Login);
}

void TapTapLoginButton::ListenToServiceLogin() {
    if (listening_) return;
    if (NetManager* net = NetManager::Instance()) {
        net->ServiceLoginFailed.Add(this, &TapTapLoginButton::OnServiceLoginFailed);
        listening_ = true;
    }
}

void TapTapLoginButton::StopListening() {
    if (!listening_) return;
    if (NetManager* net = NetManager::Instance()) net->ServiceLoginFailed.Remove(this, &TapTapLoginButton::OnServiceLoginFailed);
    listening_ = false;
}

void TapTapLoginButton::Login() {
    if (button) button->SetInteractable(false);
    ListenToServiceLogin();
    engine::LoginSdk& sdk = engine::Platform::loginSdk();
    if (!sdk.initialized()) sdk.Initialize(engine::LoginSdkOptions{});
    const engine::Ref<TapTapLoginButton> self(this);
    sdk.Login({LOGIN_SCOPE}, [self](const engine::LoginResult& result) {
        if (self) self->OnPlatformLogin(result);
    });
}

void TapTapLoginButton::OnPlatformLogin(const engine::LoginResult& result) {
    const bool hasAccount = result.ok && result.account && !result.account->openId.empty();
    if (!hasAccount) {
        Log::Error(std::string("[TapTap] 登录失败：") + (result.ok ? NO_ACCOUNT_TEXT : result.error));
        if (button) button->SetInteractable(true);
        return;
    }
    NetManager* net = NetManager::Instance();
    if (net == nullptr) {
        Log::Error("[Network] NetManager has not been initialized.");
        if (button) button->SetInteractable(true);
        return;
    }
    net->OnTapTapLoginSuccess(result.account->openId, result.account->name);
}

void TapTapLoginButton::OnServiceLoginFailed(std::string) {
    gameObject()->SetActive(true);
    if (button) button->SetInteractable(true);
}

}  // namespace game
