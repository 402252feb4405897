#pragma once
// One board cell's object: its kind and side, its place on the board, and the item standing on
// it. A cell is a slot (IItemSlot): items are parented to the cell's own transform. Made and
// owned by GridMap; other code reaches cells through GridMap::GetCellView.

#include "game/match/GridCellData.h"
#include "game/match/IItemSlot.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstdint>

namespace game {

class GridMap;
class PlacedItemBase;

class GridCell : public engine::Component, public IItemSlot {
public:
    // Sets the owner, the column and row, and the cell's data.
    void Initialize(GridMap* ownerGridMap, int cellX, int cellY, const GridCellData& data);

    const GridCellData& CellData() const { return cellData_; }
    void SetCellData(const GridCellData& data) {
        cellData_ = data;
        TouchBoard();
    }
    int x() const { return x_; }   // column
    int y() const { return y_; }   // row
    GridMap* GetGridMap() const { return gridMap_.get(); }

    // IItemSlot
    engine::Transform* Anchor() const override;
    GridCell* AsGridCell() override { return this; }
    PlacedItemBase* CurrentItem() const override { return currentItem_.get(); }
    // Buildable cells take items whose side matches and whose CanPlace agrees; Grass cells only
    // coin producers on the same terms; Road cells nothing.
    bool CanReceive(PlacedItemBase* item) override;
    void PutItem(PlacedItemBase* item) override;
    PlacedItemBase* TakeItem() override;

    // Goes up whenever a cell takes or loses an item or its data, and whenever a board replaces a
    // cell object or its map; with Component::stateStamp (activation, destruction) it tells when
    // an answer read off the board's cells may have changed. Only ever compared for equality.
    static uint64_t BoardStamp() { return boardStamp_; }
    static void TouchBoard() { ++boardStamp_; }

private:
    static inline uint64_t boardStamp_ = 0;

    GridCellData cellData_;
    int y_ = 0;
    int x_ = 0;
    engine::Ref<GridMap> gridMap_;
    engine::Ref<PlacedItemBase> currentItem_;
};

}  // namespace game
