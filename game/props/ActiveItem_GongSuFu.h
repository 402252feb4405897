#pragma once
// 风火轮: once per unit, raises the personal attack speed of a unit of the owner's side on the
// board by attackSpeedBonusPercent %. The bag is never searched; a second try on the same unit
// tells the player so.

#include "game/props/UnitTargetingPropBase.h"

namespace game {

class ActiveItem_GongSuFu : public engine::ConfigAssetBase<ActiveItem_GongSuFu, UnitTargetingPropBase> {
public:
    static constexpr const char* TypeName = "ActiveItem_GongSuFu";

    void Read(const nlohmann::json& j) override;
    bool IsValidTarget(const CommonAndHeChengBase& unit, GridFaction side) const override;

    float attackSpeedBonusPercent = 40.0f;

protected:
    Finder UnitFinder() const override { return Finder::BoardOrUnit; }
    bool CanAIUseInternal() override;
    bool OnAIUse() override;
    void OnItemDragEnd(engine::Vector2 screenPosition) override;
};

}  // namespace game
