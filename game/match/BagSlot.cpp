/*
 * Holds at most one item for a bag position and tells whether a point hits that position. PutItem
 * and TakeItem keep both ends in step: the slot's reference changes first, then the item is told.
 * The two point tests share the collider list, which HitColliders rebuilds when its references
 * have died.
 */
#include "game/match/BagSlot.h"

#include "game/match/PlacedItemBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Collider2D.h"

namespace game {

namespace {

// The press area reaches from the box's bottom to this many half-heights above its centre, so the
// box is twice as tall as the collider.
constexpr float PRESS_AREA_TOP_IN_HALF_HEIGHTS = 3.0f;

}  // namespace

void BagSlot::Awake() {
    hitColliders_.clear();
    // The list is not filtered by state here; the point tests check isActiveAndEnabled on every
    // query.
    for (engine::Collider2D* collider : GetComponentsInChildren<engine::Collider2D>(true)) hitColliders_.emplace_back(collider);
}

engine::Transform* BagSlot::Anchor() const {
    if (engine::Transform* anchor = itemAnchor.get()) return anchor;
    return transform();
}

bool BagSlot::CanReceive(PlacedItemBase* item) { return item != nullptr && !item->IsCoinProducer(); }

void BagSlot::PutItem(PlacedItemBase* item) {
    if (item == nullptr) return;
    // An item already held is overwritten without a LeaveSlot call, so a caller that swaps has to
    // take the old one out first.
    currentItem_ = item;
    item->EnterSlot(this);
}

PlacedItemBase* BagSlot::TakeItem() {
    PlacedItemBase* item = currentItem_.get();
    // Cleared before LeaveSlot, so the slot already reads as empty while the item reacts. An empty
    // slot returns nullptr.
    currentItem_.Reset();
    if (item != nullptr) item->LeaveSlot(this);
    return item;
}

const std::vector<engine::Ref<engine::Collider2D>>& BagSlot::HitColliders() const {
    // One living collider is enough to keep the list, so callers must still skip dead entries.
    for (const auto& collider : hitColliders_) {
        if (collider) return hitColliders_;
    }
    hitColliders_.clear();
    for (engine::Collider2D* collider : GetComponentsInChildren<engine::Collider2D>(true)) hitColliders_.emplace_back(collider);
    return hitColliders_;
}

bool BagSlot::ContainsWorldPoint(engine::Vector2 point) const {
    for (const auto& ref : HitColliders()) {
        const engine::Collider2D* collider = ref.get();
        if (collider != nullptr && collider->isActiveAndEnabled() && collider->OverlapPoint(point)) return true;
    }
    return false;
}

bool BagSlot::ContainsCharacterInteractionPoint(engine::Vector2 point) const {
    for (const auto& ref : HitColliders()) {
        const engine::Collider2D* collider = ref.get();
        if (collider == nullptr || !collider->isActiveAndEnabled()) continue;
        const engine::Bounds box = collider->bounds();
        const float cx = box.center.x, cy = box.center.y, ex = box.extents.x, ey = box.extents.y;
        // For a collider 1.7 high centred on y = 0, ey is 0.85: the area runs from -0.85 to 2.55,
        // which is 3.4 high.
        const float top = cy + PRESS_AREA_TOP_IN_HALF_HEIGHTS * ey;
        if (point.x >= cx - ex && point.x <= cx + ex && point.y >= cy - ey && point.y <= top) return true;
    }
    return false;
}

}  // namespace game
