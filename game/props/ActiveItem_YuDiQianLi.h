#pragma once
// 御敌千里: doubles the attack range of a ranged unit of the owner's side (a bow soldier, or a
// mythological hero that throws), once per unit, with a one-shot effect over it.

#include "game/props/UnitTargetingPropBase.h"

#include <string>

namespace game {

class ActiveItem_YuDiQianLi : public engine::ConfigAssetBase<ActiveItem_YuDiQianLi, UnitTargetingPropBase> {
public:
    static constexpr const char* TypeName = "ActiveItem_YuDiQianLi";

    void Read(const nlohmann::json& j) override;
    bool IsValidTarget(const CommonAndHeChengBase& unit, GridFaction side) const override;

    std::string placementEffectTemplate;
    std::string placementEffectAnimationName = "animation";

protected:
    Finder UnitFinder() const override { return Finder::BagThenBoard; }
    GridFaction DragTargetSide() const override { return OwnerFaction(); }
    bool CanAIUseInternal() override;
    bool OnAIUse() override;
    void OnItemDragEnd(engine::Vector2 screenPosition) override;

private:
    void Apply(CommonAndHeChengBase& unit) const;
};

}  // namespace game
