#pragma once
// The persistent wrapper of the game platform's login SDK, "[TapTap SDK]", made by a boot hook
// before the first scene. It starts the SDK (at start with the player's privacy consent, else on
// the first press of the login button), logs in by the button or silently from a stored login,
// hands the account to NetManager's service login and runs the platform's age check for it.
//
// The age gate: with enforcement on, gameplay is held (time scale 0) from the start of a login
// until the check passes. Once a check has started, only a pass (code 500) lifts the hold: a
// logout or a later failed login leaves it. Refusals that take the account back (1000, 1001,
// 9002) return to the login scene without the start page; 1200 is retried after
// "platform.login.complianceRetrySeconds" (default 10) of real time while the account is current.
// Pages run in unscaled time, so they stay usable meanwhile. One per process.

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/platform/LoginSdk.h"
#include "engine/time/Routine.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {
class MainThreadQueue;
}

namespace game {

class NetManager;
class TapTapSdkConfig;

class TapTapSdkManager : public engine::Component {
public:
    static constexpr const char* ObjectName = "[TapTap SDK]";
    static constexpr const char* LoginScope = "public_profile";

    // The live manager; nullptr when none exists.
    static TapTapSdkManager* Instance();
    // The boot hook: makes the persistent manager unless one exists.
    static void CreateBeforeFirstScene();
    // Registers CreateBeforeFirstScene with the boot hooks of the current world.
    static void RegisterBootHook();
    // No manager, no enforcement, or the last check passed.
    static bool IsGameAccessAllowed();

    // Starts the SDK once; false (with an error naming what is missing) without a usable config.
    bool Initialize();
    // An interactive login; returns at once and answers through the events. A login already
    // running, or an SDK that cannot start, makes it do nothing (and raise nothing).
    void Login();
    // Leaves the platform: the account is dropped and the check counts as not passed.
    void Logout();
    // Runs the age check again for the current account.
    void RetryCompliance();
    // The time-scale hold; only ever restores a scale this manager set.
    void PauseGameplayForCompliance(bool pause);
    // The compliance callback, on the main thread.
    void OnComplianceResult(int code, const std::string& message);

    bool ShouldEnforceCompliance() const;
    bool IsInitialized() const { return isInitialized_; }
    bool IsLoggingIn() const { return isLoggingIn_; }
    bool IsCompliancePassed() const { return isCompliancePassed_; }
    const std::optional<engine::LoginAccount>& CurrentAccount() const { return currentAccount_; }
    // Null when the asset is missing.
    const TapTapSdkConfig* config() const { return config_.get(); }
    bool pausedBySdk() const { return pausedBySdk_; }
    float timeScaleBeforePause() const { return timeScaleBeforePause_; }
    // A check has started and has not passed yet: only a pass lifts the hold.
    bool IsComplianceHoldLocked() const { return complianceHoldLocked_; }

    engine::CallbackList<const engine::LoginAccount&> LoginSucceeded;   // a login or a resume found an account
    engine::CallbackList<const std::string&> LoginFailed;               // an interactive login failed
    engine::CallbackList<> CompliancePassed;                            // code 500
    engine::CallbackList<int, const std::string&> ComplianceBlocked;    // 1000, 1001, 9002, 1100, 1200
    engine::CallbackList<int, const std::string&> ComplianceStatusChanged;   // every result, first
    engine::CallbackList<> LoggedOut;                                   // the account was dropped

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ResumeStoredLogin();
    void OnLoginCompleted(const engine::LoginResult& result);
    void OnStoredAccount(const engine::StoredAccountResult& result);
    void FailLogin(const std::string& message);
    void HandleLoginSuccess(const engine::LoginAccount& account);
    void StartCompliance(const std::string& openId);
    void ReleaseHoldUnlessLocked();
    void ReturnToLoginScene();
    void ScheduleComplianceRetry();
    void StopComplianceRetry();
    engine::Routine ComplianceRetry(std::string openId, float seconds);
    bool IsCurrentAccount(const std::string& openId) const;
    void ListenToServiceLogin(NetManager& net);
    void StopListeningToServiceLogin();
    void OnServiceLoginFailed(std::string reason);

    bool isDuplicate_ = false;
    bool isInitialized_ = false;
    bool isLoggingIn_ = false;
    bool isCompliancePassed_ = false;
    bool pausedBySdk_ = false;
    float timeScaleBeforePause_ = 1.0f;
    bool complianceHoldLocked_ = false;
    std::optional<engine::LoginAccount> currentAccount_;
    std::shared_ptr<const TapTapSdkConfig> config_;
    engine::RoutineHandle complianceRetry_;
    engine::Ref<NetManager> serviceLoginSource_;
    // The world's queue, which outlives every object; the SDK may answer from its own thread.
    engine::MainThreadQueue* mainThread_ = nullptr;
};

}  // namespace game
