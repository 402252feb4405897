/*
 * Fills the slots of the player's bag from weighted groups and turns mouse input into taps and
 * drags of the items in them. A refresh empties the slots, then picks a template, creates the
 * item, passes it through the match manager's hook and puts it in, slot by slot. It works on
 * runtimeConfig, the copy made in Awake, which also collects the slots and so has to run before a
 * refresh. Input runs separately from Update: a press records slot and item, holding may turn them
 * into the active drag, and the release ends the drag or sends a click and then clears the
 * gesture.
 */
#include "game/match/PlayerItemGridParent.h"

#include "game/match/BagSlot.h"
#include "game/match/GameManager.h"
#include "game/match/GridCellData.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/match/HeroCardPoolRuntime.h"
#include "game/match/PlacedItemBase.h"
#include "game/match/PlacedItemGroupConfig.h"

#include "engine/core/Assets.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderMode.h"
#include "engine/render/Screen.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {

// Compared with object names in IsPlayerItemBagUI, so it has to match the name used in the scene.
constexpr const char* BAG_UI_NAME = "PlayerItemBagUI";
// A finger wobbles more than a mouse: never less than this many pixels, or a fraction of an inch.
constexpr float MIN_DRAG_THRESHOLD_PIXELS = 16.0f;
constexpr float DRAG_THRESHOLD_INCHES = 0.06f;
// Picks tried for one slot before it is left empty.
constexpr int MAX_PICK_TRIES = 20;

// Set and cleared within one call of the bag's drag dispatch.
bool dispatchingManualBagDrag = false;

// The slot nearest the point among those `hit` accepts, or nullptr.
template <class Hit>
BagSlot* NearestSlot(const std::vector<engine::Ref<BagSlot>>& slots, const engine::Vector3& worldPosition, Hit hit) {
    BagSlot* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::max();
    for (const auto& ref : slots) {
        BagSlot* slot = ref.get();
        if (slot == nullptr || !hit(*slot)) continue;
        // The squared distance is enough for a comparison. With the strict test below, the earlier
        // slot wins a tie.
        const float distance = (slot->Anchor()->position() - worldPosition).SqrMagnitude();
        if (distance < nearestDistance) {
            nearest = slot;
            nearestDistance = distance;
        }
    }
    return nearest;
}

}  // namespace

bool PlayerItemGridParent::IsDispatchingManualBagDrag() { return dispatchingManualBagDrag; }

void PlayerItemGridParent::Awake() {
    gridMap_ = engine::FindObjectOfType<GridMap>();
    if (itemGroupConfig) {
        // Copied so that weight changes during a match do not reach the shared configuration. The
        // deck is dealt afterwards because DealHeroDeck reads the copy.
        runtimeConfig = engine::Assets::Copy(*itemGroupConfig);
        DealHeroDeck();
    }
    slots_.clear();
    for (size_t i = 0; i < gameObject()->ChildCount(); ++i) {
        engine::GameObject* child = gameObject()->ChildAt(i);
        if (auto* slot = child->GetComponent<BagSlot>()) {
            slots_.emplace_back(slot);
        } else {
            // The child is skipped, so indices into slots_ count only children that have a BagSlot
            // and can differ from child indices.
            engine::Log::Error(child->name() + " 缺少 BagSlot。", this);
        }
    }
}

// The guaranteed shovels are counted from here; a value set with the scene has no effect.
void PlayerItemGridParent::Start() { generationCount = 0; }

// Every match with a configuration deals anew, from its hero group or from nothing.
void PlayerItemGridParent::DealHeroDeck() {
    const PlacedItemGroup* heroGroup = FindGroupByName(runtimeConfig.get(), PlacedItemGroup::HeroGroupName);
    HeroCardPoolRuntime::InitializeForMatch(heroGroup != nullptr ? heroGroup->items : std::vector<PlacedItemEntry>{},
                                            minHeroCardsPerType, maxHeroCardsPerType, totalHeroCardCount);
}

int PlayerItemGridParent::EmptySlotCount() const {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const engine::Ref<BagSlot>& slot) {
        // A slot whose reference is gone does not count as empty, the same rule
        // TryAddItemToFirstEmptySlot uses.
        return slot && slot->CurrentItem() == nullptr;
    }));
}

bool PlayerItemGridParent::TryAddItemToFirstEmptySlot(PlacedItemBase* item) {
    if (item == nullptr) return false;
    BagSlot* free = nullptr;
    for (const auto& slot : slots_) {
        if (slot && slot->CurrentItem() == nullptr) {
            free = slot.get();
            break;
        }
    }
    // Checked before the hook, so the hook does not run for an item that has no place to go. The
    // item is only deactivated, not destroyed.
    if (free == nullptr) {
        item->gameObject()->SetActive(false);
        return false;
    }
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr) {
        // The hook may hand back a different item, and everything below works on that one. On a
        // veto the original is left as it is, neither hidden nor destroyed here.
        item = manager->TransformItemBeforeAdd(item, GridFaction::Player);
        if (item == nullptr) return false;
    }
    item->Faction = GridFaction::Player;
    free->PutItem(item);
    if (manager != nullptr) manager->NotifyItemGenerated(item, GridFaction::Player);
    return true;
}

bool PlayerItemGridParent::TryReplaceItem(PlacedItemBase* oldItem, PlacedItemBase* newItem) {
    if (oldItem == nullptr || newItem == nullptr) return false;
    for (const auto& slot : slots_) {
        if (!slot || slot->CurrentItem() != oldItem) continue;
        // The old item leaves the slot before the new one enters, and is destroyed last. Neither
        // the manager's hook nor its generated notice runs for a replacement.
        slot->TakeItem();
        newItem->Faction = GridFaction::Player;
        slot->PutItem(newItem);
        engine::Object::Destroy(oldItem->gameObject());
        return true;
    }
    return false;
}

PlacedItemGroup* PlayerItemGridParent::FindGroupByName(PlacedItemGroupConfig* config, const std::string& groupName) {
    if (config == nullptr) return nullptr;
    for (PlacedItemGroup& group : config->groups) {
        // The first group of that name wins when there are duplicates. The pointer goes into
        // config->groups and is lost when that vector is changed.
        if (group.groupName == groupName) return &group;
    }
    return nullptr;
}

void PlayerItemGridParent::SetGroupWeightByName(PlacedItemGroupConfig* config, const std::string& groupName,
                                                float weight) {
    if (PlacedItemGroup* group = FindGroupByName(config, groupName)) group->groupWeight = weight;
}

bool PlayerItemGridParent::HasPlayerGrassCell() const {
    const GridMap* board = gridMap_.get();
    const GridMapData* map = board != nullptr ? board->GetGridMapData() : nullptr;
    // Without a board there is no grass, so a refresh then gives no shovels.
    if (map == nullptr) return false;
    for (int row = 0; row < map->Height(); ++row) {
        for (int column = 0; column < map->Width(); ++column) {
            // GetCellData takes the column first, then the row.
            const GridCellData data = board->GetCellData(column, row);
            if (data.Faction == GridFaction::Player && data.Type == GridCellType::Grass) return true;
        }
    }
    return false;
}

// ---- refresh ----

void PlayerItemGridParent::RefreshItems() {
    if (!itemGroupConfig || slots_.empty()) {
        engine::Log::Warning("未配置 itemGroupConfig 或没有可用格子，无法刷新。", this);
        return;
    }
    // Raised before the picks, so weights changed by a listener already count in this refresh.
    OnBeforeRefresh.Invoke(runtimeConfig.get());
    GenerateItemsByGroupConfig();
}

void PlayerItemGridParent::EmptyBag() {
    GameManager* manager = GameManager::Instance();
    for (const auto& slot : slots_) {
        if (!slot) continue;
        PlacedItemBase* item = slot->TakeItem();
        if (item == nullptr) continue;
        // The card goes back while the item still exists, and the manager is told before the item
        // is hidden and destroyed.
        HeroCardPoolRuntime::Return(item);
        if (manager != nullptr) {
            manager->NotifyCharacterRemovedByRefresh(item, GridFaction::Player, slot->Anchor()->position());
        }
        item->gameObject()->SetActive(false);
        engine::Object::Destroy(item->gameObject());
    }
}

PlacedItemBase* PlayerItemGridParent::CreateItem(const std::string& prefab) const {
    engine::GameObject* object = engine::Templates::Instantiate(prefab);
    if (object == nullptr) {
        engine::Log::Error("物品预制体 " + prefab + " 不存在，无法生成。", this);
        return nullptr;
    }
    auto* item = object->GetComponent<PlacedItemBase>();
    if (item == nullptr) {
        engine::Log::Error("物品预制体 " + prefab + " 不是可放置物，无法生成。", this);
        // The object is destroyed because nobody would own it. The caller gets nullptr here as
        // well as for a missing template, so one test covers both.
        engine::Object::Destroy(object);
    }
    return item;
}

std::string PlayerItemGridParent::PickForSlot(size_t index, bool guarantee, PlacedItemGroup* shovelGroup, int shovels,
                                              PlacedItemGroup*& group) {
    std::string picked;
    group = nullptr;
    // Looks at the shovel group's items but not at its group weight, so the guarantee holds even
    // when that weight is 0.
    if (index == 0 && guarantee && shovelGroup != nullptr && shovelGroup->HasSelectableItem()) {
        group = shovelGroup;
        picked = shovelGroup->PickItemByWeight();
    }
    // Skipped when the guaranteed shovel was picked. Otherwise a group that yields an empty name
    // costs one try and the groups are rolled again.
    for (int tries = 0; picked.empty() && tries < MAX_PICK_TRIES; ++tries) {
        // With a cap of 2, the weight drops to 0 once two shovels are placed, and
        // PickGroupByWeight then leaves the group out. The weight stays 0 until
        // GenerateItemsByGroupConfig restores it.
        if (shovelGroup != nullptr && shovels >= maxShovelCount) shovelGroup->groupWeight = 0.0f;
        group = runtimeConfig->PickGroupByWeight();
        if (group == nullptr) break;
        picked = group->PickItemByWeight();
    }
    // When the name is not empty, `group` is not null; the log line in GenerateItemsByGroupConfig
    // relies on this.
    return picked;
}

void PlayerItemGridParent::GenerateItemsByGroupConfig() {
    // Comes before the test of runtimeConfig, so the old items are gone even when nothing can be
    // generated.
    EmptyBag();
    if (!runtimeConfig) {
        engine::Log::Warning("runtimeConfig 为空，无法生成物品。", this);
        return;
    }
    ++generationCount;
    // With a count of 3, refreshes 1 to 3 are guaranteed and the fourth is not.
    guaranteeShovelThisRefresh = generationCount <= guaranteedShovelGenerationCount;

    PlacedItemGroup* shovelGroup = FindGroupByName(runtimeConfig.get(), PlacedItemGroup::ShovelGroupName);
    // Saved after the OnBeforeRefresh listeners have run and before the weight is zeroed for
    // missing grass or a reached cap.
    const float shovelWeight = shovelGroup != nullptr ? shovelGroup->groupWeight : 0.0f;
    const bool hasGrass = HasPlayerGrassCell();
    if (shovelGroup != nullptr && !hasGrass) shovelGroup->groupWeight = 0.0f;
    // The last condition keeps a cap of 0 from being broken by the guarantee, which does not look
    // at the cap itself.
    const bool guarantee = guaranteeShovelThisRefresh && hasGrass && maxShovelCount > 0;

    GameManager* manager = GameManager::Instance();
    int shovels = 0;
    // A negative slotCount is raised to 0 before the cast, since -1 would become a huge unsigned
    // number. A slotCount of 5 with 4 slots fills 4.
    const size_t count = std::min(static_cast<size_t>(std::max(slotCount, 0)), slots_.size());
    for (size_t i = 0; i < count; ++i) {
        PlacedItemGroup* group = nullptr;
        const std::string prefab = PickForSlot(i, guarantee, shovelGroup, shovels, group);
        const int place = static_cast<int>(i) + 1;
        if (prefab.empty()) {
            engine::Log::Warning(engine::Format("第 {0} 个格子无可用物品，无法填充。", place), this);
            // Only this slot stays empty; the following ones still get their own picks.
            continue;
        }
        PlacedItemBase* item = CreateItem(prefab);
        if (item == nullptr) continue;
        if (manager != nullptr) {
            // Kept because the hook's result overwrites `item`, and a vetoed original has to be
            // destroyed unless it already sits in a slot.
            PlacedItemBase* original = item;
            item = manager->TransformItemBeforeAdd(original, GridFaction::Player);
            if (item == nullptr) {
                // A hook never leaves a slot empty here: the vetoed copy goes, a fresh one comes.
                if (original->CurrentSlot() == nullptr) engine::Object::Destroy(original->gameObject());
                // The fresh copy does not go through the hook again, so it cannot be vetoed a
                // second time.
                item = CreateItem(prefab);
                if (item == nullptr) continue;
            }
        }
        BagSlot* slot = slots_[i].get();
        if (slot == nullptr) {
            // The slot's reference is gone, so the new item would have no owner.
            engine::Object::Destroy(item->gameObject());
            continue;
        }
        item->Faction = GridFaction::Player;
        slot->PutItem(item);
        if (manager != nullptr) manager->NotifyItemGenerated(item, GridFaction::Player);
        engine::Log::Info(engine::Format("第 {0} 个格子生成：{1}（来自分组：{2}）", place, item->gameObject()->name(),
                                         group->groupName),
                          this);
        // Counted only after the item is in its slot, so a failed creation does not use up the
        // cap.
        if (group == shovelGroup) ++shovels;
    }
    // Undoes the temporary zeroing. The loop above leaves an iteration with continue only; a
    // return there would skip this and keep shovels out of later refreshes. Changes made to this
    // weight during the loop are overwritten.
    if (shovelGroup != nullptr) shovelGroup->groupWeight = shovelWeight;
}

BagSlot* PlayerItemGridParent::GetSlotAtWorldPosition(const engine::Vector3& worldPosition) const {
    const engine::Vector2 point{worldPosition.x, worldPosition.y};
    return NearestSlot(slots_, worldPosition, [point](const BagSlot& slot) { return slot.ContainsWorldPoint(point); });
}

BagSlot* PlayerItemGridParent::GetPressedSlotAtWorldPosition(const engine::Vector3& worldPosition) const {
    // An occupied slot under the point goes first. If the slot found there is empty, the second
    // search can still pick an item whose figure reaches over it.
    if (BagSlot* slot = GetSlotAtWorldPosition(worldPosition); slot != nullptr && slot->CurrentItem() != nullptr) {
        return slot;
    }
    const engine::Vector2 point{worldPosition.x, worldPosition.y};
    return NearestSlot(slots_, worldPosition, [point](const BagSlot& slot) {
        return slot.CurrentItem() != nullptr && slot.ContainsCharacterInteractionPoint(point);
    });
}

engine::Vector3 PlayerItemGridParent::GetPointerWorldPosition(engine::Vector2 screenPosition) const {
    // Without a board the bag's own transform serves as the plane.
    const engine::Transform* plane = gridMap_ ? gridMap_->transform() : transform();
    return GridMap::ScreenPointOnPlane(engine::Camera::main(), screenPosition, *plane, transform()->position());
}

float PlayerItemGridParent::GetEffectiveDragStartThreshold() const {
    float threshold = std::max(dragStartThreshold, MIN_DRAG_THRESHOLD_PIXELS);
    // At 400 dpi this gives 24 pixels; at 160 dpi it gives 9.6, so the minimum of 16 stays. A dpi
    // of 0 or less leaves the pixel value alone.
    if (engine::Screen::dpi() > 0.0f) threshold = std::max(threshold, DRAG_THRESHOLD_INCHES * engine::Screen::dpi());
    return threshold;
}

bool PlayerItemGridParent::IsPlayerItemBagUI(const engine::GameObject* object) {
    for (const engine::GameObject* at = object; at != nullptr; at = at->parent()) {
        if (at->name() == BAG_UI_NAME) return true;
    }
    return false;
}

bool PlayerItemGridParent::IsPointerBlockedByScreenUI(BagSlot* candidateSlot) {
    engine::EventSystem* eventSystem = engine::EventSystem::current();
    if (eventSystem == nullptr || candidateSlot == nullptr) return false;
    engine::PointerEventData pointer = CreatePointerEventData();
    // The buffer is kept between presses, so the hits of the last one have to go first.
    pointerRaycastResults_.clear();
    eventSystem->RaycastAll(pointer, pointerRaycastResults_);
    const PlacedItemBase* item = candidateSlot->CurrentItem();
    for (const engine::RaycastResult& hit : pointerRaycastResults_) {
        const engine::GameObject* object = hit.gameObject;
        if (object == nullptr) continue;
        // The hits are judged in the order of the list, and the first one that belongs to the bag,
        // the slot or its item means not blocked, even if a panel comes later.
        if (IsPlayerItemBagUI(object) || object->transform()->IsChildOf(candidateSlot->transform())) return false;
        if (item != nullptr && object->transform()->IsChildOf(item->transform())) return false;
        // Hits that are not UI, or are on a world-space canvas, decide nothing and the search goes
        // on.
        if (hit.isUI && hit.canvasRenderMode != engine::RenderMode::WorldSpace) return true;
    }
    return false;
}

void PlayerItemGridParent::Update() {
    if (engine::EventSystem::current() != nullptr) HandleGridDragInput();
}

void PlayerItemGridParent::HandleGridDragInput() {
    // The three steps run in this order, so a press and release seen in the same frame still
    // become a tap. A press that found nothing skips the other two.
    if (engine::Input::GetMouseButtonDown(0) && !OnPress()) return;
    if (engine::Input::GetMouseButton(0)) OnHeld();
    if (engine::Input::GetMouseButtonUp(0)) OnRelease();
}

bool PlayerItemGridParent::OnPress() {
    const engine::Vector3 mouse = engine::Input::mousePosition();
    // Stored before the slot search, which uses it. It is also the start point for the drag
    // threshold and the pressPosition of later events.
    pressScreenPosition_ = {mouse.x, mouse.y};
    BagSlot* candidate = GetPressedSlotAtWorldPosition(GetPointerWorldPosition(pressScreenPosition_));
    if (candidate == nullptr || candidate->CurrentItem() == nullptr || IsPointerBlockedByScreenUI(candidate)) {
        pressedSlot_.Reset();
        pressedItem_.Reset();
        return false;
    }
    pressedSlot_ = candidate;
    pressedItem_ = candidate->CurrentItem();
    // An item of another faction is dropped but the press still counts as found. With no pressed
    // item, OnHeld does nothing and OnRelease sends no click.
    if (pressedItem_ && pressedItem_->Faction != GridFaction::Player) pressedItem_.Reset();
    return true;
}

void PlayerItemGridParent::OnHeld() {
    PlacedItemBase* item = pressedItem_.get();
    if (item == nullptr) return;
    // Takes over a drag that the item has already begun, so OnBeginDrag is not called a second
    // time.
    if (!activeGridDrag_ && item->IsDragging()) activeGridDrag_ = item;
    if (!activeGridDrag_) {
        const engine::Vector3 mouse = engine::Input::mousePosition();
        const engine::Vector2 moved = engine::Vector2{mouse.x, mouse.y} - pressScreenPosition_;
        if (moved.Magnitude() < GetEffectiveDragStartThreshold()) return;
        activeGridDrag_ = item;
        engine::PointerEventData pointer = CreatePointerEventData();
        // Raised just for this call, so that code inside OnBeginDrag can tell through
        // IsDispatchingManualBagDrag that the bag started it.
        dispatchingManualBagDrag = true;
        item->OnBeginDrag(pointer);
        dispatchingManualBagDrag = false;
        // The item may refuse the drag. pressedItem_ stays set, so the next held frame past the
        // threshold asks again, and a release before that counts as a tap.
        if (!item->IsDragging()) {
            activeGridDrag_.Reset();
            return;
        }
    }
    engine::PointerEventData pointer = CreatePointerEventData();
    // Also reached in the frame the drag begins, so the item gets its first OnDrag right after
    // OnBeginDrag.
    activeGridDrag_->OnDrag(pointer);
}

void PlayerItemGridParent::OnRelease() {
    engine::PointerEventData pointer = CreatePointerEventData();
    if (PlacedItemBase* dragged = activeGridDrag_.get()) {
        dragged->OnEndDrag(pointer);
    } else if (PlacedItemBase* item = pressedItem_.get(); item != nullptr && pressedSlot_ && pressedSlot_->CurrentItem() == item) {
        // Sent only when no drag is active and the pressed slot still holds the pressed item; an
        // item moved or replaced since the press gets no click.
        item->OnPointerClick(pointer);
    }
    // Runs after a drag, a click or neither, so nothing of this gesture reaches the next press.
    ForgetGesture();
}

engine::PointerEventData PlayerItemGridParent::CreatePointerEventData() const {
    engine::PointerEventData pointer(engine::EventSystem::current());
    const engine::Vector3 mouse = engine::Input::mousePosition();
    pointer.position = {mouse.x, mouse.y};
    pointer.pressPosition = pressScreenPosition_;
    return pointer;
}

void PlayerItemGridParent::ForgetGesture() {
    pressedSlot_.Reset();
    pressedItem_.Reset();
    activeGridDrag_.Reset();
}

}  // namespace game
