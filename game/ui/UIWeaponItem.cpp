/*
 * Fills one weapon card from the bag's records and carries a drag from lift to drop. OnBeginDrag
 * gets a separate visual from the page and changes the source card to look one weapon poorer,
 * OnDrag moves that visual, and OnEndDrag equips an empty slot, swaps through SwitchWeapon or
 * sends the visual home through ReturnToSource. The bag gives up a weapon only on the drop, so a
 * drag that ends elsewhere has nothing to refund. The page holds the visual in ShowingDragWeapon
 * and has to hear CompleteWeaponDrag when the drag is over. Flights end in a callback that may
 * outlive the card, so it holds only Refs.
 */
#include "game/ui/UIWeaponItem.h"

#include "game/heroes/WeaponBase.h"
#include "game/heroes/WeaponItemBase.h"
#include "game/online/PlayerBag.h"
#include "game/ui/UISoliderItem.h"
#include "game/ui/UIWeapon.h"

#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace game {

namespace {

// The visual's place for a pointer: on its parent's plane, or the screen point itself.
bool PointerWorldPoint(engine::GameObject& visual, const engine::PointerEventData& eventData, engine::Vector3& out) {
    auto* rect = dynamic_cast<engine::RectTransform*>(visual.transform());
    engine::RectTransform* parent = rect != nullptr ? rect->parentRect() : nullptr;
    // Without a parent rect there is no plane to project on, so the screen point with z 0 serves
    // and the call counts as a success.
    if (rect == nullptr || parent == nullptr) {
        out = {eventData.position.x, eventData.position.y, 0.0f};
        return true;
    }
    return engine::RectTransform::ScreenPointToWorldPointInRectangle(parent, eventData.position,
                                                                     eventData.pressEventCamera(), out);
}

}  // namespace

// Returns a reference to one of the arguments, not a new pointer, so the result is valid only as
// long as the sprite variable that was passed in.
const std::shared_ptr<engine::Sprite>& PickGradeFrame(int grade, const std::shared_ptr<engine::Sprite>& white,
                                                      const std::shared_ptr<engine::Sprite>& green,
                                                      const std::shared_ptr<engine::Sprite>& blue,
                                                      const std::shared_ptr<engine::Sprite>& purple,
                                                      const std::shared_ptr<engine::Sprite>& orange) {
    switch (grade) {
        case 1: return green;
        case 2: return blue;
        case 3: return purple;
        case 4: return orange;
        default: return white;
    }
}

// ---- display ----

void UIWeaponItem::Awake() {
    uiweapon = gameObject()->GetComponentInParent<UIWeapon>(true);
    RefreshWeaponName(-1);
    sourceCanvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
    // The drag code fades the card and takes it out of raycasts through this group, so one is
    // added when the card has none.
    if (!sourceCanvasGroup) sourceCanvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
}

const WeaponItemBase* UIWeaponItem::ItemInfo() const {
    const PlayerBag* bag = PlayerBag::Instance();
    return bag != nullptr ? bag->GetWeaponItemInfo(itemData.get()) : nullptr;
}

const WeaponBase* UIWeaponItem::Weapon() const { return UIWeapon::WeaponOf(itemData.get()); }

void UIWeaponItem::SetItemData(const HasItemDataPtr& stack) {
    // Stored before the refresh, because RefreshWeaponName reads the stack back through ItemInfo
    // and Weapon.
    itemData = stack;
    if (stack) {
        gameObject()->SetActive(true);
        RefreshWeaponName(-1);
    } else if (gameObject()->scene() != nullptr) {
        gameObject()->SetActive(false);
    }
}

std::string UIWeaponItem::CountText(int count, const WeaponItemBase* info) {
    // With compoundNum 5, a count of 10 gives whole 2 and shows "2", 7 gives whole 1 but 5 is not
    // 7, so it shows "7/5", and 0 shows "0/5". A compoundNum of 0 or less skips the division and
    // shows the plain count.
    if (info != nullptr && info->isFragment && info->compoundNum > 0) {
        const int whole = count / info->compoundNum;
        if (whole > 0 && count == whole * info->compoundNum) return std::to_string(whole);
        return std::to_string(count) + "/" + std::to_string(info->compoundNum);
    }
    return std::to_string(count);
}

// The icon, frame and name change only when the stack leads to a known weapon; otherwise they keep
// what they showed before. The count has its own condition and needs the stack and its item info.
void UIWeaponItem::RefreshWeaponName(int count) {
    const WeaponItemBase* info = ItemInfo();
    if (const WeaponBase* weapon = Weapon()) {
        if (iconImage && info != nullptr) iconImage->SetSprite(engine::Sprites::Load(info->icon));
        if (gradeFrameImage) {
            gradeFrameImage->SetSprite(PickGradeFrame(static_cast<int>(weapon->grade), whiteGradeFrame, greenGradeFrame,
                                                      blueGradeFrame, purpleGradeFrame, orangeGradeFrame));
        }
        if (weaponNameText) weaponNameText->SetText(weapon->weaponName);
    }
    if (!itemData || info == nullptr) return;
    if (count < 0) count = itemData->itemCount;
    if (countText) countText->SetText(CountText(count, info));
}

void UIWeaponItem::OnPointerClick(engine::PointerEventData&) {
    const WeaponBase* weapon = Weapon();
    const WeaponItemBase* info = ItemInfo();
    if (!uiweapon || weapon == nullptr) return;
    // The panel opens even without item info, then with a null icon.
    uiweapon->OpenWeaponShow(weapon, info != nullptr ? engine::Sprites::Load(info->icon) : nullptr);
}

// ---- dragging ----

bool UIWeaponItem::CanDrag() const {
    // OnBeginDrag relies on this check: it uses the bag and Weapon() afterwards without testing
    // them again.
    const PlayerBag* bag = PlayerBag::Instance();
    return itemData && bag != nullptr && bag->CanEquipWeaponItem(itemData.get()) && Weapon() != nullptr;
}

void UIWeaponItem::OnBeginDrag(engine::PointerEventData& eventData) {
    if (eventData.button != engine::PointerButton::Left || isDragging || !CanDrag() || !uiweapon) return;
    if (uiweapon->IsEquippingBlocked()) return;
    const PlayerBag* bag = PlayerBag::Instance();
    // A separate record of one weapon for the visual to show. The stack itself is not reduced
    // here.
    const HasItemDataPtr record = bag->CreateEquippedWeaponItemData(itemData.get());
    engine::GameObject* visual = uiweapon->CreateDragVisual(record, transform(), gameObject()->name() + "_Dragging");
    // isDragging is still false here, so the later drag and end events of this gesture are ignored
    // and the card stays as it was.
    if (visual == nullptr) return;
    isDragging = true;

    const WeaponItemBase* info = ItemInfo();
    // A fragment stack gives up compoundNum pieces for one weapon. With 12 pieces and compoundNum
    // 5, 7 remain and the card reads "7/5"; with 5 pieces none remain and the card turns
    // invisible.
    const int unit = info != nullptr && info->isFragment ? info->compoundNum : 1;
    const int remaining = itemData->itemCount - unit;
    if (sourceCanvasGroup) {
        // Alpha 0 hides the used-up card while its object stays active; OnDisable would cancel the
        // drag. Raycasts are off so that the card does not catch the ray that looks for the drop
        // target.
        sourceCanvasGroup->SetAlpha(remaining <= 0 ? 0.0f : 1.0f);
        sourceCanvasGroup->SetBlocksRaycasts(false);
    }
    // Kept at 0 or above, because a negative count tells RefreshWeaponName to show the stack's own
    // count.
    RefreshWeaponName(std::max(remaining, 0));

    uiweapon->StartWeaponDrag(gameObject(), visual, static_cast<int>(Weapon()->type), dragScaleDuration);
    // Places the visual under the pointer at once instead of waiting for the first OnDrag.
    MoveDragWeapon(eventData);
}

void UIWeaponItem::OnDrag(engine::PointerEventData& eventData) {
    if (!isDragging || eventData.button != engine::PointerButton::Left) return;
    MoveDragWeapon(eventData);
}

void UIWeaponItem::MoveDragWeapon(const engine::PointerEventData& eventData) {
    // Asked from the page on each move, since the page may have ended the drag and dropped the
    // visual in the meantime.
    engine::GameObject* visual = uiweapon ? uiweapon->ShowingDragWeapon.get() : nullptr;
    if (visual == nullptr) return;
    engine::Vector3 point;
    if (!PointerWorldPoint(*visual, eventData, point)) point = {eventData.position.x, eventData.position.y, 0.0f};
    visual->transform()->SetPosition(point);
}

NeedWeaponType* UIWeaponItem::FindNeedWeaponTarget(const engine::PointerEventData& eventData) {
    const engine::EventSystem* events = engine::EventSystem::current();
    if (events == nullptr) return nullptr;
    std::vector<engine::RaycastResult> hits;
    events->RaycastAll(eventData, hits);
    // Hits are tried in the order the raycast gives them, and the first with a NeedWeaponType on
    // itself or above it wins. Objects without one are passed over, so they do not block a drop on
    // a slot behind them.
    for (const engine::RaycastResult& hit : hits) {
        if (hit.gameObject == nullptr) continue;
        if (auto* need = hit.gameObject->GetComponentInParent<NeedWeaponType>()) return need;
    }
    return nullptr;
}

void UIWeaponItem::OnEndDrag(engine::PointerEventData& eventData) {
    if (!isDragging || eventData.button != engine::PointerButton::Left) return;
    // Cleared before anything else, so that a card disabled during the steps below does not cancel
    // a drag that has already ended.
    isDragging = false;
    if (uiweapon) uiweapon->RestoreSoliderColors();
    engine::GameObject* visual = uiweapon ? uiweapon->ShowingDragWeapon.get() : nullptr;

    const WeaponBase* weapon = Weapon();
    NeedWeaponType* target = FindNeedWeaponTarget(eventData);
    // A slot for another weapon type counts as no slot, and the weapon flies back.
    if (target != nullptr && (weapon == nullptr || target->needWeaponType != weapon->type)) target = nullptr;
    if (target == nullptr) {
        ReturnToSource(visual);
        return;
    }
    PlayerBag* bag = PlayerBag::Instance();
    if (target->hasweapon == nullptr) {
        const HasItemDataPtr record = CreateEquippedItemData(itemData.get());
        // The removal comes last in this test, so a missing record or bag leaves the stock
        // untouched. The record is made first, while the stack still holds the weapon.
        if (!record || bag == nullptr || !bag->RemoveOneEquippableWeapon(itemData.get())) {
            ReturnToSource(visual);
            return;
        }
        target->hasweapon = weapon;
        target->itemData = record;
        RefreshTargetWeaponDisplay(target);
        if (visual != nullptr) {
            // Stopped first, so that no tween goes on moving a transform that is about to be
            // destroyed.
            engine::Tween::KillTweensOf(visual->transform());
            engine::Object::Destroy(visual);
        }
        // Held in a local because rebuilding the list destroys its old cards, possibly this one,
        // and its members must not be read after that.
        const engine::Ref<UIWeapon> page = uiweapon;
        if (page) {
            page->CompleteWeaponDrag();
            page->LoadWeapons();
        }
        UIWeapon::SyncWeaponDataToServer();
        return;
    }
    // A refused swap has put everything back, so only a completed one is sent to the server.
    if (SwitchWeapon(target, visual)) UIWeapon::SyncWeaponDataToServer();
}

bool UIWeaponItem::SwitchWeapon(NeedWeaponType* target, engine::GameObject* visual) {
    PlayerBag* bag = PlayerBag::Instance();
    // The hero's own record is preferred; if it is not equippable, one is built from the weapon
    // the slot holds.
    HasItemDataPtr oldRecord =
        IsEquippableItemData(target->itemData.get()) ? target->itemData : FindItemData(target->hasweapon);
    const HasItemDataPtr newRecord = CreateEquippedItemData(itemData.get());
    // A weapon that could not go back to the bag would be lost: such a hero keeps it.
    if (!oldRecord || !newRecord || bag == nullptr || !bag->RemoveOneEquippableWeapon(itemData.get())) {
        ReturnToSource(visual);
        return false;
    }
    // Both old values are kept for the rollback below.
    const WeaponBase* oldWeapon = target->hasweapon;
    const HasItemDataPtr oldTargetRecord = target->itemData;
    target->hasweapon = Weapon();
    target->itemData = newRecord;
    HasItemDataPtr returned = bag->AddWeaponItem(oldRecord->itemID, 1);
    if (!returned) {
        // The old weapon found no place in the bag, so the removed one goes back and the slot
        // regains its old weapon and record. The slot's display has not been refreshed yet and
        // needs no undoing.
        bag->AddWeaponItem(newRecord->itemID, 1);
        target->hasweapon = oldWeapon;
        target->itemData = oldTargetRecord;
        ReturnToSource(visual);
        return false;
    }
    RefreshTargetWeaponDisplay(target);

    const engine::Ref<UIWeapon> page = uiweapon;
    // With nothing to fly, the drag is completed right away.
    if (visual == nullptr) {
        RestoreSource();
        if (page) {
            page->CompleteWeaponDrag();
            page->LoadWeapons();
        }
        return true;
    }
    // The visual now shows the weapon that went back and flies to the card.
    if (auto* card = visual->GetComponent<UIWeaponItem>()) card->SetItemData(returned);
    engine::Tween::KillTweensOf(visual->transform());
    const engine::Ref<engine::GameObject> flying = visual;
    // Shared because the callback is copied into both OnComplete and OnKill; whichever runs first
    // does the work and the other returns at once.
    auto finished = std::make_shared<bool>(false);
    auto finish = [flying, page, finished] {
        if (*finished) return;
        *finished = true;
        if (!flying || flying->IsPendingDestroy()) return;   // cancelled: the page already ended the drag
        engine::Object::Destroy(flying.get());
        if (page) {
            page->CompleteWeaponDrag();
            page->LoadWeapons();
        }
    };
    // Move and scale run side by side on unscaled time. The sequence is linked to this card, and
    // OnKill finishes the drag if it is stopped before it lands.
    engine::Sequence::Create()
        .Append(engine::Tween::Move(visual->transform(), transform()->position(), returnDuration)
                    .SetEase(engine::Ease::Linear))
        .Join(engine::Tween::Scale(visual->transform(), 1.0f, returnDuration).SetEase(engine::Ease::Linear))
        .SetUpdate(true)
        .SetLink(gameObject())
        .OnComplete(finish)
        .OnKill(finish);
    // Returned while the visual is still flying: the bag and the slot are already final, so the
    // sync need not wait.
    return true;
}

// Sends the visual back to the card and completes the drag on landing, or at once when there is no
// visual. The bag is not touched here.
void UIWeaponItem::ReturnToSource(engine::GameObject* visual) {
    if (visual == nullptr) {
        RestoreSource();
        if (uiweapon) {
            uiweapon->CompleteWeaponDrag();
            uiweapon->RefreshWeaponOrder();
        }
        return;
    }
    engine::Tween::KillTweensOf(visual->transform());
    // The card may be destroyed during the flight; the callback then only removes the visual, as
    // there is no source left to restore.
    const engine::Ref<UIWeaponItem> self = this;
    const engine::Ref<engine::GameObject> flying = visual;
    auto finished = std::make_shared<bool>(false);
    auto finish = [self, flying, finished] {
        if (*finished) return;
        *finished = true;
        if (!flying || flying->IsPendingDestroy()) return;   // cancelled: the page already ended the drag
        if (self) {
            self->FinishReturn(flying.get());
        } else {
            engine::Object::Destroy(flying.get());
        }
    };
    engine::Tween::Move(visual->transform(), transform()->position(), returnDuration)
        .SetEase(engine::Ease::Linear)
        .SetUpdate(true)
        .SetLink(gameObject())
        .OnComplete(finish)
        .OnKill(finish);
}

void UIWeaponItem::FinishReturn(engine::GameObject* visual) {
    engine::Object::Destroy(visual);
    RestoreSource();
    if (uiweapon) {
        uiweapon->CompleteWeaponDrag();
        // Only the order is refreshed here, whereas a finished equip or swap has the page load its
        // weapons again.
        uiweapon->RefreshWeaponOrder();
    }
}

void UIWeaponItem::RefreshTargetWeaponDisplay(NeedWeaponType* target) {
    if (target == nullptr) return;
    // The display belongs to a UISoliderItem above the target; a target without one has nothing to
    // refresh.
    if (auto* slot = target->gameObject()->GetComponentInParent<UISoliderItem>()) {
        slot->SyncWeaponEquipData();
        slot->RefreshWeaponDisplay(true);
    }
}

// Undoes what OnBeginDrag did to the card: the fade, the raycast block and the reduced count.
void UIWeaponItem::RestoreSource() {
    if (sourceCanvasGroup) {
        sourceCanvasGroup->SetAlpha(1.0f);
        sourceCanvasGroup->SetBlocksRaycasts(true);
    }
    RefreshWeaponName(-1);
}

// Does not call the page back, since the page is the one calling. With isDragging cleared, the
// remaining events of the gesture do nothing.
void UIWeaponItem::CancelDragFromPage() {
    isDragging = false;
    RestoreSource();
}

void UIWeaponItem::OnDisable() {
    if (!isDragging) return;
    // Cleared before the page is called, so a nested OnDisable finds no drag to cancel.
    isDragging = false;
    if (uiweapon) uiweapon->CancelWeaponDrag(gameObject());
}

void UIWeaponItem::OnDestroy() {
    if (isDragging && uiweapon) uiweapon->CancelWeaponDrag(gameObject());
    isDragging = false;
    // A drag visual can carry this component too, and its flight tween then targets this very
    // transform.
    engine::Tween::KillTweensOf(transform());
}

// ---- records ----

HasItemDataPtr UIWeaponItem::CreateEquippedItemData(const HasItemData* stack) {
    // Without a bag the result is null, which the drop code treats as a refusal to equip.
    const PlayerBag* bag = PlayerBag::Instance();
    return bag != nullptr ? bag->CreateEquippedWeaponItemData(stack) : nullptr;
}

bool UIWeaponItem::IsEquippableItemData(const HasItemData* stack) { return UISoliderItem::IsEquippableItemData(stack); }

HasItemDataPtr UIWeaponItem::FindItemData(const WeaponBase* weapon) {
    const PlayerBag* bag = PlayerBag::Instance();
    if (weapon == nullptr || bag == nullptr) return nullptr;
    // Looks the record up by weapon id and derives an equipped record from it, so the caller does
    // not receive the bag's own one.
    const HasItemDataPtr source = bag->GetOrCreateWeaponItemData(weapon->weaponId);
    return source ? bag->CreateEquippedWeaponItemData(source.get()) : nullptr;
}

}  // namespace game
