#pragma once
// The shovel: an item that sits in a bag slot and is used up on a Grass cell of its own side,
// which becomes Buildable. A plain shovel shows the board's shovel icon, fitted to a cell.

#include "game/match/PlacedItemBase.h"

namespace game {

class ChanZi : public PlacedItemBase {
public:
    // The share of a cell that the shovel's picture fills.
    static constexpr float BagVisualScale = 0.8f;

    bool IsShovel() const override { return true; }
    // The cell is of the shovel's side and Grass.
    bool CanPlace(GridCell* targetCell) override;
    // ConsumeSelf when the board turns the cell Buildable (an occupied cell is refused), else Failed.
    PlaceResult Place(GridCell* targetCell) override;

protected:
    // The placed item's creation, then (a plain shovel only) the board's shovel icon.
    void Awake() override;

private:
    void ApplyBoardShovelIcon();
};

}  // namespace game
