#pragma once
// The rewarded-video ad SDK as the game uses it: debug log, privacy settings, start with app id
// and key, automatic loading of placements, readiness, show, and five notifications. Every
// answer and notification arrives on the main thread in a later frame. On desktop the stand-in
// is DesktopRewardedAdSdk.

#include "engine/core/Delegate.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

struct AdInitListener {
    std::function<void()> onSuccess;
    std::function<void(const std::string& message)> onFailure;
};

class RewardedAdSdk {
public:
    virtual ~RewardedAdSdk() = default;
    virtual void SetDebugLog(bool enabled) = 0;
    // The ad sources' privacy policy ("agreePrivacyStrategy" -> true).
    virtual void SetPrivacy(const std::map<std::string, bool>& privacy) = 0;
    // Secrets: never logged or shown. The listener answers later.
    virtual void Initialize(const std::string& appId, const std::string& appKey, AdInitListener listener) = 0;
    // Loads an ad for each placement now and again after each show.
    virtual void AutoLoad(const std::vector<std::string>& placementIds) = 0;
    virtual bool IsReady(const std::string& placementId) const = 0;
    // Starts showing; false with `error` set when it cannot. After a true return the SDK always
    // reports back, with VideoFailed or VideoClosed (after Rewarded when the ad was watched).
    virtual bool Show(const std::string& placementId, std::string& error) = 0;
    virtual std::string version() const = 0;

    CallbackList<const std::string&> AdLoaded;            // placement id
    CallbackList<int, const std::string&> AdLoadFailed;   // error code, message
    CallbackList<int, const std::string&> VideoFailed;    // error code, message
    CallbackList<const std::string&> VideoClosed;         // placement id
    CallbackList<const std::string&> Rewarded;            // placement id
};

}  // namespace engine
