/*
 * Finds and checks the unit a prop will act on, both for the player's drag and for the AI. Pointer
 * searches go through FindUnitAt, whose route is set by the derived prop's UnitFinder, while the
 * AI's scans fill reusable member vectors. Acceptance is left to the prop's IsValidTarget.
 */
#include "game/props/UnitTargetingPropBase.h"

#include "game/heroes/CommonAndHeChengBase.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace game {

std::string UnitLogName(const CommonAndHeChengBase& unit) {
    return unit.ItemName.empty() ? unit.gameObject()->name() : unit.ItemName;
}

void UnitTargetingPropBase::OnInitialized() {
    if (OwnerFaction() != GridFaction::Enemy) return;
    bagUnitResults.reserve(PropTargeting::COLLECTED_ROOM);
    fieldUnitResults.reserve(PropTargeting::COLLECTED_ROOM);
    boardCellResults.reserve(PropTargeting::COLLECTED_ROOM);
}

PropTargeting::FoundUnit UnitTargetingPropBase::FindUnitAt(engine::Vector2 screenPosition) {
    const Finder finder = UnitFinder();
    // BoardOrUnit skips the bag. The other two finders fall through to the board when the bag has
    // no unit there, and only BagThenBoard passes false for the collider fallback.
    if (finder != Finder::BoardOrUnit) {
        const PropTargeting::FoundUnit inBag = PropTargeting::FindInBag(screenPosition, uiRaycastResults);
        if (inBag.unit != nullptr) return inBag;
    }
    return PropTargeting::FindOnBoard(screenPosition, overlapResults, finder != Finder::BagThenBoard);
}

bool UnitTargetingPropBase::TryGetDragTargetCharacter(engine::Vector2 screenPosition, CommonAndHeChengBase*& unit) {
    // The unit is handed out even when it is refused, so callers must go by the return value.
    unit = FindUnitAt(screenPosition).unit;
    return unit != nullptr && IsValidTarget(*unit, DragTargetSide());
}

std::vector<std::pair<int, int>> UnitTargetingPropBase::GetDragPreviewPositions() {
    std::vector<std::pair<int, int>> cells;
    const GridMap* board = engine::FindObjectOfType<GridMap>();
    if (board == nullptr) return cells;
    for (const CommonAndHeChengBase* unit : PropTargeting::FieldUnits()) {
        if (!unit->IsPlacedOnMap() || !IsValidTarget(*unit, OwnerFaction())) continue;
        const GridCell* cell = board->GetCellAtWorldPosition(unit->transform()->position());
        if (cell == nullptr) continue;
        // Pairs are row first, so a cell at x 3, y 5 becomes {5, 3}.
        const std::pair<int, int> rowColumn{cell->y(), cell->x()};
        if (std::find(cells.begin(), cells.end(), rowColumn) == cells.end()) cells.push_back(rowColumn);
    }
    return cells;
}

CommonAndHeChengBase* UnitTargetingPropBase::FirstValidEnemyUnitInBagOrField() {
    PropTargeting::AIBagUnits(bagUnitResults);
    for (const auto& [index, unit] : bagUnitResults) {
        if (IsValidTarget(*unit, GridFaction::Enemy)) return unit;
    }
    PropTargeting::FieldUnits(fieldUnitResults);
    for (CommonAndHeChengBase* unit : fieldUnitResults) {
        if (IsValidTarget(*unit, GridFaction::Enemy)) return unit;
    }
    return nullptr;
}

CommonAndHeChengBase* UnitTargetingPropBase::TakeValidAITarget() {
    CommonAndHeChengBase* unit = aiTarget.get();
    // Cleared before the check, so a refused target is forgotten too and a second call returns
    // nullptr until a new one is stored.
    aiTarget.Reset();
    return unit != nullptr && IsValidTarget(*unit, GridFaction::Enemy) ? unit : nullptr;
}

}  // namespace game
