/*
 * Keeps one cell's data and occupant and moves the shared board stamp on at each change. The cell
 * records or clears its item before calling it, so EnterSlot and LeaveSlot already see the cell's
 * new state.
 */
#include "game/match/GridCell.h"

#include "game/match/GridMap.h"
#include "game/match/PlacedItemBase.h"

#include "engine/core/Transform.h"

namespace game {

void GridCell::Initialize(GridMap* ownerGridMap, int cellX, int cellY, const GridCellData& data) {
    gridMap_ = ownerGridMap;
    x_ = cellX;
    y_ = cellY;
    cellData_ = data;
    TouchBoard();
}

engine::Transform* GridCell::Anchor() const { return transform(); }

bool GridCell::CanReceive(PlacedItemBase* item) {
    if (item == nullptr) return false;
    if (cellData_.Type != GridCellType::Buildable) {
        // Grass goes on only for a coin producer; Road is refused whatever the item is.
        if (cellData_.Type != GridCellType::Grass || !item->IsCoinProducer()) return false;
    }
    if (item->Faction != cellData_.Faction) return false;
    return item->CanPlace(this);
}

void GridCell::PutItem(PlacedItemBase* item) {
    if (item == nullptr) return;
    currentItem_ = item;
    TouchBoard();
    item->EnterSlot(this);
}

PlacedItemBase* GridCell::TakeItem() {
    PlacedItemBase* item = currentItem_.get();
    currentItem_.Reset();
    TouchBoard();
    if (item != nullptr) item->LeaveSlot(this);
    return item;
}

}  // namespace game
