#pragma once
// 地雷: lays a land mine on a road cell of the owner's road that is not its escorted hero's cell;
// the mine then waits for that side's monsters. Mines do not exclude one another.

#include "game/props/ActiveItemBase.h"
#include "game/match/GridFaction.h"

#include "engine/core/Object.h"

#include <string>
#include <utility>
#include <vector>

namespace game {

class GridCell;

class ActiveItem_DiLei : public engine::ConfigAssetBase<ActiveItem_DiLei, ActiveItemBase> {
public:
    static constexpr const char* TypeName = "ActiveItem_DiLei";

    void Read(const nlohmann::json& j) override;

    // The centre of a usable road cell of the player's under the pointer.
    bool TryGetDragGuideTarget(engine::Vector2 screenPosition, engine::Vector3& worldPoint) override;
    std::vector<std::pair<int, int>> GetDragPreviewPositions() override;

    std::string landMineTemplate;

protected:
    void OnActivate() override {}
    bool CanAIUseInternal() override;
    bool OnAIUse() override;
    void OnItemDragEnd(engine::Vector2 screenPosition) override;

private:
    // A mine on the cell for the side; false (with a warning) without a usable template.
    bool PlaceMine(const GridCell& cell, GridFaction side) const;

    engine::Ref<GridCell> aiTargetCell;
};

}  // namespace game
