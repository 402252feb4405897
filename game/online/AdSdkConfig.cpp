/*
 * Loads the ad settings and completes them from the game's settings store. Load reads the asset
 * into a private copy, fills in the id and key, and hands it out as const. The checks and the
 * trimmed getters then work on those final values.
 */
#include "game/online/AdSdkConfig.h"

#include "game/online/SdkSettings.h"
#include "game/online/ServiceText.h"

#include "engine/core/JsonRead.h"

namespace game {

namespace {
constexpr const char* APP_ID_SETTING = "platform.ads.appId";
constexpr const char* APP_KEY_SETTING = "platform.ads.appKey";
}  // namespace

std::shared_ptr<const AdSdkConfig> AdSdkConfig::Load() {
    if (!engine::Assets::Exists(ResourcePath)) return nullptr;
    // A copy, because the next lines write into it.
    std::shared_ptr<AdSdkConfig> config = engine::Assets::LoadCopy<AdSdkConfig>(ResourcePath);
    if (!config) return nullptr;
    sdksettings::FillFromSetting(config->appId, APP_ID_SETTING);
    sdksettings::FillFromSetting(config->appKey, APP_KEY_SETTING);
    return config;
}

void AdSdkConfig::Read(const nlohmann::json& j) {
    engine::json::Read(j, "appId", appId);
    engine::json::Read(j, "appKey", appKey);
    engine::json::Read(j, "rewardedPlacementId", rewardedPlacementId);
    engine::json::Read(j, "enableDebugLog", enableDebugLog);
}

// Blank counts as missing, so text made only of spaces does not pass and then trim down to
// nothing.
bool AdSdkConfig::IsAppConfigured() const { return !servicetext::IsBlank(appId) && !servicetext::IsBlank(appKey); }

bool AdSdkConfig::IsRewardedPlacementConfigured() const { return !servicetext::IsBlank(rewardedPlacementId); }

std::string AdSdkConfig::TrimmedAppId() const { return sdksettings::Trimmed(appId); }

std::string AdSdkConfig::TrimmedAppKey() const { return sdksettings::Trimmed(appKey); }

std::string AdSdkConfig::TrimmedPlacementId() const { return sdksettings::Trimmed(rewardedPlacementId); }

}  // namespace game
