/*
 * Simulates a rewarded-ad service from initialisation through loading to a timed show. A placement
 * moves from loading_ to ready_ when its queued load succeeds, and Show takes it out again and
 * raises the overlay state. Tick, hooked into the frame's Input stage, counts the time down, and
 * FinishShow clears the overlay, sends the closing events and reloads automatic placements.
 * Scripted outcomes go before the settings. The single overlay state also serves as the lock that
 * keeps two ads from playing at once.
 */
#include "engine/platform/DesktopRewardedAdSdk.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/platform/AdOverlayView.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

constexpr float DEFAULT_INIT_DELAY_SECONDS = 0.2f;
constexpr float DEFAULT_LOAD_DELAY_SECONDS = 1.0f;
constexpr float DEFAULT_COUNTDOWN_SECONDS = 3.0f;
constexpr int LOAD_FAILED_CODE = 204;    // "no fill", as ad networks report it
constexpr int VIDEO_FAILED_CODE = 3001;
constexpr float COUNTDOWN_EPSILON_SECONDS = 1e-4f;

bool IsBlank(const std::string& text) {
    // Empty text is blank too, since all_of holds for an empty range. The unsigned char parameter
    // matters because isspace is undefined for negative values.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

float SettingSeconds(const char* key, float fallback) { return std::max(0.0f, Settings::GetFloat(key, fallback)); }

DesktopRewardedAdSdk::ShowOutcome OutcomeFromSettings() {
    const std::string outcome = Settings::GetString("platform.ads.showOutcome", "reward");
    if (outcome == "showError") return DesktopRewardedAdSdk::ShowOutcome::ShowError;
    if (outcome == "videoError") return DesktopRewardedAdSdk::ShowOutcome::VideoError;
    if (outcome == "closeWithoutReward") return DesktopRewardedAdSdk::ShowOutcome::CloseWithoutReward;
    // Unknown texts end up here too, so a misspelt setting plays a rewarded ad.
    return DesktopRewardedAdSdk::ShowOutcome::Reward;
}

}  // namespace

DesktopRewardedAdSdk::DesktopRewardedAdSdk(World& world) : world_(world) {
    world_.Service<MainThreadQueue>();   // created first, so it outlives this stand-in
    hookId_ = world_.AddStageHook(FrameStage::Input, [this] { Tick(); });
}

DesktopRewardedAdSdk::~DesktopRewardedAdSdk() {
    // Both the frame hook and the queued entries capture this object, so both go before its
    // members do.
    world_.RemoveStageHook(hookId_);
    if (MainThreadQueue* queue = world_.FindService<MainThreadQueue>()) queue->CancelOwner(this);
}

void DesktopRewardedAdSdk::Initialize(const std::string& appId, const std::string& appKey, AdInitListener listener) {
    ++initializeCount_;
    // The outcome is fixed at the call, while initialized_ changes only when the delayed answer
    // arrives; until then Show still refuses a first-time caller.
    bool succeeds = Settings::GetString("platform.ads.initOutcome", "success") != "failure";
    if (!initScript_.empty()) {
        succeeds = initScript_.front();
        initScript_.pop_front();
    }
    std::string message = Settings::GetString("platform.ads.initFailureMessage", "广告 SDK 初始化失败");
    // Blank credentials override the settings and the script, but a scripted outcome has already
    // been used up by then.
    if (IsBlank(appId) || IsBlank(appKey)) {
        succeeds = false;
        message = "app id 或 app key 为空";
    }
    world_.Service<MainThreadQueue>().Post(
        [this, succeeds, message, listener = std::move(listener)] {
            if (!succeeds) {
                initialized_ = false;
                if (listener.onFailure) listener.onFailure(message);
                return;
            }
            initialized_ = true;
            if (debugLog_) Log::Info("[DesktopAds] started; ads are played as a countdown overlay.");
            if (listener.onSuccess) listener.onSuccess();
            // Placements passed to AutoLoad before start-up finished were only noted; their
            // loading begins here, after the success callback.
            for (const auto& placement : autoLoad_) ScheduleLoad(placement);
        },
        SettingSeconds("platform.ads.initDelaySeconds", DEFAULT_INIT_DELAY_SECONDS), this);
}

// A repeated id is listed once but asks for a load again, which helps after a failed load and does
// nothing while one is running or ready.
void DesktopRewardedAdSdk::AutoLoad(const std::vector<std::string>& placementIds) {
    for (const auto& placement : placementIds) {
        if (std::find(autoLoad_.begin(), autoLoad_.end(), placement) == autoLoad_.end()) autoLoad_.push_back(placement);
        if (initialized_) ScheduleLoad(placement);
    }
}

void DesktopRewardedAdSdk::ScheduleLoad(const std::string& placementId) {
    // At most one load per placement, and none while an ad is waiting. Returning here also leaves
    // the load script untouched.
    if (ready_.count(placementId) || loading_.count(placementId)) return;
    loading_.insert(placementId);
    bool succeeds = Settings::GetString("platform.ads.loadOutcome", "success") != "failure";
    if (!loadScript_.empty()) {
        succeeds = loadScript_.front();
        loadScript_.pop_front();
    }
    world_.Service<MainThreadQueue>().Post(
        [this, placementId, succeeds] {
            // Cleared for both outcomes, so a placement whose load failed can be requested again.
            // Nothing here retries by itself.
            loading_.erase(placementId);
            if (!succeeds) {
                AdLoadFailed.Invoke(LOAD_FAILED_CODE, "没有可展示的广告");
                return;
            }
            ready_.insert(placementId);
            AdLoaded.Invoke(placementId);
        },
        SettingSeconds("platform.ads.loadDelaySeconds", DEFAULT_LOAD_DELAY_SECONDS), this);
}

// Skips the script, the settings and the initialisation check. The ad still becomes ready through
// the queue, so AdLoaded does not fire inside this call.
void DesktopRewardedAdSdk::LoadNow(const std::string& placementId) {
    world_.Service<MainThreadQueue>().Post(
        [this, placementId] {
            loading_.erase(placementId);
            ready_.insert(placementId);
            AdLoaded.Invoke(placementId);
        },
        0.0f, this);
}

// On false, error holds the reason, no event is sent and the placement's loaded state is
// unchanged.
bool DesktopRewardedAdSdk::Show(const std::string& placementId, std::string& error) {
    if (!initialized_) {
        error = "SDK 尚未初始化";
        return false;
    }
    if (overlay_.visible) {
        error = "已有广告正在展示";
        return false;
    }
    if (!ready_.count(placementId)) {
        error = "广告尚未加载完成";
        return false;
    }
    ShowOutcome outcome = OutcomeFromSettings();
    // Reached only after the checks above, so a refused call does not use up a scripted outcome.
    if (!showScript_.empty()) {
        outcome = showScript_.front();
        showScript_.pop_front();
    }
    if (outcome == ShowOutcome::ShowError) {
        error = "广告展示失败";
        return false;
    }
    ++showCount_;
    // One load pays for one show; the placement must load again before its next one.
    ready_.erase(placementId);
    playing_ = outcome;
    showFrame_ = Time::frameCount();
    overlay_.visible = true;
    overlay_.placementId = placementId;
    overlay_.totalSeconds = SettingSeconds("platform.ads.countdownSeconds", DEFAULT_COUNTDOWN_SECONDS);
    overlay_.secondsLeft = overlay_.totalSeconds;
    PublishOverlay();
    return true;
}

void DesktopRewardedAdSdk::Tick() {
    // Nothing ends in the frame the ad started.
    if (!overlay_.visible || Time::frameCount() <= showFrame_) return;
    if (playing_ == ShowOutcome::VideoError) {
        // A video error skips the countdown and ends the show on the first tick after the starting
        // frame.
        FinishShow();
        return;
    }
    // Uses unscaled time, so slowing or pausing game time does not hold the ad. With 3 seconds and
    // frames of 0.5, the sixth tick reaches 0 and finishes; a countdown of 0 finishes on the
    // first.
    overlay_.secondsLeft = std::max(0.0f, overlay_.secondsLeft - Time::unscaledDeltaTime());
    // Frame times add up with rounding; a hair of time left counts as none.
    if (overlay_.secondsLeft > COUNTDOWN_EPSILON_SECONDS) {
        PublishOverlay();
        return;
    }
    FinishShow();
}

void DesktopRewardedAdSdk::PublishOverlay() {
    // The view is built only when an ad is first shown and one is wanted. Once built it is kept,
    // and it also receives the hidden state that takes it off the screen.
    if (!view_ && overlay_.visible && AdOverlayView::Wanted()) view_ = AdOverlayView::Create();
    if (view_) view_->Apply(overlay_);
    OverlayChanged.Invoke(overlay_);
}

void DesktopRewardedAdSdk::FinishShow() {
    // Copied first, because the reset below clears the id that the events and the reload need.
    const std::string placement = overlay_.placementId;
    // The overlay is down before the closing events go out, so their handlers may already show
    // another loaded ad.
    overlay_ = AdOverlayState{};
    PublishOverlay();
    switch (playing_) {
    case ShowOutcome::Reward:
        // The reward comes before the close, so a listener waiting for VideoClosed already knows
        // whether one was earned.
        Rewarded.Invoke(placement);
        VideoClosed.Invoke(placement);
        break;
    case ShowOutcome::CloseWithoutReward: VideoClosed.Invoke(placement); break;
    case ShowOutcome::VideoError: VideoFailed.Invoke(VIDEO_FAILED_CODE, "视频播放失败"); break;
    case ShowOutcome::ShowError: break;
    }
    // Automatic placements refill after every finished show, a failed video included; others wait
    // for an explicit load.
    if (std::find(autoLoad_.begin(), autoLoad_.end(), placement) != autoLoad_.end()) ScheduleLoad(placement);
}

}  // namespace engine
