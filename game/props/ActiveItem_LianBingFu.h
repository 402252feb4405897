#pragma once
// 练兵符: a gamble on a unit of the owner's side, in the bag or on a board cell: with
// upgradeChancePercent % one level up (none at the maximum), else one level down (none at 1).

#include "game/props/UnitTargetingPropBase.h"

#include <string>

namespace game {

class ActiveItem_LianBingFu : public engine::ConfigAssetBase<ActiveItem_LianBingFu, UnitTargetingPropBase> {
public:
    static constexpr const char* TypeName = "ActiveItem_LianBingFu";

    void Read(const nlohmann::json& j) override;
    bool IsValidTarget(const CommonAndHeChengBase& unit, GridFaction side) const override;

    float upgradeChancePercent = 50.0f;
    std::string levelChangeEffectTemplate;
    std::string levelChangeEffectAnimationName = "animation";

protected:
    Finder UnitFinder() const override { return Finder::BagThenBoard; }
    GridFaction DragTargetSide() const override { return OwnerFaction(); }
    bool CanAIUseInternal() override;
    bool OnAIUse() override;
    void OnItemDragEnd(engine::Vector2 screenPosition) override;

private:
    // Rolls and changes the level; true when the level changed.
    bool ChangeLevel(CommonAndHeChengBase& unit) const;
    void PlayEffect(const CommonAndHeChengBase& unit) const;
};

}  // namespace game
