// PlacedItemBase: dragging, dropping, swapping, merging and the AI's direct placement.

#include "game/match/PlacedItemBase.h"

#include "game/audio/AudioManager.h"
#include "game/audio/MusicController.h"
#include "game/enemies/HighMingDarknessController.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/CommonCharacter.h"
#include "game/heroes/YingLing.h"
#include "game/match/BagSlot.h"
#include "game/match/EventCenter.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/IItemSlot.h"
#include "game/match/PlayerItemGridParent.h"
#include "game/match/SpineEffectPool.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

#include <memory>

namespace game {

namespace {

void PlayClip(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip) return;
    if (MusicController* music = MusicController::Instance()) music->PlayEffectByFrame(clip, true);
}

}  // namespace

// -- pointer notifications --

void PlacedItemBase::OnBeginDrag(engine::PointerEventData& eventData) {
    if (Faction != GridFaction::Player) return;
    // Bag items start dragging through the bag's own pointer handling only.
    if (dynamic_cast<BagSlot*>(currentSlot.get()) != nullptr && !PlayerItemGridParent::IsDispatchingManualBagDrag()) return;
    if (!CanManuallyOperate() || isDragging || IsMergeReserved() || !CanDrag()) return;
    if (PlacedItemBase* owner = ActiveDragOwner(); owner != nullptr && owner != this) return;
    IItemSlot* slot = currentSlot.get();
    if (slot == nullptr) {
        engine::Log::Warning(ItemName + " 没有所属槽位，无法拖拽。", this);
        return;
    }

    SetActiveDragOwner(this);
    // Noted before TakeItem, which makes the item leave the slot and empties currentSlot; from
    // here on sourceSlot is what swaps, the guide line and a refused drop go by.
    sourceSlot = SlotRef(slot);
    slot->TakeItem();
    transform()->SetParent(nullptr, true);
    SetDragSortingOrder(true);
    isDragging = true;
    if (GameManager* manager = GameManager::Instance()) {
        manager->ShowYuanQuanPreview(transform()->position(), transform()->rotation());
        ShowPlacementPreviews();
    }
}

bool PlacedItemBase::CanManuallyOperate() const { return HighMingDarknessController::CanManuallyOperate(this); }

void PlacedItemBase::OnDrag(engine::PointerEventData& eventData) {
    if (!isDragging) return;
    // Only the preview follows the pointer here; the item's transform is not moved by this method,
    // so a later jump starts from where the transform was left.
    const engine::Vector3 pointer = GetPointerWorldPosition(eventData);
    if (GameManager* manager = GameManager::Instance()) manager->ShowYuanQuanPreview(pointer, transform()->rotation());
    IItemSlot* target = nullptr;
    if (TryGetDragGuideTarget(pointer, target) && target != nullptr) {
        if (sourceSlot && target->Anchor() != nullptr) ShowDragGuideLine(target->Anchor()->position());
        OnDragOverValidSlot(target);
    } else {
        HideDragGuideLine();
        OnDragOverInvalidTarget();
    }
}

void PlacedItemBase::OnEndDrag(engine::PointerEventData& eventData) {
    if (!isDragging) return;
    // Cleared first, so a second end or a cancel for the same drag returns at the top, and the
    // hooks below see the item as no longer dragged.
    isDragging = false;
    HideDragGuideLine();
    OnDragFinished();
    if (GameManager* manager = GameManager::Instance()) {
        manager->HideYuanQuanPreview();
        HidePlacementPreviews();
        manager->DeselectCharacter();
    }

    const engine::Vector3 pointer = GetPointerWorldPosition(eventData);
    // The bag is asked before the board. A refused bag drop falls through to the cell test, and
    // whatever does not return on the way ends in RestoreToSource.
    if (BagSlot* bagSlot = BagSlotAt(pointer); bagSlot != nullptr && TryMoveOrSwap(bagSlot)) {
        FinishDrag();
        return;
    }
    if (GridCell* cell = CellAt(pointer); cell != nullptr && CanPlace(cell)) {
        switch (Place(cell)) {
            case PlaceResult::MoveToGridSlot:
                if (TryMoveOrSwap(cell)) {
                    FinishDrag();
                    return;
                }
                break;
            case PlaceResult::ConsumeSelf:
                // The item left its source slot in OnBeginDrag, so nothing needs to be taken out.
                // The drag is closed with the same steps as in FinishDrag before the object is
                // destroyed.
                SetDragSortingOrder(false);
                sourceSlot.Reset();
                ReleaseDragOwnership();
                engine::Object::Destroy(gameObject());
                return;
            case PlaceResult::Failed:
                break;
        }
    }
    RestoreToSource();
}

void PlacedItemBase::CancelManualDrag() {
    if (!isDragging) return;
    isDragging = false;
    HideDragGuideLine();
    OnDragFinished();
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr) manager->HideYuanQuanPreview();
    HidePlacementPreviews();
    if (manager != nullptr) manager->DeselectCharacter();
    RestoreToSource();
}

void PlacedItemBase::OnPointerClick(engine::PointerEventData& eventData) {
    if (!IsAttackingUnit()) return;
    if (GameManager* manager = GameManager::Instance()) {
        manager->HandleCharacterClick(dynamic_cast<CommonAndHeChengBase*>(this));
    }
}

bool PlacedItemBase::TryGetDragGuideTarget(const engine::Vector3& worldPosition, IItemSlot*& targetSlot) {
    targetSlot = nullptr;
    // Bag before board as in OnEndDrag, so the guide and the drop agree on which is tried first.
    if (BagSlot* bagSlot = BagSlotAt(worldPosition); bagSlot != nullptr && CanMoveOrSwap(bagSlot)) {
        targetSlot = bagSlot;
        return true;
    }
    GridCell* cell = CellAt(worldPosition);
    if (cell == nullptr || !CanPlace(cell)) return false;
    // An empty cell needs CanPlace alone, which also admits items that Place would consume there;
    // an occupied one must in addition allow a merge or a swap.
    if (cell->CurrentItem() != nullptr && !CanMoveOrSwap(cell)) return false;
    targetSlot = cell;
    return true;
}

BagSlot* PlacedItemBase::BagSlotAt(const engine::Vector3& worldPosition) const {
    return playerItemGridParent ? playerItemGridParent->GetSlotAtWorldPosition(worldPosition) : nullptr;
}

GridCell* PlacedItemBase::CellAt(const engine::Vector3& worldPosition) const {
    return gridMap ? gridMap->GetCellAtWorldPosition(worldPosition) : nullptr;
}

// -- moving and swapping --

bool PlacedItemBase::CanMoveOrSwap(IItemSlot* targetSlot) {
    IItemSlot* source = sourceSlot.get();
    if (targetSlot == nullptr || source == nullptr) return false;
    if (targetSlot == source) return true;
    if (!targetSlot->CanReceive(this)) return false;
    PlacedItemBase* occupant = targetSlot->CurrentItem();
    // A unit that a merge is flying into takes nothing else until it lands.
    if (occupant != nullptr && occupant->IsMergeReserved()) return false;
    // Asked before CanMoveBetweenSlots, so an item barred from moving can still merge. The source
    // is not asked about the occupant either, as in a merge the occupant stays where it is.
    if (occupant != nullptr && CanMergeWith(occupant)) return true;
    if (!CanMoveBetweenSlots()) return false;
    // A swap needs both directions: the target has agreed to this item above, and the source must
    // agree to the occupant.
    return occupant == nullptr || source->CanReceive(occupant);
}

bool PlacedItemBase::TryMoveOrSwap(IItemSlot* targetSlot) {
    if (!CanMoveOrSwap(targetSlot)) return false;
    IItemSlot* source = sourceSlot.get();
    if (targetSlot == source) {
        // Back where it came from: no jump, no sound, no MoveOrSwapFinished and no event.
        targetSlot->PutItem(this);
        return true;
    }
    // Both start positions are read before any PutItem, because EnterSlot snaps the items onto
    // their new anchors and the jumps below need the old places.
    const engine::Vector3 itemStart = transform()->position();
    PlacedItemBase* occupant = targetSlot->CurrentItem();
    if (occupant != nullptr && TryMergeCharacter(occupant, targetSlot)) {
        MoveOrSwapFinished();
        return true;
    }

    const engine::Vector3 occupantStart = occupant != nullptr ? occupant->transform()->position() : engine::Vector3{};
    // The target is emptied first and the occupant put into the source before this item enters, so
    // no slot has to hold two items at once. With A from slot 1 dropped on B in slot 2: 2 is
    // emptied, B goes to 1, A to 2.
    targetSlot->TakeItem();
    if (occupant != nullptr) source->PutItem(occupant);
    targetSlot->PutItem(this);
    if (occupant != nullptr) occupant->PlayPlaceJump(occupantStart, source->Anchor()->position());
    PlayPlaceJump(itemStart, targetSlot->Anchor()->position());
    PlayCharacterPlacementSound();
    MoveOrSwapFinished();
    // Sent after both slots hold their new items, so listeners read the finished layout.
    EventCenter::Instance()->EventTrigger<IItemSlot*, IItemSlot*>(GameEvent::可放置物移动, source, targetSlot);
    return true;
}

void PlacedItemBase::RestoreToSource() {
    IItemSlot* source = sourceSlot.get();
    // Only emptiness is tested, not CanReceive, as the item sat in this slot when the drag began.
    if (source != nullptr && source->CurrentItem() == nullptr) {
        source->PutItem(this);
    } else {
        // The source slot went away or filled up during the drag; keep the item anyway.
        ReturnAfterLostMergeTarget(nullptr);
    }
    FinishDrag();
}

void PlacedItemBase::FinishDrag() {
    SetDragSortingOrder(false);
    // A merge started by this drop keeps its own copy of the source slot in mergeJump_, so
    // emptying sourceSlot does not cost it the way back.
    sourceSlot.Reset();
    ReleaseDragOwnership();
}

void PlacedItemBase::ReleaseDragOwnership() {
    // Any item's OnDisable or OnDestroy gets here, so the check keeps an unrelated item from
    // ending another's drag. A repeated call does nothing and leaves the release frame as it was.
    if (ActiveDragOwner() == this) SetActiveDragOwner(nullptr);
}

// -- merging --

// Soldiers merge with soldiers and mythological heroes with heroes, never across.
bool PlacedItemBase::CanMergeWith(PlacedItemBase* targetItem) const {
    if (targetItem == nullptr || targetItem == this || targetItem->IsMergeReserved()) return false;
    const auto* soldier = dynamic_cast<const CommonCharacter*>(this);
    if (const auto* targetSoldier = dynamic_cast<const CommonCharacter*>(targetItem); soldier && targetSoldier) {
        return soldier->CanMergeUpgrade(targetSoldier);
    }
    const auto* hero = dynamic_cast<const YingLing*>(this);
    const auto* targetHero = dynamic_cast<const YingLing*>(targetItem);
    return hero != nullptr && targetHero != nullptr && hero->CanMergeUpgrade(targetHero);
}

bool PlacedItemBase::TryMergeCharacter(PlacedItemBase* targetItem, IItemSlot* targetSlot) {
    // All refusals come before the first change, so a false answer leaves both units as they were
    // and TryMoveOrSwap can go on to a swap.
    if (targetSlot == nullptr || targetSlot->Anchor() == nullptr || !CanMergeWith(targetItem)) return false;
    // From here until the landing IsMergeReserved holds for the target: with A flying into B, a C
    // dropped on B is refused by CanMoveOrSwap, and OnBeginDrag will not pick B up.
    targetItem->incomingMerge_ = this;
    const engine::Vector3 landing = targetSlot->Anchor()->position();
    // Held as refs, so a target or slot that goes away in flight reads as null at the landing.
    // AIPlaceDirect sets no sourceSlot, so an AI merge has no return slot.
    mergeJump_ = {engine::Ref<PlacedItemBase>(targetItem), SlotRef(targetSlot), sourceSlot, landing};
    // An earlier place jump would keep writing the position and, on completing, pull the item to
    // local zero.
    engine::Tween::KillTweensOf(transform());
    // The link kills the jump with this object, so the landing never runs without it.
    engine::Tween::Jump(transform(), landing, placeJumpPower, 1, placeJumpDuration)
        .SetEase(engine::Ease::OutQuad)
        .SetLink(gameObject())
        .OnComplete([this] { LandMergeJump(); });
    return true;
}

void PlacedItemBase::LandMergeJump() {
    MergeJump jump = std::move(mergeJump_);
    mergeJump_ = {};
    CompleteMerge(jump.target.get(), jump.slot.get(), jump.returnSlot.get(), jump.landing);
}

void PlacedItemBase::CompleteMerge(PlacedItemBase* targetItem, IItemSlot* targetSlot, IItemSlot* returnSlot,
                                   const engine::Vector3& landing) {
    // A target marked for destruction still exists but is already lost, so it counts like a
    // missing one and this item survives if a slot takes it.
    if (targetItem == nullptr || targetItem->IsPendingDestroy()) {
        ReturnAfterLostMergeTarget(returnSlot);
        return;
    }
    // The reservation ends before Upgrade, so the target is free again while it gains its level.
    targetItem->incomingMerge_.Reset();
    if (auto* unit = dynamic_cast<CommonAndHeChengBase*>(targetItem)) unit->Upgrade();
    const engine::Transform* anchor = targetSlot != nullptr ? targetSlot->Anchor() : nullptr;
    SpineEffectPool::PlayCharacterMerge(anchor != nullptr ? anchor->position() : landing);
    if (Faction == GridFaction::Player) PlayEquipmentPopupSound(Faction);
    engine::Object::Destroy(gameObject());
}

void PlacedItemBase::ReturnAfterLostMergeTarget(IItemSlot* returnSlot) {
    if (returnSlot != nullptr && returnSlot->CurrentItem() == nullptr && returnSlot->CanReceive(this)) {
        returnSlot->PutItem(this);
        return;
    }
    if (Faction == GridFaction::Player && playerItemGridParent) {
        for (const auto& ref : playerItemGridParent->Slots()) {
            BagSlot* slot = ref.get();
            if (slot != nullptr && slot->CurrentItem() == nullptr && slot->CanReceive(this)) {
                slot->PutItem(this);
                return;
            }
        }
    }
    engine::Log::Warning(ItemName + " 没有可放回的空位，已移除。", this);
    engine::Object::Destroy(gameObject());
}

// -- jumps and sounds --

void PlacedItemBase::PlayPlaceJump(const engine::Vector3& start, const engine::Vector3& target) {
    engine::Tween::KillTweensOf(transform());
    // PutItem has just snapped the item to its anchor; it is set back to its old place so that the
    // jump is seen from there. The tweens are killed first, or a running one would move it again.
    transform()->SetPosition(start);
    engine::Tween::Jump(transform(), target, placeJumpPower, 1, placeJumpDuration)
        .SetEase(engine::Ease::OutQuad)
        .SetLink(gameObject())
        .OnComplete([self = engine::Ref<PlacedItemBase>(this)] {
            // Exact rest on the parent anchor, also when the anchor moved during the jump and
            // target is out of date.
            if (self) self->transform()->SetLocalPosition(engine::Vector3::zero());
        });
}

void PlacedItemBase::PlayMergeJump(const engine::Vector3& target, std::function<void()> onComplete, bool destroySelf) {
    engine::Tween::KillTweensOf(transform());
    engine::Tween::Jump(transform(), target, placeJumpPower, 1, placeJumpDuration)
        .SetEase(engine::Ease::OutQuad)
        .SetLink(gameObject())
        .OnComplete([self = engine::Ref<PlacedItemBase>(this), onComplete = std::move(onComplete), destroySelf] {
            // The callback runs before the destruction, and self is tested after it, as the
            // callback may itself have got rid of the item.
            if (onComplete) onComplete();
            if (destroySelf && self) engine::Object::Destroy(self->gameObject());
        });
}

void PlacedItemBase::PlayCharacterPlacementSound() const {
    if (Faction != GridFaction::Player || !IsAttackingUnit()) return;
    if (AudioManager* clips = AudioManager::Instance()) PlayClip(clips->CharacterPlacement);
}

void PlacedItemBase::PlayEquipmentPopupSound(GridFaction faction) {
    if (faction != GridFaction::Player) return;
    if (AudioManager* clips = AudioManager::Instance()) PlayClip(clips->EquipmentPopup1);
}

// -- drag plumbing --

void PlacedItemBase::SetDragSortingOrder(bool dragging) {
    for (size_t i = 0; i < spriteRenderers.size() && i < originalSortingOrders.size(); ++i) {
        if (engine::SpriteRenderer* renderer = spriteRenderers[i].get()) {
            // Computed from the recorded order and not from the current one, so repeated calls do
            // not add up: 5 becomes 105 with the default offset, stays 105 on a second call, and
            // returns to 5.
            renderer->SetSortingOrder(originalSortingOrders[i] + (dragging ? dragSortingOrderOffset : 0));
        }
    }
}

engine::Vector3 PlacedItemBase::GetPointerWorldPosition(const engine::PointerEventData& eventData) const {
    const engine::Camera* camera = eventData.pressEventCamera() != nullptr ? eventData.pressEventCamera() : engine::Camera::main();
    const engine::Transform* board = gridMap ? gridMap->transform() : transform();
    return GridMap::ScreenPointOnPlane(camera, eventData.position, *board, transform()->position());
}

void PlacedItemBase::ShowPlacementPreviews() {
    GameManager* manager = GameManager::Instance();
    if (Faction != GridFaction::Player || manager == nullptr) return;
    if (IsCoinProducer() || IsShovel()) {
        manager->ShowAllCanSetPosition(manager->GetPlayerGrassPositions());
    } else if (dynamic_cast<const CommonCharacter*>(this) != nullptr ||
               dynamic_cast<const YingLing*>(this) != nullptr) {
        manager->ShowAllCanSetPosition(manager->GetPlayerBuildablePositions());
    } else {
        // Other kinds show no overlay; the flag stays false, so HidePlacementPreviews leaves the
        // manager's overlays alone.
        return;
    }
    isShowingPlacementPreviews = true;
}

void PlacedItemBase::HidePlacementPreviews() {
    if (!isShowingPlacementPreviews) return;
    if (GameManager* manager = GameManager::Instance()) manager->HideAlllCanSetPosition();
    isShowingPlacementPreviews = false;
}

void PlacedItemBase::ShowDragGuideLine(const engine::Vector3& end) {
    const IItemSlot* source = sourceSlot.get();
    GameManager* manager = GameManager::Instance();
    if (source == nullptr || source->Anchor() == nullptr || manager == nullptr) return;
    manager->ShowDragGuideLinePreview(source->Anchor()->position(), end);
}

void PlacedItemBase::HideDragGuideLine() {
    if (GameManager* manager = GameManager::Instance()) manager->HideDragGuideLinePreview();
}

void PlacedItemBase::OnDisable() {
    HidePlacementPreviews();
    ReleaseDragOwnership();
}

void PlacedItemBase::OnDestroy() {
    HidePlacementPreviews();
    ReleaseDragOwnership();
}

// -- the AI's placement --

bool PlacedItemBase::AIPlaceDirect(GridCell* targetCell) {
    if (targetCell == nullptr) {
        engine::Log::Warning("[AI] AIPlaceDirect: targetCell 为空", this);
        return false;
    }
    if (!CanPlace(targetCell)) {
        const GridCellData& data = targetCell->CellData();
        engine::Log::Warning(engine::Format("[AI] AIPlaceDirect: CanPlace 失败 → 格子({0},{1}) 阵营={2} 类型={3}，棋子阵营={4}",
                                            targetCell->x(), targetCell->y(), GridFactionName(data.Faction),
                                            GridCellTypeName(data.Type), GridFactionName(Faction)),
                             this);
        return false;
    }
    PlacedItemBase* occupant = targetCell->CurrentItem();
    if (IsShovel() && occupant == nullptr) {
        gameObject()->SetActive(true);
        // Any answer but ConsumeSelf counts as a refusal on this path, and the item is turned
        // inactive again.
        if (Place(targetCell) == PlaceResult::ConsumeSelf) {
            engine::Object::Destroy(gameObject());
            return true;
        }
        gameObject()->SetActive(false);
        return false;
    }
    // Activated before the item enters the cell or starts its jump; only a refused merge takes it
    // back.
    gameObject()->SetActive(true);
    if (occupant == nullptr) {
        targetCell->PutItem(this);
        if (engine::Log::InfoEnabled()) {
            engine::Log::Info(
                engine::Format("[AI] AIPlaceDirect: 放置成功 {0} → ({1},{2})", ItemName, targetCell->x(), targetCell->y()),
                this);
        }
        return true;
    }
    // True means the jump has started; the occupant gains its level at the landing, 0.3 s later by
    // default.
    if (TryMergeCharacter(occupant, targetCell)) return true;
    gameObject()->SetActive(false);
    return false;
}

}  // namespace game
