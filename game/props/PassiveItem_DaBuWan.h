#pragma once
// 大补丸: the owner's escorted hero gains healthBonus hearts (maximum and current), once. Until
// the hero exists (the heroes come with the roads) the prop retries on every tick.

#include "game/props/PassiveItemBase.h"

namespace game {

class PassiveItem_DaBuWan : public engine::ConfigAssetBase<PassiveItem_DaBuWan, PassiveItemBase> {
public:
    static constexpr const char* TypeName = "PassiveItem_DaBuWan";

    void Read(const nlohmann::json& j) override;

    bool HasApplied() const { return hasApplied; }

    int healthBonus = 3;

protected:
    void OnInitialized() override { TryApply(); }
    void OnPassiveUpdate() override { TryApply(); }

private:
    void TryApply();

    bool hasApplied = false;
};

}  // namespace game
