/*
 * Connects the game's rewarded-ad requests to the platform's ad SDK. One manager per world
 * installs itself as the handler of GameAdService and starts the SDK once privacy consent is
 * given. It holds a single request at a time, which waits for the SDK and a loaded ad, is shown,
 * and is answered through CompletePending. SDK callbacks are passed to the main thread before they
 * touch this state. The flags isInitializing_, isInitialized_ and isShowingRewardedVideo_ decide
 * what a request or notification may do.
 */
#include "game/online/AdSdkManager.h"

#include "game/online/AdSdkConfig.h"
#include "game/online/GameAdService.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/BootHooks.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PrivacyConsent.h"

#include <utility>

namespace game {

using engine::Log;

namespace {

constexpr const char* TAG = "[AdSdk] ";
constexpr const char* BOOT_HOOK_NAME = "AdSdkManager";
constexpr const char* PRIVACY_STRATEGY_KEY = "agreePrivacyStrategy";

// Keeps the instance with the world instead of in a global, so each world has its own manager.
struct AdSdkManagerSlot : engine::WorldService {
    engine::Ref<AdSdkManager> instance;
};

// Runs `fn` on the main thread: now when already there, else at the next frame.
void OnMainThread(engine::MainThreadQueue* queue, std::function<void()> fn) {
    if (queue != nullptr) {
        queue->RunOnMainThread(std::move(fn));
    } else {
        // Without a queue the function runs at once on the calling thread.
        fn();
    }
}

}  // namespace

// Null without a current world, before the first Awake and after OnDestroy has cleared the slot.
// FindService only looks, so asking does not create the slot.
AdSdkManager* AdSdkManager::Instance() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    const AdSdkManagerSlot* slot = world->FindService<AdSdkManagerSlot>();
    return slot != nullptr ? slot->instance.get() : nullptr;
}

void AdSdkManager::CreateBeforeFirstScene() {
    if (Instance() != nullptr) return;
    if (engine::GameObject* object = engine::GameObject::Create(ObjectName)) object->AddComponent<AdSdkManager>();
}

void AdSdkManager::RegisterBootHook() { engine::BootHooks::Register(BOOT_HOOK_NAME, &AdSdkManager::CreateBeforeFirstScene); }

// Reads the stored state on each call, so consent given after Start is noticed by the next ad
// request. A failed read counts as no consent.
bool AdSdkManager::HasPrivacyConsent() {
    const engine::PrivacyConsent::ReadResult consent = engine::PrivacyConsent::Read();
    if (!consent.error.empty()) {
        Log::Error("[Privacy] 无法读取原生隐私同意状态：" + consent.error);
        return false;
    }
    return consent.accepted;
}

void AdSdkManager::Awake() {
    AdSdkManager* current = Instance();
    if (current != nullptr && current != this) {
        // Start and OnDestroy check this flag, so the surplus object neither starts the SDK nor
        // removes the handler of the manager that stays.
        isDuplicate_ = true;
        Destroy(gameObject());
        return;
    }
    engine::World::Current()->Service<AdSdkManagerSlot>().instance = this;
    DontDestroyOnLoad(gameObject());
    mainThread_ = engine::MainThreadQueue::Current();
    config_ = AdSdkConfig::Load();
    GameAdService::SetCompleteRewardImmediatelyForTesting(false);
    // The handler looks up the manager on each call instead of capturing this. A request that
    // finds no manager is answered with onFailed, so its caller is not left waiting.
    GameAdService::SetShowRewardedAdHandler([](GameAdService::Callback onCompleted, GameAdService::Callback onFailed) {
        if (AdSdkManager* manager = Instance()) {
            manager->ShowRewardedVideo(std::move(onCompleted), std::move(onFailed));
        } else if (onFailed) {
            onFailed();
        }
    });
}

void AdSdkManager::Start() {
    if (isDuplicate_) return;
    // Repeated from Awake, so that immediate test rewards switched on in between do not remain
    // active.
    GameAdService::SetCompleteRewardImmediatelyForTesting(false);
    if (HasPrivacyConsent()) {
        InitializeSdk();
    } else {
        Log::Info(std::string(TAG) + "等待用户同意隐私政策，暂不初始化广告 SDK。");
    }
}

void AdSdkManager::OnDestroy() {
    engine::World* world = engine::World::Current();
    if (world == nullptr || isDuplicate_) return;
    // Notifications are cut off first, then a waiting request is failed while the manager is still
    // intact. The handler and slot are released last, and only if the slot still names this
    // manager.
    UnsubscribeNotifications();
    CompletePending(false);
    AdSdkManagerSlot& slot = world->Service<AdSdkManagerSlot>();
    if (slot.instance.rawPointer() != this) return;
    GameAdService::ClearShowRewardedAdHandler();
    slot.instance.Reset();
}

// -- SDK start --

void AdSdkManager::InitializeSdk() {
    // Keeps a second request from starting the SDK again. The early returns below leave both flags
    // false, which ShowRewardedVideo takes as a start that did not happen.
    if (isInitialized_ || isInitializing_) return;
    if (!config_) {
        Log::Error(std::string(TAG) + "缺少 AdSdkConfig 配置资源，广告 SDK 未初始化。");
        return;
    }
    if (!config_->IsAppConfigured() || !config_->IsRewardedPlacementConfigured()) {
        Log::Error(std::string(TAG) +
                   "未配置 appId、appKey 或 rewardedPlacementId，请在 AdSdkConfig 资源中填写（appId 与 appKey 也可由设置 "
                   "platform.ads.appId、platform.ads.appKey 提供）。");
        return;
    }
    engine::RewardedAdSdk& sdk = engine::Platform::rewardedAdSdk();
    sdk.SetDebugLog(config_->enableDebugLog);
    // Consent is passed on before Initialize. Callers must have checked HasPrivacyConsent, since
    // the value here is a fixed true.
    sdk.SetPrivacy({{PRIVACY_STRATEGY_KEY, true}});
    // Set before the call, because the listener may answer while Initialize is still running.
    isInitializing_ = true;
    // The callbacks hold a Ref, tested on the main thread, so an answer arriving after the
    // manager's destruction does nothing. The queue pointer is copied for the same reason: reading
    // mainThread_ would need a living manager.
    const engine::Ref<AdSdkManager> self(this);
    engine::MainThreadQueue* queue = mainThread_;
    engine::AdInitListener listener;
    listener.onSuccess = [self, queue] {
        OnMainThread(queue, [self] {
            if (self) self->initSuccess();
        });
    };
    listener.onFailure = [self, queue](const std::string& message) {
        OnMainThread(queue, [self, message] {
            if (self) self->initFail(message);
        });
    };
    sdk.Initialize(config_->TrimmedAppId(), config_->TrimmedAppKey(), std::move(listener));
}

void AdSdkManager::initSuccess() {
    isInitializing_ = false;
    isInitialized_ = true;
    // Subscribed before AutoLoad, so that the first loaded notification is not missed.
    SubscribeNotifications();
    engine::RewardedAdSdk& sdk = engine::Platform::rewardedAdSdk();
    if (config_) sdk.AutoLoad({config_->TrimmedPlacementId()});
    Log::Info(std::string(TAG) + "广告 SDK 初始化完成，已开启激励视频自动加载（SDK 版本 " + sdk.version() + "）。");
    // Serves a request made during initialization. If no ad is ready yet, it stays pending until
    // OnAdLoaded or the timeout.
    TryShowPendingRewardedVideo();
}

// Fails the waiting request and leaves both flags false, so the next request can try to initialize
// again.
void AdSdkManager::initFail(const std::string& message) {
    isInitializing_ = false;
    isInitialized_ = false;
    Log::Error(std::string(TAG) + "SDK 初始化失败：" + message);
    CompletePending(false);
}

void AdSdkManager::SubscribeNotifications() {
    // A second subscription would deliver each notification twice and overwrite the handles that
    // UnsubscribeNotifications needs.
    if (subscribed_) return;
    subscribed_ = true;
    engine::RewardedAdSdk& sdk = engine::Platform::rewardedAdSdk();
    const engine::Ref<AdSdkManager> self(this);
    engine::MainThreadQueue* queue = mainThread_;
    loadedHandler_ = sdk.AdLoaded.Add([self, queue](const std::string& placementId) {
        OnMainThread(queue, [self, placementId] {
            if (self) self->OnAdLoaded(placementId);
        });
    });
    loadFailedHandler_ = sdk.AdLoadFailed.Add([self, queue](int code, const std::string& message) {
        OnMainThread(queue, [self, code, message] {
            if (self) self->OnAdLoadFailed(code, message);
        });
    });
    videoFailedHandler_ = sdk.VideoFailed.Add([self, queue](int code, const std::string& message) {
        OnMainThread(queue, [self, code, message] {
            if (self) self->OnVideoFailed(code, message);
        });
    });
    closedHandler_ = sdk.VideoClosed.Add([self, queue](const std::string& placementId) {
        OnMainThread(queue, [self, placementId] {
            if (self) self->OnVideoClosed(placementId);
        });
    });
    rewardHandler_ = sdk.Rewarded.Add([self, queue](const std::string& placementId) {
        OnMainThread(queue, [self, placementId] {
            if (self) self->OnRewarded(placementId);
        });
    });
}

void AdSdkManager::UnsubscribeNotifications() {
    if (!subscribed_) return;
    subscribed_ = false;
    engine::RewardedAdSdk& sdk = engine::Platform::rewardedAdSdk();
    sdk.AdLoaded.Remove(loadedHandler_);
    sdk.AdLoadFailed.Remove(loadFailedHandler_);
    sdk.VideoFailed.Remove(videoFailedHandler_);
    sdk.VideoClosed.Remove(closedHandler_);
    sdk.Rewarded.Remove(rewardHandler_);
}

// -- Requests --

void AdSdkManager::ShowRewardedVideo(Callback onCompleted, Callback onFailed) {
    // The newcomer is refused at once through its own onFailed; the request already pending keeps
    // its callbacks.
    if (HasPendingRequest()) {
        Log::Warning(std::string(TAG) + "已有一条激励广告正在等待或展示，忽略重复请求。");
        if (onFailed) onFailed();
        return;
    }
    pendingCompleted_ = std::move(onCompleted);
    pendingFailed_ = std::move(onFailed);

    if (isInitialized_) {
        // A show that failed has answered already.
        if (TryShowPendingRewardedVideo() || !HasPendingRequest()) return;
        Log::Info(std::string(TAG) + "激励广告尚未加载完成，加载成功后将自动播放。");
        BeginWaitTimeout();
        return;
    }
    // Initialize may succeed or fail within this call, so the flags are tested afresh below.
    if (!isInitializing_ && HasPrivacyConsent()) InitializeSdk();
    if (!isInitialized_ && !isInitializing_) {
        Log::Warning(std::string(TAG) + "SDK 未能开始初始化，取消本次广告请求。");
        CompletePending(false);
        return;
    }
    if (!isInitialized_) {
        Log::Info(std::string(TAG) + "SDK 正在初始化，广告请求已进入等待队列。");
        BeginWaitTimeout();
        return;
    }
    // Reached when initialization succeeded inside the call. If initSuccess has already put the ad
    // on screen, this try returns false and a wait begins, but WaitTimeout leaves a showing ad
    // alone.
    if (!TryShowPendingRewardedVideo() && HasPendingRequest()) BeginWaitTimeout();
}

// True only when the SDK accepted the show. False means either that the request still waits or
// that the show failed and was answered, so ShowRewardedVideo checks HasPendingRequest afterwards.
bool AdSdkManager::TryShowPendingRewardedVideo() {
    if (!HasPendingRequest() || isShowingRewardedVideo_ || !isInitialized_ || !config_) return false;
    engine::RewardedAdSdk& sdk = engine::Platform::rewardedAdSdk();
    const std::string placement = config_->TrimmedPlacementId();
    if (!sdk.IsReady(placement)) return false;
    // The timeout limits the wait for an ad, not the time it plays.
    StopWaitTimeout();
    // Set before Show, so a notification raised during the call already sees the ad as showing.
    isShowingRewardedVideo_ = true;
    std::string error;
    if (!sdk.Show(placement, error)) {
        Log::Error(std::string(TAG) + "展示激励广告时发生异常：" + error);
        CompletePending(false);
        return false;
    }
    return true;
}

// The common end of a request: runs one of its two callbacks. With nothing pending it only stops
// the wait and clears the showing flag.
void AdSdkManager::CompletePending(bool rewarded) {
    StopWaitTimeout();
    // Cleared before either runs: a callback may ask for the next ad at once.
    const Callback completed = std::move(pendingCompleted_);
    const Callback failed = std::move(pendingFailed_);
    // A moved-from std::function has an unspecified value, so both are emptied explicitly.
    pendingCompleted_ = nullptr;
    pendingFailed_ = nullptr;
    isShowingRewardedVideo_ = false;
    if (rewarded) {
        if (completed) completed();
    } else if (failed) {
        failed();
    }
}

bool AdSdkManager::MatchesPlacement(const std::string& placementId) const {
    return config_ != nullptr && placementId == config_->TrimmedPlacementId();
}

// -- The wait for an ad --

void AdSdkManager::BeginWaitTimeout() {
    // A wait already running keeps its original deadline.
    if (waitTimeout_.IsRunning()) return;
    waitTimeout_ = StartRoutine(WaitTimeout());
}

void AdSdkManager::StopWaitTimeout() {
    if (waitTimeout_.IsRunning()) StopRoutine(waitTimeout_);
    waitTimeout_ = {};
}

engine::Routine AdSdkManager::WaitTimeout() {
    co_await engine::WaitRealtime(RewardedAdWaitTimeoutSeconds);
    // Dropped before CompletePending, whose StopWaitTimeout would otherwise stop the routine it is
    // being called from.
    waitTimeout_ = {};
    if (!HasPendingRequest() || isShowingRewardedVideo_) co_return;
    Log::Warning(engine::Format(std::string(TAG) + "等待激励广告超过 {0:0} 秒，本次请求失败。", RewardedAdWaitTimeoutSeconds));
    CompletePending(false);
}

// -- SDK notifications, on the main thread --

void AdSdkManager::OnAdLoaded(const std::string& placementId) {
    Log::Info(std::string(TAG) + "激励广告加载成功：" + placementId);
    if (MatchesPlacement(placementId)) TryShowPendingRewardedVideo();
}

// Only logged: a pending request goes on waiting, for a later load or the timeout.
void AdSdkManager::OnAdLoadFailed(int code, const std::string& message) {
    Log::Warning(std::string(TAG) + "激励广告加载失败：" + std::to_string(code) + " " + message);
}

// This notification carries no placement to compare, so it fails whatever request is pending.
void AdSdkManager::OnVideoFailed(int code, const std::string& message) {
    Log::Warning(std::string(TAG) + "激励广告播放失败：" + std::to_string(code) + " " + message);
    CompletePending(false);
}

// Only the close of the ad on screen answers a request: after a reward, the close of that ad must
// not fail a request that a reward callback has already made.
void AdSdkManager::OnVideoClosed(const std::string& placementId) {
    if (!MatchesPlacement(placementId) || !HasPendingRequest() || !isShowingRewardedVideo_) return;
    Log::Warning(std::string(TAG) + "激励广告已关闭，但未收到激励回调，不发放奖励。");
    CompletePending(false);
}

void AdSdkManager::OnRewarded(const std::string& placementId) {
    if (!MatchesPlacement(placementId)) return;
    Log::Info(std::string(TAG) + "收到激励回调，发放游戏奖励。");
    // The reward is given without waiting for the close. CompletePending clears the showing flag,
    // so the close that follows is ignored by OnVideoClosed.
    CompletePending(true);
}

}  // namespace game
