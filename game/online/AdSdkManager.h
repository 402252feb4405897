#pragma once
// The persistent bridge to the rewarded-video ad SDK, "[AdSdkManager]", made by a boot hook before
// the first scene. It starts the SDK once the player has agreed to the privacy policy, keeps at
// most one request in flight, waits at most 5 s of real time for an ad to be ready, and grants
// only on the SDK's reward notification for the configured placement. It is GameAdService's show
// handler. It also owns the read of the privacy consent, which the login wrapper uses too.
// One per process: a second one destroys itself.

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/time/Routine.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class MainThreadQueue;
}

namespace game {

class AdSdkConfig;

class AdSdkManager : public engine::Component {
public:
    using Callback = std::function<void()>;

    static constexpr float RewardedAdWaitTimeoutSeconds = 5.0f;
    static constexpr const char* ObjectName = "[AdSdkManager]";

    // The live manager; nullptr when none exists.
    static AdSdkManager* Instance();
    // The boot hook: makes the persistent manager unless one exists.
    static void CreateBeforeFirstScene();
    // Registers CreateBeforeFirstScene with the boot hooks of the current world.
    static void RegisterBootHook();
    // The native consent flag, read afresh; a failed read logs an error and counts as no consent.
    static bool HasPrivacyConsent();

    // GameAdService's handler: one request, answered through exactly one of the two.
    void ShowRewardedVideo(Callback onCompleted, Callback onFailed);
    bool HasPendingRequest() const { return static_cast<bool>(pendingCompleted_) || static_cast<bool>(pendingFailed_); }

    bool IsInitialized() const { return isInitialized_; }
    bool IsInitializing() const { return isInitializing_; }
    bool IsShowingRewardedVideo() const { return isShowingRewardedVideo_; }
    // Null when the asset is missing.
    const AdSdkConfig* config() const { return config_.get(); }

    // The SDK's start listener.
    void initSuccess();
    void initFail(const std::string& message);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void InitializeSdk();
    bool TryShowPendingRewardedVideo();
    void CompletePending(bool rewarded);
    void BeginWaitTimeout();
    void StopWaitTimeout();
    engine::Routine WaitTimeout();
    bool MatchesPlacement(const std::string& placementId) const;
    void SubscribeNotifications();
    void UnsubscribeNotifications();

    void OnAdLoaded(const std::string& placementId);
    void OnAdLoadFailed(int code, const std::string& message);
    void OnVideoFailed(int code, const std::string& message);
    void OnVideoClosed(const std::string& placementId);
    void OnRewarded(const std::string& placementId);

    bool isDuplicate_ = false;
    bool isInitialized_ = false;
    bool isInitializing_ = false;
    bool isShowingRewardedVideo_ = false;
    std::shared_ptr<const AdSdkConfig> config_;
    Callback pendingCompleted_;
    Callback pendingFailed_;
    engine::RoutineHandle waitTimeout_;
    // The world's queue, which outlives every object; the SDK may notify from its own thread.
    engine::MainThreadQueue* mainThread_ = nullptr;
    bool subscribed_ = false;
    engine::Delegate<void(const std::string&)> loadedHandler_;
    engine::Delegate<void(int, const std::string&)> loadFailedHandler_;
    engine::Delegate<void(int, const std::string&)> videoFailedHandler_;
    engine::Delegate<void(const std::string&)> closedHandler_;
    engine::Delegate<void(const std::string&)> rewardHandler_;
};

}  // namespace game
