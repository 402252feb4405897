#pragma once
// The desktop stand-in of the rewarded-ad SDK. It "shows" an ad as a full-screen overlay with a
// countdown (real time), then rewards and closes. Outcomes come from the settings, read at
// each call:
//   "platform.ads.initOutcome"        "success" (default) or "failure"
//   "platform.ads.initDelaySeconds"   (default 0.2)
//   "platform.ads.loadOutcome"        "success" (default) or "failure"
//   "platform.ads.loadDelaySeconds"   before a placement is ready (default 1)
//   "platform.ads.showOutcome"        "reward" (default), "showError" (Show refuses),
//                                     "videoError" (fails while playing) or "closeWithoutReward"
//   "platform.ads.countdownSeconds"   how long the ad plays (default 3; tests use 0)
// The overlay is drawn by AdOverlayView in windowed runs. A start with an empty app id or key
// fails like the real SDK would. Tests can also queue
// outcomes and read what was asked.

#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/platform/AdOverlay.h"
#include "engine/platform/RewardedAdSdk.h"

#include <cstdint>
#include <deque>
#include <set>

namespace engine {

class AdOverlayView;
class World;

class DesktopRewardedAdSdk : public RewardedAdSdk {
public:
    enum class ShowOutcome { Reward, ShowError, VideoError, CloseWithoutReward };

    explicit DesktopRewardedAdSdk(World& world);
    ~DesktopRewardedAdSdk() override;
    DesktopRewardedAdSdk(const DesktopRewardedAdSdk&) = delete;
    DesktopRewardedAdSdk& operator=(const DesktopRewardedAdSdk&) = delete;

    void SetDebugLog(bool enabled) override { debugLog_ = enabled; }
    void SetPrivacy(const std::map<std::string, bool>& privacy) override { privacy_ = privacy; }
    void Initialize(const std::string& appId, const std::string& appKey, AdInitListener listener) override;
    void AutoLoad(const std::vector<std::string>& placementIds) override;
    bool IsReady(const std::string& placementId) const override { return ready_.count(placementId) != 0; }
    bool Show(const std::string& placementId, std::string& error) override;
    std::string version() const override { return "desktop-1.0"; }

    // The overlay while an ad plays; raised every frame it is visible and once when it hides.
    const AdOverlayState& overlay() const { return overlay_; }
    CallbackList<const AdOverlayState&> OverlayChanged;

    // -- for tests --
    void QueueInitOutcome(bool succeeds) { initScript_.push_back(succeeds); }
    void QueueLoadOutcome(bool succeeds) { loadScript_.push_back(succeeds); }
    void QueueShowOutcome(ShowOutcome outcome) { showScript_.push_back(outcome); }
    // Makes a placement ready now (it is announced next frame).
    void LoadNow(const std::string& placementId);

    bool debugLog() const { return debugLog_; }
    const std::map<std::string, bool>& privacy() const { return privacy_; }
    int initializeCount() const { return initializeCount_; }
    bool initialized() const { return initialized_; }
    const std::vector<std::string>& autoLoadPlacements() const { return autoLoad_; }
    int showCount() const { return showCount_; }
    bool showing() const { return overlay_.visible; }

private:
    void ScheduleLoad(const std::string& placementId);
    void Tick();
    void FinishShow();
    void PublishOverlay();

    World& world_;
    int hookId_ = 0;
    bool debugLog_ = false;
    std::map<std::string, bool> privacy_;
    bool initialized_ = false;
    int initializeCount_ = 0;
    int showCount_ = 0;
    std::vector<std::string> autoLoad_;
    std::set<std::string> ready_;
    std::set<std::string> loading_;
    AdOverlayState overlay_;
    Ref<AdOverlayView> view_;
    ShowOutcome playing_ = ShowOutcome::Reward;
    int showFrame_ = 0;
    std::deque<bool> initScript_;
    std::deque<bool> loadScript_;
    std::deque<ShowOutcome> showScript_;
};

}  // namespace engine
