/*
 * Turns removed units into coin by two routes: the player's drop on a unit in the bag, and the
 * manager's OnCharacterRemovedByRefresh event, which pays without regard to the cooldown. Both
 * meet in PayRecycleReward, which pays first and then plays the storage box for the player. The
 * box is decoration: where it cannot play, the coin popup appears at once instead of after the
 * animation. The event subscription lasts from OnInitialized until OnDestroy or the destructor.
 */
#include "game/props/ActiveItem_LaJiTong.h"

#include "game/ai/GameAIController.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/match/GameManager.h"
#include "game/match/IItemSlot.h"
#include "game/props/PropEffects.h"
#include "game/props/PropTargeting.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <memory>

namespace game {

namespace {

// A unit sold from the bag pays this, whatever its level.
constexpr int BAG_RECYCLE_COIN = 1;

// Shows the popup for the coin already paid, once the box has played.
void ShowCoinPopup(const engine::Vector3& position, int amount) {
    if (GameManager* manager = GameManager::Instance()) manager->ShowCoinPopup(position, amount);
}

}  // namespace

// A copy that goes without its teardown must not stay on the manager's list.
ActiveItem_LaJiTong::~ActiveItem_LaJiTong() { Unsubscribe(); }

void ActiveItem_LaJiTong::Read(const nlohmann::json& j) {
    ActiveItemBase::Read(j);
    engine::json::Read(j, "storageBoxEffectTemplate", storageBoxEffectTemplate);
    engine::json::Read(j, "recycleAnimationName", recycleAnimationName);
    engine::json::Read(j, "coinPerLevel", coinPerLevel);
}

void ActiveItem_LaJiTong::OnInitialized() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    manager->OnCharacterRemovedByRefresh.Add(this, &ActiveItem_LaJiTong::OnCharacterRemovedByRefresh);
    // Remembered so that Unsubscribe takes the handler off the manager it was added to, whatever
    // Instance() returns by then.
    subscribedManager_ = manager;
}

void ActiveItem_LaJiTong::OnDestroy() { Unsubscribe(); }

// May run twice, from OnDestroy and again from the destructor. The first call resets
// subscribedManager_, so the second finds nothing to remove.
void ActiveItem_LaJiTong::Unsubscribe() {
    if (GameManager* manager = subscribedManager_.get()) {
        manager->OnCharacterRemovedByRefresh.Remove(this, &ActiveItem_LaJiTong::OnCharacterRemovedByRefresh);
    }
    subscribedManager_.Reset();
}

bool ActiveItem_LaJiTong::TryGetDragTargetCharacter(engine::Vector2 screenPosition, CommonAndHeChengBase*& unit) {
    unit = PropTargeting::FindInBag(screenPosition, uiRaycastResults).unit;
    return unit != nullptr && unit->Faction == GridFaction::Player;
}

void ActiveItem_LaJiTong::OnItemDragEnd(engine::Vector2 screenPosition) {
    if (OwnerFaction() != GridFaction::Player || IsCoolingDown()) return;
    const PropTargeting::FoundUnit found = PropTargeting::FindInBag(screenPosition, uiRaycastResults);
    if (found.unit == nullptr || found.slot == nullptr || found.unit->Faction != GridFaction::Player) return;
    // Read while the unit still lies in its slot, because the box and the popup appear there.
    const engine::Vector3 position = found.unit->transform()->position();
    PlacedItemBase* taken = found.slot->TakeItem();
    // The slot may hand out something other than the unit found under the pointer, and only that
    // unit may be paid for and destroyed.
    if (taken != found.unit) {
        // Not the unit it found: the slot gets its item back and nothing is sold.
        if (taken != nullptr) found.slot->PutItem(taken);
        return;
    }
    // Paying comes before Destroy because PlayStorageBox takes the box's name and draw order from
    // the unit's game object.
    PayRecycleReward(GridFaction::Player, BAG_RECYCLE_COIN, found.unit, position);
    engine::Object::Destroy(found.unit->gameObject());
    StartCooldown();
}

void ActiveItem_LaJiTong::OnCharacterRemovedByRefresh(CommonAndHeChengBase* unit, GridFaction side,
                                                      engine::Vector3 position) {
    // A copy answers only for its owner's side. A unit whose own Faction disagrees with the
    // reported side is ignored as well.
    if (unit == nullptr || side != OwnerFaction() || unit->Faction != side) return;
    // With coinPerLevel at 2, a unit of level 3 pays 6. A level of 0 or less counts as 1 and pays
    // 2.
    PayRecycleReward(side, coinPerLevel * std::max(1, unit->level), unit, position);
}

void ActiveItem_LaJiTong::PayRecycleReward(GridFaction side, int amount, const CommonAndHeChengBase* unit,
                                           const engine::Vector3& position) const {
    GameManager* manager = GameManager::Instance();
    if (side == GridFaction::Enemy) {
        // The AI's coin goes to its controller, with no box and no popup. Without a manager or a
        // controller the reward is dropped.
        if (GameAIController* ai = manager != nullptr ? manager->gameAIController.get() : nullptr) ai->AddAICoin(amount);
        return;
    }
    // The coin is credited before the effect starts, so the payment does not depend on the
    // template or its animation.
    if (manager != nullptr) manager->AddCoin(amount);
    PlayStorageBox(unit, position, amount);
}

void ActiveItem_LaJiTong::PlayStorageBox(const CommonAndHeChengBase* unit, const engine::Vector3& position,
                                         int amount) const {
    // Without a template there is no box to wait for, so the popup comes now. The same holds for
    // each failure below, which also destroys a box already made.
    if (unit == nullptr || storageBoxEffectTemplate.empty()) {
        ShowCoinPopup(position, amount);
        return;
    }
    engine::GameObject* box = engine::Templates::Instantiate(storageBoxEffectTemplate, position, engine::Quaternion::identity());
    if (box == nullptr) {
        engine::Log::Warning("存储箱预制体不存在：" + storageBoxEffectTemplate);
        ShowCoinPopup(position, amount);
        return;
    }
    box->SetName("存储箱回收_" + unit->gameObject()->name());
    box->SetActive(true);
    auto* skeleton = box->GetComponentInChildren<engine::SkeletonAnimation>(true);
    if (skeleton == nullptr) {
        engine::Log::Warning("存储箱预制体上没有骨骼动画组件。");
        engine::Object::Destroy(box);
        ShowCoinPopup(position, amount);
        return;
    }
    // Object and component are switched on and initialised before the tests below, which ask the
    // skeleton whether it is valid and knows the animation.
    skeleton->gameObject()->SetActive(true);
    skeleton->SetEnabled(true);
    skeleton->Initialize(false);
    if (!skeleton->valid() || !skeleton->HasAnimation(recycleAnimationName)) {
        engine::Log::Warning("存储箱动画中找不到动画：" + recycleAnimationName);
        engine::Object::Destroy(box);
        ShowCoinPopup(position, amount);
        return;
    }
    // Drops whatever the template was already playing, so that the recycle animation has the
    // skeleton to itself.
    skeleton->animationState()->ClearTracks();
    const engine::TrackEntryPtr entry = skeleton->animationState()->SetAnimation(0, recycleAnimationName, false);
    if (entry == nullptr) {
        ShowCoinPopup(position, amount);
    } else {
        // The handler runs after this method has returned, so it holds position and amount by
        // copy. The shared flag lets the popup appear once, even if Complete is raised again or
        // the handler is copied.
        auto shown = std::make_shared<bool>(false);
        entry->Complete.Add([shown, position, amount](engine::TrackEntry*) {
            if (*shown) return;
            *shown = true;
            ShowCoinPopup(position, amount);
        });
    }
    PropEffects::SortAbove(*skeleton, unit->gameObject());
    // The delay leaves the animation time to play. When no track entry was made, a duration of 0
    // goes into EffectLifetime and the box is still removed.
    engine::Object::Destroy(box, PropEffects::EffectLifetime(entry != nullptr ? entry->animationDuration() : 0.0f));
}

}  // namespace game
