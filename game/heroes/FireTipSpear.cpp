/*
 * Counts attacks and opens a window of faster attacks after every few of them. The window is kept
 * as an end time, not a flag: OnAttackStarted sets it, IsRapidFireActive compares it with the game
 * clock, and GetAttackSpeedMultiplier and WeaponUpdate go by that answer. WeaponUpdate closes the
 * window early through EndRapidFire once nobody is in range. The trigger effect is only
 * decoration: it needs a target and a skeleton, while the speed bonus runs without either.
 */
#include "game/heroes/FireTipSpear.h"

#include "game/enemies/Monster.h"
#include "game/heroes/WeaponRules.h"
#include "game/heroes/YingLing.h"
#include "game/heroes/YingLing_NeZha.h"
#include "game/match/GameManager.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace game {

namespace {

constexpr int EFFECT_TRACK = 0;
// Closer than this the direction to the target is noise: the effect keeps its facing.
constexpr float MIN_FACING_DISTANCE = 0.01f;
const std::string TAG = "[火尖枪]";

}  // namespace

FireTipSpear::FireTipSpear() {
    weaponId = "火尖枪";
    weaponName = weaponId;
    weaponDescription = "每攻击5次触发快枪，接下来5秒内攻击速度×2。哪吒装备时快枪持续8秒。";
    grade = WeaponGrade::紫色;
    element = WeaponElement::火;
    type = WeaponType::枪;
    attackDamage = 8;
}

void FireTipSpear::Awake() {
    WeaponBase::Awake();
    WeaponEffectAnimation::FindAndHide(*this, triggerEffect);
}

// At exactly the end time the window is already closed. The idle value -1 lies before any game
// time, so it reads as inactive.
bool FireTipSpear::IsRapidFireActive() const { return engine::Time::time() < rapidFireEndTime_; }

void FireTipSpear::OnAttackStarted() {
    if (IsRapidFireActive()) {
        PlayTriggerEffect();
        return;
    }
    // The count is not reset by a trigger. With 5 attacks to trigger, the fifth opens the window,
    // the next attack after it is counted as 6, and the tenth opens it again.
    ++attackCount_;
    // The test for 0 must stay first, since the remainder by 0 is undefined.
    if (attacksToTrigger == 0 || attackCount_ % attacksToTrigger != 0) return;
    const float duration = WeaponRules::OwnerIs<YingLing_NeZha>(Owner()) ? neZhaRapidFireDuration : rapidFireDuration;
    // A trigger at 20 s ends at 25 s, or at 28 s with the longer duration.
    rapidFireEndTime_ = engine::Time::time() + duration;
    PlayTriggerEffect();
    if (engine::Log::InfoEnabled()) {
        engine::Log::Info(engine::Format("[火尖枪] 快枪触发，持续 {0:0.#} 秒。", duration), this);
    }
}

float FireTipSpear::GetAttackSpeedMultiplier() const {
    return IsRapidFireActive() ? rapidFireAttackSpeedMultiplier : 1.0f;
}

void FireTipSpear::WeaponUpdate() {
    // Without a match the search finds nobody for an owner that is not a YingLing, and that would
    // wrongly read as an empty range, so the window is left alone.
    if (!IsRapidFireActive() || GameManager::Instance() == nullptr) return;
    if (!HasEnemyInAttackRange()) EndRapidFire();
}

void FireTipSpear::SetTriggerEffectVisible(bool visible) {
    if (engine::SkeletonAnimation* effect = triggerEffect.get()) WeaponEffectAnimation::SetShown(*this, *effect, visible);
}

void FireTipSpear::PlayTriggerEffect() {
    engine::SkeletonAnimation* effect = triggerEffect.get();
    if (effect == nullptr) return;
    const Monster* target = FindFrontMostEnemyInAttackRange();
    if (target == nullptr) return;
    // Turned before it plays, so the effect does not begin in its old direction.
    FaceTriggerEffectTowardEnemy(*target);
    effectAnimation_.Play(*this, effect, triggerAnimationName, TAG);
}

Monster* FireTipSpear::FindFrontMostEnemyInAttackRange() const {
    CommonAndHeChengBase* owner = Owner();
    const GameManager* manager = GameManager::Instance();
    if (owner == nullptr || manager == nullptr) return nullptr;
    // A hero has its own order of targets, and the effect follows it; other owners have none here,
    // so distance decides.
    if (auto* hero = dynamic_cast<YingLing*>(owner)) return hero->FindFrontMostEnemyInAttackRange();
    return WeaponRules::NearestWaveMonster(owner->transform()->position(), std::max(0.0f, owner->GetAttackRadius()),
                                           owner->Faction);
}

// Asked every frame of rapid fire: the same answer as FindFrontMostEnemyInAttackRange without
// building the hero's ordered list.
bool FireTipSpear::HasEnemyInAttackRange() const {
    CommonAndHeChengBase* owner = Owner();
    if (owner == nullptr) return false;
    if (auto* hero = dynamic_cast<YingLing*>(owner)) return hero->HasFrontMostEnemyInAttackRange();
    return FindFrontMostEnemyInAttackRange() != nullptr;
}

void FireTipSpear::FaceTriggerEffectTowardEnemy(const Monster& target) {
    engine::SkeletonAnimation* effect = triggerEffect.get();
    const CommonAndHeChengBase* owner = Owner();
    if (effect == nullptr || owner == nullptr) return;
    const engine::Vector3 offset = target.transform()->position() - owner->transform()->position();
    if (offset.x * offset.x + offset.y * offset.y <= MIN_FACING_DISTANCE * MIN_FACING_DISTANCE) return;
    // A target straight to the right gives 0 degrees, one straight above gives 90.
    effect->transform()->SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, engine::Mathf::Atan2Deg(offset.y, offset.x)));
}

void FireTipSpear::EndRapidFire() {
    // Done before the early return below, so the attack speed drops back to normal even when there
    // is no effect to hide.
    rapidFireEndTime_ = -1.0f;
    effectAnimation_.Forget();
    engine::SkeletonAnimation* effect = triggerEffect.get();
    if (effect == nullptr) return;
    if (engine::AnimationState* state = effect->animationState()) state->ClearTrack(EFFECT_TRACK);
    WeaponEffectAnimation::SetShown(*this, *effect, false);
}

}  // namespace game
