#pragma once
// One position of the player's bag: a slot (IItemSlot) that takes every item except the coin
// producers, occupied or not (occupancy is settled by swapping). Its colliders say where the slot
// is on screen; a press just above it, on the figure standing in it, also counts.

#include "game/match/IItemSlot.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class Collider2D;
class Transform;
}  // namespace engine

namespace game {

class PlacedItemBase;

class BagSlot : public engine::Component, public IItemSlot {
public:
    // Where the held item sits; when unset, the slot's own transform.
    engine::Ref<engine::Transform> itemAnchor;

    // IItemSlot
    engine::Transform* Anchor() const override;
    PlacedItemBase* CurrentItem() const override { return currentItem_.get(); }
    // False for no item and for coin producers; true for every other item.
    bool CanReceive(PlacedItemBase* item) override;
    void PutItem(PlacedItemBase* item) override;
    PlacedItemBase* TakeItem() override;

    // True when an active, enabled hit collider overlaps the point.
    bool ContainsWorldPoint(engine::Vector2 point) const;
    // The same over each collider's box stretched upward to twice its height.
    bool ContainsCharacterInteractionPoint(engine::Vector2 point) const;
    // The colliders collected at creation; collected again when none of them is left.
    const std::vector<engine::Ref<engine::Collider2D>>& HitColliders() const;

protected:
    void Awake() override;

private:
    mutable std::vector<engine::Ref<engine::Collider2D>> hitColliders_;
    engine::Ref<PlacedItemBase> currentItem_;
};

}  // namespace game
