#pragma once
// Base of everything a side owns in a slot (bag slot or board cell): soldiers, coin producers,
// name pieces and the heroes they spell, mythological heroes, shovels. An item is created in no
// slot, then lives in one slot at a time: the slot's PutItem makes it enter, TakeItem makes it
// leave. While dragged it is in no slot. Subclasses override the virtual operations below.
//
// Only the player's items are dragged, one at a time in the whole world: a drop moves the item,
// swaps it with the occupant (hub event 可放置物移动 with both slots), merges it into an equal
// unit (no event; the target gains a level when the 0.3 s jump lands), lets it be consumed by
// its Place, or puts it back where it came from. The AI places its items with AIPlaceDirect. A
// unit that a merge jump is flying into is reserved: nothing else is dropped or merged onto it,
// and it cannot be dragged, until that jump has landed.

#include "game/match/GridFaction.h"
#include "game/match/PlaceResult.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RecycledBlocks.h"
#include "engine/input/EventInterfaces.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Canvas;
class Collider2D;
class Sprite;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace game {

class BagSlot;
class GridCell;
class GridMap;
class IItemSlot;
class PlayerItemGridParent;

class PlacedItemBase : public engine::Component,
                       public engine::IPointerClickHandler,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
public:
    // The owning side; set by whoever creates or places the item.
    GridFaction Faction = GridFaction::Player;
    // The unit's identity; merging and the hero deck compare it.
    std::string Id;
    std::shared_ptr<engine::Sprite> ItemIcon;
    std::string ItemName;
    // In recycled memory, as units are made all match long.
    engine::RecycledString ItemBaseDescription;
    // A description whose placeholders are keys between braces ("{interval}").
    engine::RecycledString ItemSelectDescription;

    bool IsDragging() const { return isDragging; }
    // In a slot and not dragged.
    bool IsPlaced() const;
    // In a board cell and not dragged: attack loops, coin production and skill timers run only then.
    bool IsPlacedOnMap() const;
    // The slot that holds the item; nullptr while dragged or not yet placed.
    IItemSlot* CurrentSlot() const;

    // The one item being dragged in this world, or nullptr; the board tells a drag from a click by it.
    static PlacedItemBase* ActiveDragOwner();
    static bool HasActiveDrag() { return ActiveDragOwner() != nullptr; }
    // A drag is active, or one ended during this frame (a quick drag can start and end in one frame).
    static bool HasDragThisFrame();
    // A merge jump is flying into this unit.
    bool IsMergeReserved() const { return static_cast<bool>(incomingMerge_); }

    // -- the overridable operations, in slot order --
    virtual bool CanDrag() const { return true; }
    virtual bool CanMoveBetweenSlots() const { return true; }
    // Clears the placeholder values, lets the subclass fill them, and fills in ItemSelectDescription.
    virtual std::string GetItemSelectDescription();
    // The slot a drag at worldPosition would drop into; false (and nullptr) when there is none.
    virtual bool TryGetDragGuideTarget(const engine::Vector3& worldPosition, IItemSlot*& targetSlot);
    // Whether the item accepts targetCell; the cell's own CanReceive asks this last.
    virtual bool CanPlace(GridCell* targetCell) { return false; }
    // What a drop on targetCell should do.
    virtual PlaceResult Place(GridCell* targetCell) { return PlaceResult::Failed; }
    // A click on the item: the pointer-input layer's, or one the board forwards. An attacking
    // unit goes to the match manager's selection; other items ignore it.
    void OnPointerClick(engine::PointerEventData& eventData) override;
    // Attacking units (CommonAndHeChengBase) answer true.
    virtual bool IsAttackingUnit() const { return false; }
    // Coin producers (Farmer, AlchemyFurnace) answer true: they stand on Grass and never enter the bag.
    virtual bool IsCoinProducer() const { return false; }
    // Shovels (ChanZi and the golden shovel) answer true: they are used up on Grass.
    virtual bool IsShovel() const { return false; }

    // -- drag and drop, from the pointer-input layer or the bag --
    // Starts a drag of a player's item that sits in a slot (bag items only through the bag).
    void OnBeginDrag(engine::PointerEventData& eventData) final;
    void OnDrag(engine::PointerEventData& eventData) final;
    // Drops the item where the pointer is, or puts it back.
    void OnEndDrag(engine::PointerEventData& eventData) final;
    // Ends a running drag and puts the item back (the boss's darkness overlay calls it).
    void CancelManualDrag();

    // Whether a drop on targetSlot would move, swap or merge the dragged item.
    bool CanMoveOrSwap(IItemSlot* targetSlot);
    // Moves, swaps or merges the dragged item into targetSlot; false (nothing changed) when refused.
    bool TryMoveOrSwap(IItemSlot* targetSlot);
    // Two equal units of one level, the dragged one below its maximum level.
    bool CanMergeWith(PlacedItemBase* targetItem) const;
    // Starts the merge jump into targetItem; false when the two cannot merge.
    bool TryMergeCharacter(PlacedItemBase* targetItem, IItemSlot* targetSlot);
    // The AI's placement of an item waiting inactive in its bag: into the empty cell, merged into
    // its occupant, or used up there (a shovel). False, with the item inactive again, otherwise.
    bool AIPlaceDirect(GridCell* targetCell);

    // Jumps from start to target (world), then rests on its anchor.
    void PlayPlaceJump(const engine::Vector3& start, const engine::Vector3& target);
    // Jumps from where it is to target, then calls onComplete and, with destroySelf, goes.
    void PlayMergeJump(const engine::Vector3& target, std::function<void()> onComplete, bool destroySelf);
    void PlayCharacterPlacementSound() const;
    static void PlayEquipmentPopupSound(GridFaction faction);

    // Called by slots only, from PutItem and TakeItem.
    // Sets the current slot, parents the item to the slot's anchor at zero local position and
    // identity rotation, then calls OnEnteredSlot; an attacking unit entering a board cell shows
    // the placement effect there.
    void EnterSlot(IItemSlot* slot);
    // Only when slot is the current one: OnLeftSlot, then the item is in no slot.
    void LeaveSlot(IItemSlot* slot);

    // Shows or hides the level label; warns when the item has none.
    void SetLevelTextVisible(bool visible);
    // True when an active, enabled interaction collider overlaps the point.
    bool ContainsWorldPoint(engine::Vector2 point) const;
    // The colliders collected at creation; collected again when none were found then.
    std::vector<engine::Ref<engine::Collider2D>> InteractionColliders() const;

    // Stores the text for a placeholder key (an empty key is ignored), replacing an earlier value.
    void SetItemDescriptionValue(const std::string& key, const std::string& value);
    // sourceDescription with every "{key}" replaced by its value, in the order the keys were set.
    std::string ReplaceItemDescription(std::string_view sourceDescription) const;

    // Sprites and their sorting orders as recorded at creation (same index).
    const engine::RecycledVector<engine::Ref<engine::SpriteRenderer>>& SpriteRenderers() const { return spriteRenderers; }
    const engine::RecycledVector<int>& OriginalSortingOrders() const { return originalSortingOrders; }

protected:
    // The creation hook: finds the board, collects the sprites with their sorting orders, the
    // colliders, the canvas and the level label. Subclasses that override it call it first.
    void Awake() override;

    virtual void InitializeItemDescriptionReplaceDictionary() {}
    virtual void OnEnteredSlot(IItemSlot* slot) {}
    virtual void OnLeftSlot(IItemSlot* slot) {}
    virtual void MoveOrSwapFinished() {}
    virtual void OnDragOverValidSlot(IItemSlot* targetSlot) {}
    virtual void OnDragOverInvalidTarget() {}
    virtual void OnDragFinished() {}

    void OnDisable() override;
    void OnDestroy() override;

    // Makes item the world's drag owner; nullptr clears it.
    static void SetActiveDragOwner(PlacedItemBase* item);

    // -- drag plumbing --
    void SetDragSortingOrder(bool dragging);
    // The overlays of the cells a dragged player's item may go to (Grass or Buildable by its kind).
    void ShowPlacementPreviews();
    void HidePlacementPreviews();
    // The guide line from the source slot's anchor to end.
    void ShowDragGuideLine(const engine::Vector3& end);
    void HideDragGuideLine();
    // Where the pointer meets the board's plane; the item's own position when it cannot.
    engine::Vector3 GetPointerWorldPosition(const engine::PointerEventData& eventData) const;
    void FinishDrag();
    // Clears the drag owner when this item is it.
    void ReleaseDragOwnership();
    // The source slot takes the item back at once, without a jump, and the drag is finished.
    void RestoreToSource();

    int dragSortingOrderOffset = 100;
    engine::Ref<GridMap> gridMap;
    engine::Ref<PlayerItemGridParent> playerItemGridParent;
    // Units are made all match long: their lists live in recycled memory.
    engine::RecycledVector<engine::Ref<engine::SpriteRenderer>> spriteRenderers;
    engine::RecycledVector<int> originalSortingOrders;
    // Every 2D collider among the children, inactive ones included.
    engine::RecycledVector<engine::Ref<engine::Collider2D>> interactionColliders;
    engine::Ref<IItemSlot> currentSlot;
    engine::Ref<IItemSlot> sourceSlot;
    bool isDragging = false;
    bool isShowingPlacementPreviews = false;
    // The optional world-space canvas and level label among the children.
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Text> levelText;
    float placeJumpDuration = 0.3f;   // seconds, the place and merge jumps
    float placeJumpPower = 0.5f;      // jump height in world units
    // Placeholder values for ItemSelectDescription, in the order they were set.
    std::vector<std::pair<std::string, std::string>> itemDescriptionReplaceDictionary;

private:
    // Whether a collider collected at creation is still there.
    bool HasLiveInteractionCollider() const;
    // False for a player's item outside the circle the boss's screen darkness leaves visible.
    bool CanManuallyOperate() const;
    BagSlot* BagSlotAt(const engine::Vector3& worldPosition) const;
    GridCell* CellAt(const engine::Vector3& worldPosition) const;
    void CompleteMerge(PlacedItemBase* targetItem, IItemSlot* targetSlot, IItemSlot* returnSlot,
                       const engine::Vector3& landing);
    // The merge jump's landing: CompleteMerge with what TryMergeCharacter noted in mergeJump_.
    void LandMergeJump();
    // After its merge target vanished: back to returnSlot when it is free, else to the first free
    // slot of the player's bag; destroyed with a warning when neither takes it.
    void ReturnAfterLostMergeTarget(IItemSlot* returnSlot);

    // Whether currentSlot is a board cell, asked once as the item enters it (a slot's kind never
    // changes); IsPlacedOnMap reads it every frame.
    bool slotIsGridCell_ = false;
    // The item whose merge jump is flying into this one.
    engine::Ref<PlacedItemBase> incomingMerge_;
    // This item's own merge jump, kept here so the jump's completion needs nothing made per merge;
    // a new jump kills the last one, whose landing never comes.
    struct MergeJump {
        engine::Ref<PlacedItemBase> target;
        engine::Ref<IItemSlot> slot;
        engine::Ref<IItemSlot> returnSlot;
        engine::Vector3 landing;
    };
    MergeJump mergeJump_;
};

}  // namespace game
