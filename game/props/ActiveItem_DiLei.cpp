/*
 * Puts a mine made from a template on a road cell and gives it to a side. The player's cell comes
 * from the pointer, the AI's from the search in CanAIUseInternal, and both are tested with
 * IsUsableRoadCell right before PlaceMine. The player's path starts the cooldown itself; the AI's
 * only reports success and leaves the cooldown to ActiveItemBase::AIUse.
 */
#include "game/props/ActiveItem_DiLei.h"

#include "game/match/GridCell.h"
#include "game/match/LandMine.h"
#include "game/props/PropEffects.h"
#include "game/props/PropTargeting.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <string>

namespace game {

namespace {
// A mine draws just above the road cell it lies on.
constexpr int ORDER_ABOVE_CELL = 1;
}  // namespace

void ActiveItem_DiLei::Read(const nlohmann::json& j) {
    ActiveItemBase::Read(j);
    engine::json::Read(j, "landMineTemplate", landMineTemplate);
}

bool ActiveItem_DiLei::TryGetDragGuideTarget(engine::Vector2 screenPosition, engine::Vector3& worldPoint) {
    worldPoint = engine::Vector3::zero();
    const GridCell* cell = PropTargeting::CellAtScreenPoint(screenPosition);
    if (!PropTargeting::IsUsableRoadCell(cell, GridFaction::Player)) return false;
    worldPoint = cell->transform()->position();
    worldPoint.z = 0.0f;
    return true;
}

std::vector<std::pair<int, int>> ActiveItem_DiLei::GetDragPreviewPositions() {
    return PropTargeting::UsableRoadCells(OwnerFaction());
}

void ActiveItem_DiLei::OnItemDragEnd(engine::Vector2 screenPosition) {
    // TriggerDragEnd does not look at the cooldown, so the drop has to test it here.
    if (OwnerFaction() != GridFaction::Player || IsCoolingDown()) return;
    const GridCell* cell = PropTargeting::CellAtScreenPoint(screenPosition);
    if (!PropTargeting::IsUsableRoadCell(cell, GridFaction::Player)) return;
    // The cooldown depends on a mine having been laid, so a missing or unusable template costs the
    // player nothing.
    if (PlaceMine(*cell, GridFaction::Player)) StartCooldown();
}

bool ActiveItem_DiLei::PlaceMine(const GridCell& cell, GridFaction side) const {
    if (landMineTemplate.empty()) {
        engine::Log::Warning("[地雷] 没有配置地雷预制体。");
        return false;
    }
    engine::GameObject* object =
        engine::Templates::Instantiate(landMineTemplate, cell.transform()->position(), engine::Quaternion::identity());
    auto* mine = object != nullptr ? object->GetComponent<LandMine>() : nullptr;
    if (mine == nullptr) {
        // An object without a LandMine has already been created at this point and would stay on
        // the board if it were not destroyed.
        if (object != nullptr) engine::Object::Destroy(object);
        engine::Log::Warning("[地雷] 地雷预制体不可用：" + landMineTemplate);
        return false;
    }
    std::string layer;
    int order = 0;
    // On a cell at order 5 the mine gets order 6 in the same layer. When the cell yields no draw
    // order, the mine keeps the one from its template.
    if (PropEffects::TryGetDrawOrder(*cell.gameObject(), layer, order)) {
        PropEffects::SetDrawOrder(*object, layer, order + ORDER_ABOVE_CELL);
    }
    mine->Init(side);
    return true;
}

// A random board cell to start from, then every cell once round the board.
bool ActiveItem_DiLei::CanAIUseInternal() {
    // Cleared first, so a search that finds nothing cannot leave the target of an earlier one
    // behind.
    aiTargetCell.Reset();
    const std::vector<GridCell*> cells = PropTargeting::BoardCells();
    if (cells.empty()) return false;
    const size_t start = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(cells.size())));
    for (size_t i = 0; i < cells.size(); ++i) {
        // The modulo wraps the walk: with 5 cells and a start of 3 the order is 3, 4, 0, 1, 2.
        GridCell* cell = cells[(start + i) % cells.size()];
        if (PropTargeting::IsUsableRoadCell(cell, GridFaction::Enemy)) {
            aiTargetCell = cell;
            break;
        }
    }
    // An empty template is refused here already, before PlaceMine would log its warning.
    return aiTargetCell && !landMineTemplate.empty();
}

bool ActiveItem_DiLei::OnAIUse() {
    const GridCell* cell = aiTargetCell.get();
    // The target serves one use only. It is cleared whether or not the mine can be laid, so the
    // next use needs a new search.
    aiTargetCell.Reset();
    return PropTargeting::IsUsableRoadCell(cell, GridFaction::Enemy) && PlaceMine(*cell, GridFaction::Enemy);
}

}  // namespace game
