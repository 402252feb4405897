#pragma once
// What the five props that act on one attacking unit of their side share: finding the unit under
// the drop point (in a bag slot, on a board cell, or by its own collider, as each prop says),
// telling whether the prop accepts it, the board cells the HUD highlights, and the AI's scans of
// its bag and the field. The drop itself, the effect and the AI's rule are each prop's own.

#include "game/props/ActiveItemBase.h"
#include "game/props/PropTargeting.h"

#include "engine/core/Object.h"
#include "engine/input/EventData.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
class Collider2D;
}

namespace game {

class CommonAndHeChengBase;
class GridCell;

class UnitTargetingPropBase : public ActiveItemBase {
public:
    // The unit the finder meets under the pointer, and whether the prop accepts it.
    bool TryGetDragTargetCharacter(engine::Vector2 screenPosition, CommonAndHeChengBase*& unit) override;
    // The board cells of the accepted units of the copy's side, each once; bag units never count.
    std::vector<std::pair<int, int>> GetDragPreviewPositions() override;

    // Whether the prop may act on the unit for that side.
    virtual bool IsValidTarget(const CommonAndHeChengBase& unit, GridFaction side) const = 0;

protected:
    // Where a prop looks for its unit: the bag first, then the board; and on the board whether a
    // unit's own collider counts where its cell holds no unit.
    enum class Finder { BagThenBoard, BagThenBoardOrUnit, BoardOrUnit };

    UnitTargetingPropBase() = default;
    UnitTargetingPropBase(const UnitTargetingPropBase&) = default;

    void OnActivate() override {}
    // The AI's copy takes the room of its searches now, not at its first use in play.
    void OnInitialized() override;
    virtual Finder UnitFinder() const = 0;
    // The side the drag target is checked for; the player's unless a prop checks its own.
    virtual GridFaction DragTargetSide() const { return GridFaction::Player; }

    PropTargeting::FoundUnit FindUnitAt(engine::Vector2 screenPosition);
    // A drop acts only for the player's copy while it is ready.
    bool CanDrop() const { return OwnerFaction() == GridFaction::Player && !IsCoolingDown(); }
    // The first unit the prop accepts for the Enemy: in the AI's bag, else on the field.
    CommonAndHeChengBase* FirstValidEnemyUnitInBagOrField();
    // Takes the stored AI target, forgetting it; nullptr when it is gone or no longer accepted.
    CommonAndHeChengBase* TakeValidAITarget();

    engine::Ref<CommonAndHeChengBase> aiTarget;
    // Reused by every search, so dragging over the HUD allocates nothing per move.
    std::vector<engine::RaycastResult> uiRaycastResults;
    std::vector<engine::Collider2D*> overlapResults;
    // Reused by the AI's target searches, which run every few frames.
    std::vector<std::pair<int, CommonAndHeChengBase*>> bagUnitResults;
    std::vector<CommonAndHeChengBase*> fieldUnitResults;
    std::vector<GridCell*> boardCellResults;
};

// The name a unit goes by in log lines: its display name, else its object's name.
std::string UnitLogName(const CommonAndHeChengBase& unit);

}  // namespace game
