#pragma once
// 招贤榜: multiplies the weight of the owner's bag-refresh group named heChengGroupName by
// weightMultiplier, once per copy: in the player bag's match copy of its groups, or in the AI
// controller's (never in the shared configuration). Retried on every tick until that copy exists.

#include "game/props/PassiveItemBase.h"

#include <string>

namespace game {

class PlacedItemGroupConfig;

class PassiveItem_ZhaoXianBang : public engine::ConfigAssetBase<PassiveItem_ZhaoXianBang, PassiveItemBase> {
public:
    static constexpr const char* TypeName = "PassiveItem_ZhaoXianBang";

    void Read(const nlohmann::json& j) override;

    bool HasApplied() const { return hasApplied; }

    std::string heChengGroupName = "合成角色";
    float weightMultiplier = 2.0f;

protected:
    void OnInitialized() override { TryApply(); }
    void OnPassiveUpdate() override { TryApply(); }

private:
    void TryApply();
    // The owner's per-match groups; nullptr while they do not exist.
    PlacedItemGroupConfig* OwnerRuntimeConfig() const;

    bool hasApplied = false;
};

}  // namespace game
