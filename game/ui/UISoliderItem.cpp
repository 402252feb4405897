/*
 * Keeps a hero slot's weapon, its one-piece item record, its loadout entry and its picture in step
 * while the weapon is loaded, dragged, exchanged or put back in the bag. The frame component holds
 * the weapon and the record; they are filled from the loadout when the slot gets its hero. A drag
 * runs from OnBeginDrag through OnDrag to OnEndDrag, sharing the page's drag visual, with
 * isDragging gating the later steps. After a drop that changes something, the weapon and record
 * are set first, then the loadout is written, the display refreshed and the server sync called.
 */
#include "game/ui/UISoliderItem.h"

#include "game/heroes/PlayerGameInDataSO.h"
#include "game/heroes/WeaponBase.h"
#include "game/heroes/WeaponItemBase.h"
#include "game/heroes/WeaponLibrarySO.h"
#include "game/heroes/YingLing.h"
#include "game/online/PlayerBag.h"
#include "game/props/ItemLibrarySO.h"
#include "game/ui/UIWeapon.h"
#include "game/ui/UIWeaponItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <vector>

namespace game {

using engine::Log;

namespace {

constexpr int THREE_LEVELS = 3;

}  // namespace

// ---- frame ----

void NeedWeaponType::Awake() { FindFrame(); }

// The sprite found on the image becomes the default frame, so this has to run before
// ApplyCharacterFrame puts another one there. A default that is already set is kept.
void NeedWeaponType::FindFrame() {
    if (!selfImage) selfImage = gameObject()->GetComponent<engine::Image>();
    if (selfImage && !defaultFrameSprite) defaultFrameSprite = selfImage->sprite();
}

void NeedWeaponType::ApplyCharacterFrame(const YingLing* hero) {
    if (!selfImage) FindFrame();
    if (!selfImage) return;
    // A hero with maxLevel 3 gets the special frame only if that sprite is set; a maxLevel of 5, a
    // null hero or an unset sprite gives the default.
    const bool threeLevels = hero != nullptr && hero->maxLevel == THREE_LEVELS && maxLevelThreeFrameSprite;
    selfImage->SetSprite(threeLevels ? maxLevelThreeFrameSprite : defaultFrameSprite);
}

// ---- slot set-up and display ----

void UISoliderItem::Awake() {
    uiweapon = gameObject()->GetComponentInParent<UIWeapon>(true);
    if (!needWeaponType) needWeaponType = gameObject()->GetComponentInChildren<NeedWeaponType>(true);
    RefreshWeaponDisplay(true);
}

void UISoliderItem::SetSoliderData(const YingLing* hero, const std::shared_ptr<engine::Sprite>& avatar) {
    soliderData = hero;
    if (hero == nullptr) return;
    if (needWeaponType) {
        // OnEndDrag compares a dropped weapon's type with this value to decide whether the hero
        // can take it.
        needWeaponType->needWeaponType = hero->defaultAttackType;
        needWeaponType->ApplyCharacterFrame(hero);
    }
    if (sliderImg) {
        sliderImg->SetSprite(avatar ? avatar : hero->ItemIcon);
        sliderImg->SetPreserveAspect(true);
    }
    if (nameText) nameText->SetText(hero->ItemName);
    LoadEquippedWeapon();
}

// Rebuilds the slot's weapon and record from the loadout's id. With no id, or one that leads to no
// weapon, both become null and the slot is shown empty, so whatever it held before is dropped.
void UISoliderItem::LoadEquippedWeapon() {
    const YingLing* hero = soliderData.get();
    if (hero == nullptr || !needWeaponType) return;
    PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance();
    std::string weaponId = loadout != nullptr ? loadout->GetWeaponId(hero->Id) : std::string();
    const WeaponBase* weapon = nullptr;
    HasItemDataPtr record;
    if (!weaponId.empty()) {
        const WeaponLibrarySO* library = UIWeapon::WeaponLibrary();
        if (library != nullptr) library->TryGetWeaponById(weaponId, weapon);
        // An entry may hold the weapon item's id instead of the weapon's.
        if (weapon == nullptr && library != nullptr) {
            if (const ItemLibrarySO* items = UIWeapon::WeaponItemLibrary()) {
                const auto* item = dynamic_cast<const WeaponItemBase*>(items->FindItemById(weaponId));
                if (item != nullptr && !item->weaponId.empty() && library->TryGetWeaponById(item->weaponId, weapon)) {
                    // From here on the id is the weapon's own, as the bag lookup below expects. An
                    // entry "item_7" whose item names weapon "sword_7" goes on as "sword_7".
                    weaponId = item->weaponId;
                }
            }
        }
        const PlayerBag* bag = PlayerBag::Instance();
        const HasItemDataPtr source = bag != nullptr ? bag->GetOrCreateWeaponItemData(weaponId) : nullptr;
        if (weapon == nullptr) {
            Log::Warning("无法恢复英灵 " + hero->Id + " 的武器 " + weaponId + "，请检查武器库和 PlayerBag。", this);
        } else {
            record = bag != nullptr ? bag->CreateEquippedWeaponItemData(source.get())
                                    : CreateEquippedItemData(source.get());
        }
    }
    needWeaponType->hasweapon = weapon;
    needWeaponType->itemData = record;
    RefreshWeaponDisplay(true);
}

void UISoliderItem::RefreshWeaponDisplay(bool force) {
    if (!needWeaponType) return;
    const WeaponBase* weapon = needWeaponType->hasweapon;
    // lastDisplayedWeapon starts as null, which also stands for an empty slot. Without
    // displayedOnce_ a first unforced call on an empty slot would return here and leave the frame
    // showing.
    if (!force && displayedOnce_ && weapon == lastDisplayedWeapon) return;
    lastDisplayedWeapon = weapon;
    displayedOnce_ = true;
    engine::Image* frame = nullptr;
    if (weaponImg && weaponImg->gameObject()->parent() != nullptr) {
        frame = weaponImg->gameObject()->parent()->GetComponent<engine::Image>();
    }
    // The frame is the picture's parent, so switching it covers both; the picture is switched by
    // itself only when the parent has no image.
    if (frame != nullptr) {
        frame->gameObject()->SetActive(weapon != nullptr);
    } else if (weaponImg) {
        weaponImg->gameObject()->SetActive(weapon != nullptr);
    }
    if (weapon == nullptr) return;
    if (frame != nullptr) {
        frame->SetSprite(PickGradeFrame(static_cast<int>(weapon->grade), whiteGradeFrame, greenGradeFrame,
                                        blueGradeFrame, purpleGradeFrame, orangeGradeFrame));
    }
    if (!weaponImg) return;
    // The step above may have switched only the frame, so the picture's own active state is set as
    // well.
    weaponImg->gameObject()->SetActive(true);
    const ItemLibrarySO* items = UIWeapon::WeaponItemLibrary();
    const auto* item = items != nullptr ? dynamic_cast<const WeaponItemBase*>(items->FindItemById(weapon->weaponId))
                                        : nullptr;
    // A complete item named apart from its weapon is still its weapon's picture.
    if (item == nullptr) item = PlayerBag::FindCompleteWeaponInfo(weapon->weaponId);
    if (item != nullptr) weaponImg->SetSprite(engine::Sprites::Load(item->icon));
}

void UISoliderItem::LateUpdate() {
    // hasweapon is a public field, so comparing the pointer each frame picks up a change made
    // without a refresh call. A change of itemData alone is not noticed here.
    if (needWeaponType && needWeaponType->hasweapon != lastDisplayedWeapon) RefreshWeaponDisplay(false);
}

// ---- records and loadout ----

const WeaponItemBase* UISoliderItem::GetWeaponItemInfo(const HasItemData* stack) {
    const PlayerBag* bag = PlayerBag::Instance();
    return bag != nullptr ? bag->GetWeaponItemInfo(stack) : nullptr;
}

bool UISoliderItem::IsEquippableItemData(const HasItemData* stack) {
    const WeaponItemBase* info = GetWeaponItemInfo(stack);
    // Fragments and items that name no weapon cannot be carried. Without a bag no record can be
    // resolved, so nothing counts as equippable then.
    return info != nullptr && !info->isFragment && !info->weaponId.empty();
}

HasItemDataPtr UISoliderItem::CreateEquippedItemData(const HasItemData* stack) {
    // The new record leaves the stack alone: from a stack of 5 the slot gets the same item id with
    // a count of 1, and the 5 stay as they are.
    return IsEquippableItemData(stack) ? std::make_shared<HasItemData>(stack->itemID, 1) : nullptr;
}

HasItemDataPtr UISoliderItem::GetEquippedItemData() {
    if (!needWeaponType) return nullptr;
    const WeaponBase* weapon = needWeaponType->hasweapon;
    const HasItemDataPtr& held = needWeaponType->itemData;
    // The weapon and the record are separate fields and can drift apart, so the record counts only
    // if its item names the same weapon. A record for "sword_1" beside the weapon "sword_2" is
    // replaced below.
    if (weapon != nullptr && IsEquippableItemData(held.get()) && GetWeaponItemInfo(held.get())->weaponId == weapon->weaponId) {
        return held;
    }
    if (weapon == nullptr) return nullptr;
    // Cleared before the lookup, so that a failed rebuild leaves no record rather than one for
    // another weapon.
    needWeaponType->itemData.reset();
    const PlayerBag* bag = PlayerBag::Instance();
    const HasItemDataPtr source = bag != nullptr ? bag->GetOrCreateWeaponItemData(weapon->weaponId) : nullptr;
    if (!IsEquippableItemData(source.get())) return nullptr;
    needWeaponType->itemData = std::make_shared<HasItemData>(source->itemID, 1);
    return needWeaponType->itemData;
}

void UISoliderItem::SyncWeaponEquipData() {
    const YingLing* hero = soliderData.get();
    if (hero == nullptr || hero->Id.empty()) {
        Log::Warning("无法同步武器配置：武将没有有效的英灵 Id。", this);
        return;
    }
    PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance();
    if (loadout == nullptr) return;
    const WeaponItemBase* info = needWeaponType ? GetWeaponItemInfo(needWeaponType->itemData.get()) : nullptr;
    // The id written comes from the record's item, so both fields must be up to date before this
    // call. An empty slot, a fragment or a record that cannot be resolved removes the hero's entry
    // instead.
    if (!needWeaponType || needWeaponType->hasweapon == nullptr || info == nullptr || info->isFragment) {
        loadout->RemoveWeaponId(hero->Id);
    } else {
        loadout->SetWeaponId(hero->Id, info->weaponId);
    }
}

// ---- pointer ----

void UISoliderItem::OnPointerClick(engine::PointerEventData& eventData) {
    // A click that arrives before the drag has ended does not open the detail popup.
    if (eventData.button != engine::PointerButton::Left || isDragging || !uiweapon || !soliderData) return;
    uiweapon->OpenCharacterDetail(soliderData.get());
}

void UISoliderItem::OnBeginDrag(engine::PointerEventData& eventData) {
    const HasItemDataPtr record = GetEquippedItemData();
    if (eventData.button != engine::PointerButton::Left || isDragging || !uiweapon || !needWeaponType ||
        needWeaponType->hasweapon == nullptr || !record) {
        return;
    }
    if (uiweapon->IsEquippingBlocked()) return;
    const WeaponBase* weapon = needWeaponType->hasweapon;
    // The weapon and its record stay in the slot during the drag and only this visual moves, so a
    // drop that leads nowhere has no data to undo.
    engine::GameObject* visual = uiweapon->CreateDragVisual(record, transform(), weapon->weaponName + "_Dragging");
    if (visual == nullptr) return;
    // Set only once the visual exists; OnDrag and OnEndDrag then ignore a drag that was refused
    // above.
    isDragging = true;
    uiweapon->StartWeaponDrag(gameObject(), visual, static_cast<int>(weapon->type), dragScaleDuration);
    MoveDragWeapon(eventData);
}

void UISoliderItem::OnDrag(engine::PointerEventData& eventData) {
    if (!isDragging || eventData.button != engine::PointerButton::Left) return;
    MoveDragWeapon(eventData);
}

void UISoliderItem::MoveDragWeapon(const engine::PointerEventData& eventData) {
    engine::GameObject* visual = uiweapon ? uiweapon->ShowingDragWeapon.get() : nullptr;
    if (visual == nullptr) return;
    auto* rect = dynamic_cast<engine::RectTransform*>(visual->transform());
    engine::RectTransform* parent = rect != nullptr ? rect->parentRect() : nullptr;
    // Without a parent rectangle the screen position serves directly as the world position.
    // Otherwise the pointer is projected onto the parent's plane, and if that fails the visual
    // stays where it was.
    if (rect == nullptr || parent == nullptr) {
        visual->transform()->SetPosition({eventData.position.x, eventData.position.y, 0.0f});
        return;
    }
    engine::Vector3 point;
    if (engine::RectTransform::ScreenPointToWorldPointInRectangle(parent, eventData.position,
                                                                  eventData.pressEventCamera(), point)) {
        visual->transform()->SetPosition(point);
    }
}

UISoliderItem* UISoliderItem::FindSoliderTarget(const engine::PointerEventData& eventData) const {
    const engine::EventSystem* events = engine::EventSystem::current();
    if (events == nullptr) return nullptr;
    std::vector<engine::RaycastResult> hits;
    events->RaycastAll(eventData, hits);
    for (const engine::RaycastResult& hit : hits) {
        if (hit.gameObject == nullptr) continue;
        auto* slot = hit.gameObject->GetComponentInParent<UISoliderItem>();
        // Hits on this slot or outside a slot are passed over rather than ending the search, so
        // another slot beneath them is still found.
        if (slot != nullptr && slot != this) return slot;
    }
    return nullptr;
}

bool UISoliderItem::IsInsideWeaponDistrict(const engine::PointerEventData& eventData) const {
    if (!uiweapon || !uiweapon->WeaponDistrict) return false;
    const auto* rect = dynamic_cast<const engine::RectTransform*>(uiweapon->WeaponDistrict.get());
    // Tests the rectangle alone, so objects drawn over the area do not hide it. OnEndDrag asks
    // only after finding no target slot, so a slot overlapping the area wins.
    return rect != nullptr &&
           engine::RectTransform::RectangleContainsScreenPoint(rect, eventData.position, eventData.pressEventCamera());
}

void UISoliderItem::OnEndDrag(engine::PointerEventData& eventData) {
    if (!isDragging || eventData.button != engine::PointerButton::Left) return;
    // Cleared first, so that an OnDisable or OnDestroy coming later does not cancel a drag already
    // being finished.
    isDragging = false;
    if (!uiweapon) return;
    uiweapon->RestoreSoliderColors();
    engine::GameObject* visual = uiweapon->ShowingDragWeapon.get();
    if (visual == nullptr) return;
    // Both ways out below destroy the visual, so tweens still acting on its transform are stopped
    // beforehand.
    engine::Tween::KillTweensOf(visual->transform());

    if (UISoliderItem* target = FindSoliderTarget(eventData)) {
        const WeaponBase* weapon = needWeaponType ? needWeaponType->hasweapon : nullptr;
        NeedWeaponType* other = target->needWeaponType.get();
        // One check serves both directions: a slot carries only its own type, so the weapon coming
        // back fits this hero too. A mismatch changes nothing and the drag simply ends.
        if (weapon != nullptr && other != nullptr && weapon->type == other->needWeaponType) {
            // The target's pair is kept before it is overwritten. If the target is empty the pair
            // is null, so the weapon moves over and this slot becomes empty.
            const WeaponBase* theirs = other->hasweapon;
            const HasItemDataPtr theirRecord = other->itemData;
            other->hasweapon = weapon;
            other->itemData = needWeaponType->itemData;
            needWeaponType->hasweapon = theirs;
            needWeaponType->itemData = theirRecord;
            // Both slots hold their final weapon and record by now, which matters because each
            // sync writes what it finds in its slot. The server call comes once, after both
            // loadout entries.
            target->SyncWeaponEquipData();
            SyncWeaponEquipData();
            target->RefreshWeaponDisplay(true);
            RefreshWeaponDisplay(true);
            UIWeapon::SyncWeaponDataToServer();
        }
    } else if (IsInsideWeaponDistrict(eventData)) {
        const HasItemDataPtr record = GetEquippedItemData();
        if (!record || record->itemID.empty()) {
            Log::Warning("无法将武器放回背包：装备数据为空。", this);
        } else if (PlayerBag* bag = PlayerBag::Instance(); bag != nullptr && bag->AddWeaponItem(record->itemID, 1)) {
            needWeaponType->hasweapon = nullptr;
            needWeaponType->itemData.reset();
            // This branch returns before EndDragVisual, so it destroys the visual and completes
            // the drag itself.
            engine::Object::Destroy(visual);
            uiweapon->CompleteWeaponDrag();
            // The slot is already empty here, so this removes the hero's loadout entry.
            SyncWeaponEquipData();
            RefreshWeaponDisplay(true);
            UIWeapon::SyncWeaponDataToServer();
            return;
        } else {
            Log::Warning("无法将武器放回背包：添加道具 " + record->itemID + " 失败。", this);
        }
    }
    // Reached after an exchange, a type mismatch, a failed return to the bag and a drop on neither
    // target.
    EndDragVisual(visual);
}

void UISoliderItem::EndDragVisual(engine::GameObject* visual) {
    engine::Object::Destroy(visual);
    if (!uiweapon) return;
    uiweapon->CompleteWeaponDrag();
    uiweapon->RefreshWeaponOrder();
}

void UISoliderItem::OnDisable() {
    if (!isDragging) return;
    isDragging = false;
    // A slot switched off in mid-drag still holds its weapon, so only the page has to be told.
    if (uiweapon) uiweapon->CancelWeaponDrag(gameObject());
}

void UISoliderItem::OnDestroy() {
    // Covers a drag that OnDisable has not already ended; after OnDisable the flag is false and
    // the page is not told twice.
    if (isDragging && uiweapon) uiweapon->CancelWeaponDrag(gameObject());
    isDragging = false;
    engine::Tween::KillTweensOf(transform());
}

}  // namespace game
