#include "engine/platform/Platform.h"

#include "engine/core/Log.h"
#include "engine/platform/DesktopLoginSdk.h"
#include "engine/platform/DesktopRewardedAdSdk.h"
#include "engine/platform/MainThreadQueue.h"

namespace engine {

namespace {

PlatformServices* Services() {
    World* world = World::Current();
    if (!world) {
        Log::Error("Platform: no world is running.");
        return nullptr;
    }
    return &world->Service<PlatformServices>();
}

// Without a world there is nothing to answer on; these stand-ins never complete anything.
class NoLoginSdk : public LoginSdk {
public:
    void Initialize(const LoginSdkOptions&) override {}
    bool initialized() const override { return false; }
    void SetComplianceCallback(ComplianceCallback) override {}
    void Login(const std::vector<std::string>&, LoginCallback) override {}
    void GetStoredAccount(StoredAccountCallback) override {}
    void Logout() override {}
    void StartCompliance(const std::string&) override {}
    void ExitCompliance() override {}
};

class NoAdSdk : public RewardedAdSdk {
public:
    void SetDebugLog(bool) override {}
    void SetPrivacy(const std::map<std::string, bool>&) override {}
    void Initialize(const std::string&, const std::string&, AdInitListener) override {}
    void AutoLoad(const std::vector<std::string>&) override {}
    bool IsReady(const std::string&) const override { return false; }
    // Refuses with a reason, so the caller does not wait for a VideoClosed that would never come.
    bool Show(const std::string&, std::string& error) override {
        error = "no world is running";
        return false;
    }
    std::string version() const override { return "none"; }
};

}  // namespace

PlatformServices::PlatformServices(World& world) : world_(world) {
    world_.Service<MainThreadQueue>();   // created first, so it outlives the stand-ins
}

PlatformServices::~PlatformServices() {
    ads_.reset();
    login_.reset();
}

LoginSdk& PlatformServices::loginSdk() {
    if (!login_) login_ = std::make_unique<DesktopLoginSdk>(world_);
    return *login_;
}

RewardedAdSdk& PlatformServices::rewardedAdSdk() {
    if (!ads_) ads_ = std::make_unique<DesktopRewardedAdSdk>(world_);
    return *ads_;
}

LoginSdk& Platform::loginSdk() {
    if (PlatformServices* services = Services()) return services->loginSdk();
    static NoLoginSdk none;
    return none;
}

RewardedAdSdk& Platform::rewardedAdSdk() {
    if (PlatformServices* services = Services()) return services->rewardedAdSdk();
    static NoAdSdk none;
    return none;
}

// Installing destroys the SDK in use, so references taken earlier from loginSdk() must be fetched
// again. Without a world the passed SDK is destroyed when this call ends.
void Platform::SetLoginSdk(std::unique_ptr<LoginSdk> sdk) {
    if (PlatformServices* services = Services()) services->SetLoginSdk(std::move(sdk));
}

void Platform::SetRewardedAdSdk(std::unique_ptr<RewardedAdSdk> sdk) {
    if (PlatformServices* services = Services()) services->SetRewardedAdSdk(std::move(sdk));
}

DesktopLoginSdk* Platform::desktopLogin() { return dynamic_cast<DesktopLoginSdk*>(&loginSdk()); }

DesktopRewardedAdSdk* Platform::desktopAds() { return dynamic_cast<DesktopRewardedAdSdk*>(&rewardedAdSdk()); }

}  // namespace engine
