#pragma once
// 神兵符: one level up for a unit of the owner's side below its maximum level, found in the bag or
// on the board, with a one-shot effect over it.

#include "game/props/UnitTargetingPropBase.h"

#include <string>

namespace game {

class ActiveItem_ShenBingFu : public engine::ConfigAssetBase<ActiveItem_ShenBingFu, UnitTargetingPropBase> {
public:
    static constexpr const char* TypeName = "ActiveItem_ShenBingFu";

    void Read(const nlohmann::json& j) override;
    bool IsValidTarget(const CommonAndHeChengBase& unit, GridFaction side) const override;

    std::string upgradeEffectTemplate;
    std::string upgradeEffectAnimationName = "animation";

protected:
    Finder UnitFinder() const override { return Finder::BagThenBoardOrUnit; }
    bool CanAIUseInternal() override;
    bool OnAIUse() override;
    void OnItemDragEnd(engine::Vector2 screenPosition) override;

private:
    void Apply(CommonAndHeChengBase& unit) const;
};

}  // namespace game
