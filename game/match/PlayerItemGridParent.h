#pragma once
// The player's bag: its slots (the BagSlot of each direct child, in child order) and its own
// pointer handling, through which bag items are tapped and dragged (the board's pointer layer
// never starts a drag of a bag item). A press on an occupied slot, or just above it on the figure
// standing there, picks the item; moving past the drag threshold drags it; releasing without a
// drag taps it. One bag per battle scene.
//
// The bag starts empty; each paid refresh throws away what is left in it and fills every slot
// anew from its match copy of the weighted item groups, with at most maxShovelCount shovels and
// a shovel in the first slot for the first guaranteedShovelGenerationCount refreshes (only while
// the player has a Grass cell to use it on). At its creation the bag deals the hero deck from its
// hero group; a thrown-away hero gives its card back before the new picks.

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/EventData.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class BagSlot;
class GridMap;
class IItemSlot;
class PlacedItemBase;
struct PlacedItemGroup;
class PlacedItemGroupConfig;

class PlayerItemGridParent : public engine::Component {
public:
    // True only while the bag itself calls a bag item's OnBeginDrag.
    static bool IsDispatchingManualBagDrag();

    // Raised before each refresh with the match copy of the groups.
    engine::CallbackList<PlacedItemGroupConfig*> OnBeforeRefresh;
    // Nothing fills or reads it.
    std::vector<engine::Ref<engine::GameObject>> playerItems;
    // The configured groups (set with the scene); copied into runtimeConfig at creation.
    std::shared_ptr<const PlacedItemGroupConfig> itemGroupConfig;
    // The groups of this match.
    std::shared_ptr<PlacedItemGroupConfig> runtimeConfig;
    // Slots filled per refresh (at most the number of slots found).
    int slotCount = 5;
    // Minimum pointer travel in pixels before a press becomes a drag (16 at least, see below).
    float dragStartThreshold = 8.0f;
    int maxShovelCount = 2;
    // The first this many refreshes of a match put a shovel into the first slot.
    int guaranteedShovelGenerationCount = 3;
    // The hero deck's numbers: cards per hero at least and at most, total cards wanted.
    int minHeroCardsPerType = 12;
    int maxHeroCardsPerType = 20;
    int totalHeroCardCount = 192;
    // Refreshes so far this match.
    int generationCount = 0;
    // The current refresh is within the guaranteed ones.
    bool guaranteeShovelThisRefresh = false;

    // The groups of this match (props change their weights through it); nullptr without a configuration.
    PlacedItemGroupConfig* ItemGroupConfig() const { return runtimeConfig.get(); }
    const std::vector<engine::Ref<BagSlot>>& Slots() const { return slots_; }
    int EmptySlotCount() const;
    // The paid refresh: raises OnBeforeRefresh, then replaces the bag's whole content. Warns and
    // does nothing without a configuration or slots.
    void RefreshItems();
    // Puts the item into the first empty slot as the player's (through the match manager's
    // before-added hooks, which may veto it); false when the bag is full (the item is then
    // deactivated) or a hook refused it.
    bool TryAddItemToFirstEmptySlot(PlacedItemBase* item);
    // Puts newItem (as the player's) where oldItem is and destroys oldItem; false when either is
    // missing or no slot holds oldItem.
    bool TryReplaceItem(PlacedItemBase* oldItem, PlacedItemBase* newItem);

    // The config's group of that name, or nullptr (also for no config).
    static PlacedItemGroup* FindGroupByName(PlacedItemGroupConfig* config, const std::string& groupName);
    // Sets that group's weight when it exists.
    static void SetGroupWeightByName(PlacedItemGroupConfig* config, const std::string& groupName, float weight);
    // Some cell of the board is the player's and Grass, occupied or not.
    bool HasPlayerGrassCell() const;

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
    void Start() override;
    void Update() override;

private:
    // Deals the hero deck from the match copy's hero group.
    void DealHeroDeck();
    // Empties the bag (each thrown hero giving its card back), then fills slot after slot from the match copy.
    void GenerateItemsByGroupConfig();
    void EmptyBag();
    // One slot's pick: the guaranteed shovel for the first slot, else up to 20 tries by weight.
    // Empty when nothing could be picked; group tells where it came from.
    std::string PickForSlot(size_t index, bool guarantee, PlacedItemGroup* shovelGroup, int shovels,
                            PlacedItemGroup*& group);
    // A new placed item from a template; nullptr (reported) when it cannot be made.
    PlacedItemBase* CreateItem(const std::string& prefab) const;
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
