#pragma once
// 毛笔: replaces a unit of the owner's side, in a bag slot or on a board cell, by a random hero or
// brush soldier of the match's character library at the same level (at most the new unit's
// maximum). The new unit takes the old one's slot and is not announced as a generated item.

#include "game/props/UnitTargetingPropBase.h"

#include "engine/core/Object.h"

#include <string>

namespace game {

class GridCell;
class IItemSlot;

class ActiveItem_MaoBi : public engine::ConfigAssetBase<ActiveItem_MaoBi, UnitTargetingPropBase> {
public:
    static constexpr const char* TypeName = "ActiveItem_MaoBi";

    void Read(const nlohmann::json& j) override;
    bool IsValidTarget(const CommonAndHeChengBase& unit, GridFaction side) const override;
    std::string DragVisualTemplate() const override { return drawLotDragVisualTemplate; }

    std::string drawLotDragVisualTemplate;
    std::string replaceEffectTemplate;
    std::string replaceEffectAnimationName = "animation";

protected:
    Finder UnitFinder() const override { return Finder::BagThenBoard; }
    bool CanAIUseInternal() override;
    bool OnAIUse() override;
    void OnItemDragEnd(engine::Vector2 screenPosition) override;

private:
    // The replacement of the unit in its slot for a side; false (nothing changed) when any part
    // is missing or the drawn template makes no attacking unit.
    bool ReplaceInSlot(IItemSlot* slot, CommonAndHeChengBase* oldUnit, GridFaction side) const;
    // The replacement of the AI's bag entry at aiBagIndex, hidden like every AI bag item.
    bool ReplaceInAIBag(int index, CommonAndHeChengBase* oldUnit) const;
    void ClearAITarget();

    engine::Ref<GridCell> aiTargetSlot;
    int aiBagIndex = -1;
};

}  // namespace game
