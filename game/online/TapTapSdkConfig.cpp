/*
 * Loads the platform login's settings asset and completes its credentials. Load returns the filled
 * object as const, so its holders share one read-only configuration, and the trimmed getters hand
 * out cleaned copies while the stored texts stay as they were read.
 */
#include "game/online/TapTapSdkConfig.h"

#include "game/online/SdkSettings.h"

#include "engine/core/JsonRead.h"

namespace game {

namespace {
constexpr const char* CLIENT_ID_SETTING = "platform.login.clientId";
constexpr const char* CLIENT_TOKEN_SETTING = "platform.login.clientToken";
}  // namespace

std::shared_ptr<const TapTapSdkConfig> TapTapSdkConfig::Load() {
    if (!engine::Assets::Exists(ResourcePath)) return nullptr;
    std::shared_ptr<TapTapSdkConfig> config = engine::Assets::LoadCopy<TapTapSdkConfig>(ResourcePath);
    if (!config) return nullptr;
    // A value in the asset wins over the setting; one of only white space counts as blank and is
    // replaced. Done before the object becomes const for callers.
    sdksettings::FillFromSetting(config->clientId, CLIENT_ID_SETTING);
    sdksettings::FillFromSetting(config->clientToken, CLIENT_TOKEN_SETTING);
    return config;
}

// Each key equals its field name, so renaming a key here needs the same change in the asset.
void TapTapSdkConfig::Read(const nlohmann::json& j) {
    engine::json::Read(j, "clientId", clientId);
    engine::json::Read(j, "clientToken", clientToken);
    engine::json::Read(j, "loginAutomatically", loginAutomatically);
    engine::json::Read(j, "enforceComplianceBeforeGameplay", enforceComplianceBeforeGameplay);
    engine::json::Read(j, "useAgeRange", useAgeRange);
    engine::json::Read(j, "showSwitchAccount", showSwitchAccount);
    engine::json::Read(j, "bypassComplianceInEditor", bypassComplianceInEditor);
    engine::json::Read(j, "enableSdkLog", enableSdkLog);
}

std::string TapTapSdkConfig::TrimmedClientId() const { return sdksettings::Trimmed(clientId); }

std::string TapTapSdkConfig::TrimmedClientToken() const { return sdksettings::Trimmed(clientToken); }

}  // namespace game
