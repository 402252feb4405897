#pragma once
// The phone-only facilities of the current world: the login SDK and the rewarded-ad SDK. Each
// is the desktop stand-in unless something (a phone build, a test) installs another.

#include "engine/core/World.h"
#include "engine/platform/LoginSdk.h"
#include "engine/platform/RewardedAdSdk.h"

#include <memory>

namespace engine {

class DesktopLoginSdk;
class DesktopRewardedAdSdk;

class Platform {
public:
    // Outside a world these log an error and return a stand-in that does nothing.
    static LoginSdk& loginSdk();
    static RewardedAdSdk& rewardedAdSdk();
    static void SetLoginSdk(std::unique_ptr<LoginSdk> sdk);
    static void SetRewardedAdSdk(std::unique_ptr<RewardedAdSdk> sdk);
    // The desktop stand-ins when they are the ones in use (tests script them), else nullptr.
    static DesktopLoginSdk* desktopLogin();
    static DesktopRewardedAdSdk* desktopAds();
};

class PlatformServices : public WorldService {
public:
    explicit PlatformServices(World& world);
    ~PlatformServices() override;

    LoginSdk& loginSdk();
    RewardedAdSdk& rewardedAdSdk();
    void SetLoginSdk(std::unique_ptr<LoginSdk> sdk) { login_ = std::move(sdk); }
    void SetRewardedAdSdk(std::unique_ptr<RewardedAdSdk> sdk) { ads_ = std::move(sdk); }

private:
    World& world_;
    std::unique_ptr<LoginSdk> login_;
    std::unique_ptr<RewardedAdSdk> ads_;
};

}  // namespace engine
