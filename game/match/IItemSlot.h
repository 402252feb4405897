#pragma once
// A slot that holds at most one placed item: a board cell (GridCell) or a bag slot. Items enter
// and leave only through PutItem and TakeItem, which call the item's EnterSlot and LeaveSlot.
// Implementations are components; keep a slot across frames as SlotRef(slot), never as a pointer.

#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace game {

class GridCell;
class PlacedItemBase;

class IItemSlot {
public:
    virtual ~IItemSlot() = default;

    // Where a held item sits: items are parented here and effects placed here.
    virtual engine::Transform* Anchor() const = 0;
    // The item in the slot; nullptr when empty (or once that item is destroyed).
    virtual PlacedItemBase* CurrentItem() const = 0;
    // Whether the item may go into this slot (occupancy aside: occupied slots are swapped).
    virtual bool CanReceive(PlacedItemBase* item) = 0;
    // Makes item current and calls item->EnterSlot(this). A previous occupant is neither checked
    // nor taken out: callers take first. item must not be nullptr.
    virtual void PutItem(PlacedItemBase* item) = 0;
    // Clears the slot and, when it held an item, calls that item's LeaveSlot(this); returns the
    // item, or nullptr when the slot was empty.
    virtual PlacedItemBase* TakeItem() = 0;
    // The slot as a board cell; nullptr for any other slot.
    virtual GridCell* AsGridCell() { return nullptr; }
};

// A weak handle to a slot, empty once the slot's object is destroyed.
inline engine::Ref<IItemSlot> SlotRef(IItemSlot* slot) {
    return engine::Ref<IItemSlot>(slot, dynamic_cast<const engine::Object*>(slot));
}

}  // namespace game
