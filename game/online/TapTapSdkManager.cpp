/*
 * Runs the platform login and the age check that follows it, and holds the game's time at zero
 * meanwhile if the config demands it. A login or a resumed account passes through
 * HandleLoginSuccess, which stores the account, logs in to the game service, and then starts the
 * age check. SDK results are moved to the main thread before they touch any state. Logout is the
 * common way back, used by a failed service login and by check results that end the session. The
 * time hold has two flags: one says that time is stopped, the other that only a passed check may
 * release it.
 */
#include "game/online/TapTapSdkManager.h"

#include "game/online/AdSdkManager.h"
#include "game/online/NetManager.h"
#include "game/online/ServiceText.h"
#include "game/online/TapTapSdkConfig.h"
#include "game/scenes/LoginScene.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/platform/BootHooks.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Platform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace game {

using engine::ComplianceCode::AGE_LIMIT;
using engine::ComplianceCode::EXITED;
using engine::ComplianceCode::INVALID_CLIENT_OR_NETWORK;
using engine::ComplianceCode::PASSED;
using engine::ComplianceCode::REAL_NAME_CLOSED;
using engine::ComplianceCode::SWITCH_ACCOUNT;
using engine::Log;
using servicetext::IsBlank;

namespace {

constexpr const char* BOOT_HOOK_NAME = "TapTapSdkManager";
constexpr const char* NO_ACCOUNT_TEXT = "TapTap 未返回有效账号。";
constexpr const char* LOGIN_FAILED_TEXT = "TapTap 登录失败。";
constexpr const char* RETRY_SECONDS_SETTING = "platform.login.complianceRetrySeconds";
constexpr float DEFAULT_RETRY_SECONDS = 10.0f;

struct TapTapSdkManagerSlot : engine::WorldService {
    engine::Ref<TapTapSdkManager> instance;
};

// Without a queue the function runs at once, so a result can arrive while the SDK call that asked
// for it is still on the stack. State that a handler reads or clears must therefore be set before
// the call.
void OnMainThread(engine::MainThreadQueue* queue, std::function<void()> fn) {
    if (queue != nullptr) {
        queue->RunOnMainThread(std::move(fn));
    } else {
        fn();
    }
}

}  // namespace

TapTapSdkManager* TapTapSdkManager::Instance() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    const TapTapSdkManagerSlot* slot = world->FindService<TapTapSdkManagerSlot>();
    return slot != nullptr ? slot->instance.get() : nullptr;
}

// An instance that already exists is kept, so running the hook again adds nothing.
void TapTapSdkManager::CreateBeforeFirstScene() {
    if (Instance() != nullptr) return;
    if (engine::GameObject* object = engine::GameObject::Create(ObjectName)) object->AddComponent<TapTapSdkManager>();
}

void TapTapSdkManager::RegisterBootHook() {
    engine::BootHooks::Register(BOOT_HOOK_NAME, &TapTapSdkManager::CreateBeforeFirstScene);
}

bool TapTapSdkManager::IsGameAccessAllowed() {
    const TapTapSdkManager* manager = Instance();
    // Access is held back only by an existing manager that enforces the check and has no pass yet.
    // With no manager, no config or enforcement switched off, the answer is true.
    return manager == nullptr || !manager->ShouldEnforceCompliance() || manager->IsCompliancePassed();
}

bool TapTapSdkManager::ShouldEnforceCompliance() const {
    return config_ != nullptr && config_->enforceComplianceBeforeGameplay;
}

void TapTapSdkManager::Awake() {
    TapTapSdkManager* current = Instance();
    if (current != nullptr && current != this) {
        // The flag makes Start and OnDestroy skip a duplicate, which would otherwise start the SDK
        // a second time.
        isDuplicate_ = true;
        Destroy(gameObject());
        return;
    }
    engine::World::Current()->Service<TapTapSdkManagerSlot>().instance = this;
    DontDestroyOnLoad(gameObject());
    mainThread_ = engine::MainThreadQueue::Current();
    config_ = TapTapSdkConfig::Load();
}

void TapTapSdkManager::Start() {
    if (isDuplicate_) return;
    // Without consent the SDK is not started here; a later Login call initializes it.
    if (!AdSdkManager::HasPrivacyConsent()) {
        Log::Info("[TapTap] 等待用户同意隐私政策，暂不初始化 TapTap SDK。");
        return;
    }
    // config_ can be read without a check because Initialize returns true only when it is set.
    if (Initialize() && config_->loginAutomatically) ResumeStoredLogin();
}

void TapTapSdkManager::OnDestroy() {
    engine::World* world = engine::World::Current();
    if (world == nullptr || isDuplicate_) return;
    StopListeningToServiceLogin();
    TapTapSdkManagerSlot& slot = world->Service<TapTapSdkManagerSlot>();
    // Clears the slot only if it still names this object, so another registered instance is not
    // removed.
    if (slot.instance.rawPointer() == this) slot.instance.Reset();
}

// -- SDK start --

bool TapTapSdkManager::Initialize() {
    // Start and Login both call this, so it must be repeatable. The flag is set only at the end,
    // and an attempt that failed on the config can be made again.
    if (isInitialized_) return true;
    if (!config_) {
        Log::Error("[TapTap] 缺少 TapTapSdkConfig 配置资源，无法初始化 TapTap SDK。");
        return false;
    }
    std::vector<std::string> missing;
    if (IsBlank(config_->clientId)) missing.emplace_back("clientId");
    if (IsBlank(config_->clientToken)) missing.emplace_back("clientToken");
    if (!missing.empty()) {
        // At most two names can be missing, so front and back cover the list: both blank gives
        // "clientId、clientToken".
        std::string names = missing.front();
        if (missing.size() > 1) names += "、" + missing.back();
        Log::Error("[TapTap] TapTapSdkConfig 缺少 " + names +
                   "：请在 TapTapSdkConfig 资源中填写 clientId 和 clientToken（也可由设置 platform.login.clientId、"
                   "platform.login.clientToken 提供）。");
        return false;
    }
    engine::LoginSdkOptions options;
    options.clientId = config_->TrimmedClientId();
    options.clientToken = config_->TrimmedClientToken();
    options.region = engine::LoginRegion::MainlandChina;
    options.enableLog = config_->enableSdkLog;
    options.useAgeRange = config_->useAgeRange;
    options.showSwitchAccount = config_->showSwitchAccount;
    engine::LoginSdk& sdk = engine::Platform::loginSdk();
    sdk.Initialize(options);
    // Results may come from the SDK's own thread; the time scale is only touched on the main one.
    const engine::Ref<TapTapSdkManager> self(this);
    engine::MainThreadQueue* queue = mainThread_;
    sdk.SetComplianceCallback([self, queue](int code, const std::string& message) {
        OnMainThread(queue, [self, code, message] {
            // The Ref is tested when the queued function runs, so a result that comes after the
            // manager is gone is dropped.
            if (self) self->OnComplianceResult(code, message);
        });
    });
    isInitialized_ = true;
    Log::Info("[TapTap] SDK 初始化完成。");
    return true;
}

// -- Logging in --

void TapTapSdkManager::Login() {
    if (!Initialize()) return;
    if (isLoggingIn_) return;
    // Set before the SDK call, since an inline result clears it again; setting it afterwards would
    // block later logins.
    isLoggingIn_ = true;
    // Time stops already during the login, but the hold is not locked yet, so a failed login can
    // release it.
    if (ShouldEnforceCompliance()) PauseGameplayForCompliance(true);
    const engine::Ref<TapTapSdkManager> self(this);
    engine::MainThreadQueue* queue = mainThread_;
    engine::Platform::loginSdk().Login({LoginScope}, [self, queue](const engine::LoginResult& result) {
        OnMainThread(queue, [self, result] {
            if (self) self->OnLoginCompleted(result);
        });
    });
}

void TapTapSdkManager::OnLoginCompleted(const engine::LoginResult& result) {
    if (!result.ok) {
        // Listeners get a readable message even when the SDK reports a blank error.
        FailLogin(IsBlank(result.error) ? std::string(LOGIN_FAILED_TEXT) : result.error);
    } else if (!result.account || result.account->openId.empty()) {
        FailLogin(NO_ACCOUNT_TEXT);
    } else {
        HandleLoginSuccess(*result.account);
    }
    // Cleared after the events, so a listener that calls Login from within them is ignored.
    isLoggingIn_ = false;
}

void TapTapSdkManager::FailLogin(const std::string& message) {
    Log::Error("[TapTap] 登录失败：" + message);
    LoginFailed.Invoke(message);
    ReleaseHoldUnlessLocked();
}

void TapTapSdkManager::ResumeStoredLogin() {
    const engine::Ref<TapTapSdkManager> self(this);
    engine::MainThreadQueue* queue = mainThread_;
    engine::Platform::loginSdk().GetStoredAccount([self, queue](const engine::StoredAccountResult& result) {
        OnMainThread(queue, [self, result] {
            if (self) self->OnStoredAccount(result);
        });
    });
}

void TapTapSdkManager::OnStoredAccount(const engine::StoredAccountResult& result) {
    // A failed resume is only logged: the player asked for nothing, so LoginFailed is not raised.
    if (!result.error.empty()) {
        Log::Info("[TapTap] 没有可恢复的登录账号：" + result.error);
        return;
    }
    if (result.account && !result.account->openId.empty()) HandleLoginSuccess(*result.account);
}

void TapTapSdkManager::HandleLoginSuccess(const engine::LoginAccount& account) {
    // A retry still waiting belongs to the earlier login and must not run beside the new check.
    StopComplianceRetry();
    // Stored before the service login, because OnServiceLoginFailed drops the account only if it
    // is set.
    currentAccount_ = account;
    if (NetManager* net = NetManager::Instance()) {
        // Subscribed first, so a failure raised inside the login call below is heard.
        ListenToServiceLogin(*net);
        net->OnTapTapLoginSuccess(account.openId, account.name);
        // A service login that failed at once has logged the account out already.
        if (!IsCurrentAccount(account.openId)) return;
    } else {
        Log::Error("[Network] NetManager has not been initialized.");
    }
    LoginSucceeded.Invoke(account);
    // A LoginSucceeded listener may have logged out or switched the account, so it is compared
    // again before the check starts.
    if (IsCurrentAccount(account.openId)) StartCompliance(account.openId);
}

void TapTapSdkManager::Logout() {
    engine::LoginSdk& sdk = engine::Platform::loginSdk();
    if (isInitialized_) sdk.ExitCompliance();
    sdk.Logout();
    StopComplianceRetry();
    currentAccount_.reset();
    isCompliancePassed_ = false;
    // complianceHoldLocked_ is not reset by a logout: once an enforced check has started, time
    // stays at zero until a check passes. A hold from the login alone is released here.
    ReleaseHoldUnlessLocked();
    // Raised last, so listeners see no account and no pass.
    LoggedOut.Invoke();
}

bool TapTapSdkManager::IsCurrentAccount(const std::string& openId) const {
    return currentAccount_ && currentAccount_->openId == openId;
}

// -- The service login --

void TapTapSdkManager::ListenToServiceLogin(NetManager& net) {
    // Repeated logins reach this with the same NetManager; adding the handler again would call it
    // twice for one failure.
    if (serviceLoginSource_.get() == &net) return;
    StopListeningToServiceLogin();
    net.ServiceLoginFailed.Add(this, &TapTapSdkManager::OnServiceLoginFailed);
    serviceLoginSource_ = &net;
}

void TapTapSdkManager::StopListeningToServiceLogin() {
    if (NetManager* net = serviceLoginSource_.get()) net->ServiceLoginFailed.Remove(this, &TapTapSdkManager::OnServiceLoginFailed);
    serviceLoginSource_ = nullptr;
}

// The platform account is of no use without the service's: drop it, so the button comes back.
void TapTapSdkManager::OnServiceLoginFailed(std::string) {
    // The guard keeps a late failure from raising LoggedOut when the account is already gone.
    if (currentAccount_) Logout();
}

// -- The age check --

void TapTapSdkManager::StartCompliance(const std::string& openId) {
    // A pass from an earlier check does not count for the new one.
    isCompliancePassed_ = false;
    if (ShouldEnforceCompliance()) {
        PauseGameplayForCompliance(true);
        complianceHoldLocked_ = true;
    }
    engine::Platform::loginSdk().StartCompliance(openId);
}

void TapTapSdkManager::RetryCompliance() {
    if (!isInitialized_ || !currentAccount_ || currentAccount_->openId.empty()) return;
    StartCompliance(currentAccount_->openId);
}

void TapTapSdkManager::OnComplianceResult(int code, const std::string& message) {
    // Raised for each code and before any state changes, so listeners still see the previous pass
    // state.
    ComplianceStatusChanged.Invoke(code, message);
    switch (code) {
    case PASSED:
        isCompliancePassed_ = true;
        // The lock goes and time runs again before CompliancePassed is raised, so its listeners
        // find the game already released.
        complianceHoldLocked_ = false;
        StopComplianceRetry();
        PauseGameplayForCompliance(false);
        CompliancePassed.Invoke();
        Log::Info("[TapTap] 合规认证通过。");
        break;
    case EXITED:
    case SWITCH_ACCOUNT:
    case REAL_NAME_CLOSED:
        // Logout comes first: listeners of ComplianceBlocked find the account gone, and LoggedOut
        // reaches them before it.
        Logout();
        ComplianceBlocked.Invoke(code, message);
        ReturnToLoginScene();
        break;
    case AGE_LIMIT:
    case INVALID_CLIENT_OR_NETWORK:
        // The account and the time hold stay. Only the client-or-network code is tried again; an
        // age limit waits for no retry.
        isCompliancePassed_ = false;
        ComplianceBlocked.Invoke(code, message);
        Log::Warning(engine::Format("[TapTap] 合规认证未通过（{0}）：{1}", code, message));
        if (code == INVALID_CLIENT_OR_NETWORK) ScheduleComplianceRetry();
        break;
    default: break;   // play-period and play-time limits: the platform shows its own screens
    }
}

void TapTapSdkManager::PauseGameplayForCompliance(bool pause) {
    if (pause) {
        // A second pause must not save the scale again. From scale 1, Login saves 1 and sets 0;
        // StartCompliance pauses once more and returns here; the pass restores 1. Saving twice
        // would store 0 and leave the game frozen.
        if (pausedBySdk_) return;
        timeScaleBeforePause_ = engine::Time::timeScale();
        engine::Time::SetTimeScale(0.0f);
        pausedBySdk_ = true;
        return;
    }
    if (!pausedBySdk_) return;
    engine::Time::SetTimeScale(timeScaleBeforePause_);
    pausedBySdk_ = false;
}

void TapTapSdkManager::ReleaseHoldUnlessLocked() {
    if (!complianceHoldLocked_) PauseGameplayForCompliance(false);
}

// Back to where a new login starts: the login scene with its button, and no start page from the
// account that was refused.
void TapTapSdkManager::ReturnToLoginScene() {
    if (NetManager* net = NetManager::Instance()) net->AbandonLogin();
    if (engine::SceneManager::Exists(LoginScene::Name)) engine::SceneManager::LoadScene(LoginScene::Name);
}

void TapTapSdkManager::ScheduleComplianceRetry() {
    // One retry waits at a time; further failures meanwhile do not add more.
    if (!currentAccount_ || complianceRetry_.IsRunning()) return;
    // A negative setting counts as 0, so -5 retries without a delay.
    const float seconds = std::max(0.0f, engine::Settings::GetFloat(RETRY_SECONDS_SETTING, DEFAULT_RETRY_SECONDS));
    Log::Info(engine::Format("[TapTap] 将在 {0} 秒后重试合规认证。", seconds));
    complianceRetry_ = StartRoutine(ComplianceRetry(currentAccount_->openId, seconds));
}

void TapTapSdkManager::StopComplianceRetry() {
    if (complianceRetry_.IsRunning()) StopRoutine(complianceRetry_);
    complianceRetry_ = {};
}

// openId is taken by value because the routine outlives the call, and currentAccount_ may be reset
// while it waits.
engine::Routine TapTapSdkManager::ComplianceRetry(std::string openId, float seconds) {
    // Real time is needed: with the time scale held at 0, a scaled wait would not end.
    co_await engine::WaitRealtime(seconds);
    // Cleared before the new check, so a result delivered inline can schedule the next retry and
    // StopComplianceRetry does not stop the routine that is running.
    complianceRetry_ = {};
    // Another account may have logged in during the wait; its check is not this routine's concern.
    if (!IsCurrentAccount(openId)) co_return;
    Log::Info("[TapTap] 重试合规认证。");
    RetryCompliance();
}

}  // namespace game
