#pragma once
// The platform login's settings asset ("TapTapSdkConfig"): the app's credentials on the platform
// and the login and age-check switches. The credentials are secrets: the asset ships them empty
// and Load fills them from the settings "platform.login.clientId" and "platform.login.clientToken".
// Nothing may log or show them.

#include "engine/core/Assets.h"

#include <memory>
#include <string>

namespace game {

class TapTapSdkConfig : public engine::ConfigAssetBase<TapTapSdkConfig> {
public:
    static constexpr const char* ResourcePath = "TapTapSdkConfig";

    // The asset with its empty credentials filled from the settings; nullptr when the asset is
    // missing or broken (the engine has logged why).
    static std::shared_ptr<const TapTapSdkConfig> Load();

    void Read(const nlohmann::json& j) override;

    // Trimmed, as the SDK gets them.
    std::string TrimmedClientId() const;
    std::string TrimmedClientToken() const;

    std::string clientId;
    std::string clientToken;
    bool loginAutomatically = false;               // resume a stored login once the SDK is up
    bool enforceComplianceBeforeGameplay = true;   // time scale 0 until the age check passes
    bool useAgeRange = true;
    bool showSwitchAccount = false;
    bool bypassComplianceInEditor = true;          // kept for the asset's sake; nothing reads it
    bool enableSdkLog = false;
};

}  // namespace game
