#pragma once
// The rewarded-ad SDK's settings asset ("AdSdkConfig"): the app's id and key at the ad network,
// the one rewarded placement and the SDK's debug log. The id and key are secrets: the asset ships
// them empty and Load fills them from the settings "platform.ads.appId" and "platform.ads.appKey".
// Nothing may log or show them.

#include "engine/core/Assets.h"

#include <memory>
#include <string>

namespace game {

class AdSdkConfig : public engine::ConfigAssetBase<AdSdkConfig> {
public:
    static constexpr const char* ResourcePath = "AdSdkConfig";

    // The asset with its empty id and key filled from the settings; nullptr when the asset is
    // missing or broken (the engine has logged why).
    static std::shared_ptr<const AdSdkConfig> Load();

    void Read(const nlohmann::json& j) override;

    // Both the id and the key are not blank.
    bool IsAppConfigured() const;
    bool IsRewardedPlacementConfigured() const;
    // Trimmed, as the SDK gets them and as placements are compared.
    std::string TrimmedAppId() const;
    std::string TrimmedAppKey() const;
    std::string TrimmedPlacementId() const;

    std::string appId;
    std::string appKey;
    std::string rewardedPlacementId;
    bool enableDebugLog = false;
};

}  // namespace game
