#pragma once
// The player's bag: its slots (the BagSlot of each direct child, in child order) and its own
// pointer handling, through which bag items are tapped and dragged (the board's pointer layer
// never starts a drag of a bag item). A press on an occupied slot, or just above it on the figure
// standing there, picks the item; moving past the drag threshold drags it; releasing without a
// drag taps it. One bag per battle scene.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/EventData.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class BagSlot;
class GridMap;
class IItemSlot;
class PlacedItemBase;

class PlayerItemGridParent : public engine::Component {
public:
    // True only while the bag itself calls a bag item's OnBeginDrag.
    static bool IsDispatchingManualBagDrag();

    // Minimum pointer travel in pixels before a press becomes a drag (16 at least, see below).
    float dragStartThreshold = 8.0f;

    const std::vector<engine::Ref<BagSlot>>& Slots() const { return slots_; }
    int EmptySlotCount() const;
    // Puts the item into the first empty slot as the player's (through the match manager's
    // before-added hooks, which may veto it); false when the bag is full (the item is then
    // deactivated) or a hook refused it.
    bool TryAddItemToFirstEmptySlot(PlacedItemBase* item);

    // Among the slots containing the point, the one whose anchor is nearest; nullptr when none.
    BagSlot* GetSlotAtWorldPosition(const engine::Vector3& worldPosition) const;
    // The occupied slot under the point, or one whose figure area holds it; nullptr when none.
    BagSlot* GetPressedSlotAtWorldPosition(const engine::Vector3& worldPosition) const;
    // Where a screen point meets the board's plane; the bag's own position when it cannot.
    engine::Vector3 GetPointerWorldPosition(engine::Vector2 screenPosition) const;
    // max(dragStartThreshold, 16, 0.06 × the screen's dpi when it reports one).
    float GetEffectiveDragStartThreshold() const;
    // Whether a screen-space panel covers the pointer over this candidate slot.
    bool IsPointerBlockedByScreenUI(BagSlot* candidateSlot);
    // The object or one of its ancestors is named "PlayerItemBagUI".
    static bool IsPlayerItemBagUI(const engine::GameObject* object);

protected:
    void Awake() override;
    void Update() override;

private:
    void HandleGridDragInput();
    // False when the press found nothing to pick, which ends this frame's handling.
    bool OnPress();
    void OnHeld();
    void OnRelease();
    engine::PointerEventData CreatePointerEventData() const;
    void ForgetGesture();

    std::vector<engine::Ref<BagSlot>> slots_;
    engine::Ref<GridMap> gridMap_;
    engine::Ref<BagSlot> pressedSlot_;
    engine::Ref<PlacedItemBase> pressedItem_;
    engine::Ref<PlacedItemBase> activeGridDrag_;
    engine::Vector2 pressScreenPosition_;
    std::vector<engine::RaycastResult> pointerRaycastResults_;   // reused for every press
};

}  // namespace game
