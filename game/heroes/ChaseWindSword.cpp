/*
 * Keeps kill stacks as bare expiry times and counts the live ones when asked, so no per-frame
 * update is needed. OnKillMonster writes the times and GetAttackSpeedMultiplier turns their number
 * into a factor; both prune through RefreshStacks first. Apart from that, an attack's start finds
 * a target, turns the effect toward it and plays it, using the scale that Awake recorded.
 */
#include "game/heroes/ChaseWindSword.h"

#include "game/enemies/Monster.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/match/GameManager.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace game {

namespace {

const std::string TAG = "[追风剑]";

}  // namespace

ChaseWindSword::ChaseWindSword() {
    weaponId = "追风剑";
    weaponName = weaponId;
    // The numbers in this text are written out, not read from the bonus fields, so a change there
    // needs one here.
    weaponDescription = "每击杀一个敌人，攻击速度+50%，持续3秒，最多叠加2层。";
    grade = WeaponGrade::金色;
    element = WeaponElement::风;
    type = WeaponType::剑;
    attackDamage = 10;
}

void ChaseWindSword::Awake() {
    WeaponBase::Awake();
    if (!attackEffect) attackEffect = GetComponentInChildren<engine::SkeletonAnimation>(true);
    // Recorded before any mirroring touches the scale; without an effect it stays at one.
    if (const engine::SkeletonAnimation* effect = attackEffect.get()) attackEffectBaseScale_ = effect->transform()->localScale();
    WeaponEffectAnimation::FindAndHide(*this, attackEffect);
}

void ChaseWindSword::RefreshStacks() const {
    const float now = engine::Time::time();
    int kept = 0;
    for (int i = 0; i < activeStackCount_; ++i) {
        // Packs in place: kept never passes i, so no unread time is overwritten. At time 6, {5, 7}
        // becomes 7 in slot 0 with a count of 1. A stack expiring exactly now is dropped.
        if (stackExpireTimes_[static_cast<size_t>(i)] > now) stackExpireTimes_[static_cast<size_t>(kept++)] = stackExpireTimes_[static_cast<size_t>(i)];
    }
    activeStackCount_ = kept;
}

void ChaseWindSword::OnKillMonster(Monster*) {
    // Pruning first lets expired stacks free their slots before the capacity test.
    RefreshStacks();
    const int capacity = maxStacks >= 1 ? std::min(maxStacks, StackSlots) : 1;
    const float expiry = engine::Time::time() + bonusDuration;
    if (activeStackCount_ < capacity) {
        stackExpireTimes_[static_cast<size_t>(activeStackCount_++)] = expiry;
        return;
    }
    // Slots are not in order of age, hence the search. Kills at 0, 1 and 2 s with a 3 s bonus give
    // {3, 4}, then {5, 4}.
    size_t first = 0;
    for (size_t i = 1; i < static_cast<size_t>(activeStackCount_); ++i) {
        if (stackExpireTimes_[i] < stackExpireTimes_[first]) first = i;
    }
    stackExpireTimes_[first] = expiry;
}

float ChaseWindSword::GetAttackSpeedMultiplier() const {
    RefreshStacks();
    // Stacks add rather than multiply: with 0.5 per kill the factor is 1, 1.5 or 2.
    return 1.0f + attackSpeedBonusPerKill * static_cast<float>(activeStackCount_);
}

void ChaseWindSword::PlayAttackEffect() {
    engine::SkeletonAnimation* effect = attackEffect.get();
    if (effect == nullptr) return;
    const Monster* target = FindNearestEnemyInAttackRange();
    if (target == nullptr) return;
    FaceAttackEffectTowardEnemy(*target);
    effectAnimation_.Play(*this, effect, attackAnimationName, TAG);
}

Monster* ChaseWindSword::FindNearestEnemyInAttackRange() const {
    const CommonAndHeChengBase* owner = Owner();
    const GameManager* manager = GameManager::Instance();
    if (owner == nullptr || manager == nullptr) return nullptr;
    const float radius = owner->GetAttackRadius();
    const engine::Vector3 origin = owner->transform()->position();
    Monster* nearest = nullptr;
    float nearestSqr = 0.0f;
    for (const engine::Ref<Monster>& entry : manager->currentWaveMonsters) {
        Monster* monster = entry.get();
        if (monster == nullptr || monster->Faction != owner->Faction) continue;
        // Measures the monster's own position, while the owner's in-range list measures cell
        // anchors, so the two can disagree near the edge. Exactly at the radius still counts.
        const float sqr = (monster->transform()->position() - origin).SqrMagnitude();
        if (sqr > radius * radius || (nearest != nullptr && sqr >= nearestSqr)) continue;
        nearest = monster;
        nearestSqr = sqr;
    }
    return nearest;
}

void ChaseWindSword::FaceAttackEffectTowardEnemy(const Monster& target) {
    engine::SkeletonAnimation* effect = attackEffect.get();
    const CommonAndHeChengBase* owner = Owner();
    if (effect == nullptr || owner == nullptr) return;
    const engine::Vector3 offset = target.transform()->position() - owner->transform()->position();
    // The recorded scale is passed each time, so a scale mirrored earlier is not taken as the
    // base.
    WeaponEffectAnimation::FaceMirrored(*effect, attackEffectBaseScale_, offset);
}

}  // namespace game
