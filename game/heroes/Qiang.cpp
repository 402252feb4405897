/*
 * Plays an attack as a tween sequence that carries the spear out to the target and back, dealing
 * damage from the outward leg's update callback. AttackOnce picks the target and remembers its
 * cell, ThrustAt turns the spear and starts the sequence, and CheckThrustHits compares the wave's
 * monsters with that cell as the spear advances. The remembered cell, the outward flag and the hit
 * list belong to one thrust at a time, so AttackOnce does nothing while a sequence runs. A stun or
 * leaving the slot goes through CancelThrust, which clears that state and puts the spear back.
 */
#include "game/heroes/Qiang.h"

#include "game/enemies/Monster.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// A target closer than this (squared) leaves the spear's heading alone.
constexpr float MIN_AIM_DISTANCE_SQR = 0.0001f;

}  // namespace

void Qiang::Awake() {
    CommonCharacter::Awake();
    thrustCandidates_.reserve(Monster::LIST_RESERVE);
    hitMonstersThisThrust_.reserve(Monster::LIST_RESERVE);
    if (!attackPoint) attackPoint = transform();
    if (engine::Transform* spear = weaponTransform.get()) {
        // The home pose is local, so it still fits after the unit has moved, and it must be taken
        // before a thrust shifts the spear.
        weaponHomeLocalPosition_ = spear->localPosition();
        weaponHomeLocalRotation_ = spear->localRotation();
        hasWeaponHomePose_ = true;
    }
}

// An unset, killed or completed sequence counts as not running, so a cancelled thrust does not
// hold up the next attack.
bool Qiang::IsThrustRunning() const {
    return thrustSequence_ && thrustSequence_.IsActive() && !thrustSequence_.IsComplete();
}

void Qiang::AttackOnce() {
    if (IsThrustRunning()) return;
    Monster* target = FindNearestMonster();
    if (target == nullptr) return;
    // The cell is fixed here for the whole thrust: if the target walks on, the hits still fall on
    // the cell it stood on.
    attackTargetCell_ = target->CurrentGridCell();
    if (!attackTargetCell_) return;
    hitMonstersThisThrust_.clear();
    if (engine::Log::InfoEnabled()) {
        engine::Log::Info("枪 " + name() + " 向最近的敌人 " + target->name() + " 出枪", this);
    }
    ThrustAt(target->transform()->position());
}

void Qiang::ThrustAt(const engine::Vector3& targetPosition) {
    PlaySpineAttackAnimation();
    thrustSequence_.Kill();
    thrustSequence_.Reset();
    if (!attackPoint) attackPoint = transform();
    engine::Transform* spear = weaponTransform.get();
    if (spear == nullptr) {
        engine::Log::Error("枪 " + name() + " 没有配置 Weapon Transform。", this);
        return;
    }
    // This world position is where the return leg ends. The tweens restore position only; the
    // rotation comes back when thrustEnded_ restores the home pose.
    const engine::Vector3 start = spear->position();
    const engine::Vector3 offset = targetPosition - start;
    if (offset.SqrMagnitude() > MIN_AIM_DISTANCE_SQR) {
        // The angle is counted from +x, the way the spear points: an offset of (1, 1) gives 45
        // degrees.
        const float heading = std::atan2(offset.y, offset.x) * engine::Mathf::Rad2Deg;
        spear->SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, heading));
    }

    // thrustEnded_ is assigned last, so once it is set the other three callbacks exist too.
    if (!thrustEnded_) {
        // The sequence ends with the spear (linked, and killed when the spear is destroyed), so the
        // callbacks hold the spear itself: small enough to be kept without a heap block.
        thrustOutStarted_ = engine::Tween::Shared([this] { isThrustingOut_ = true; });
        thrustOutStepped_ = engine::Tween::Shared([this] { CheckThrustHits(); });
        thrustOutEnded_ = engine::Tween::Shared([this] { isThrustingOut_ = false; });
        thrustEnded_ = engine::Tween::Shared([this] { RestoreWeaponHomePose(); });
    }
    engine::Tween out = engine::Tween::Move(spear, targetPosition, thrustOutDuration)
                            .SetEase(engine::Ease::OutQuad)
                            .OnStart(thrustOutStarted_)
                            .OnUpdate(thrustOutStepped_)
                            .OnComplete(thrustOutEnded_);
    engine::Tween back = engine::Tween::Move(spear, start, thrustBackDuration).SetEase(engine::Ease::InQuad);
    thrustSequence_ = engine::Sequence::Create();
    thrustSequence_.Append(out).Append(back).SetLink(gameObject()).OnComplete(thrustEnded_);
}

void Qiang::CheckThrustHits() {
    if (!isThrustingOut_ || !weaponTransform || IsAttackStunned()) return;
    const GameManager* manager = GameManager::Instance();
    const GridCell* targetCell = attackTargetCell_.get();
    if (manager == nullptr || targetCell == nullptr) return;
    // A snapshot: the monsters this thrust kills leave the live list while it is walked. The
    // spear's own list serves unless a hit leads back here while it is walked.
    MonsterList nested;
    MonsterList& live = checkingHits_ ? nested : thrustCandidates_;
    live.assign(manager->currentWaveMonsters.begin(), manager->currentWaveMonsters.end());
    const bool outermost = !checkingHits_;
    checkingHits_ = true;
    for (const engine::Ref<Monster>& entry : live) {
        Monster* monster = entry.get();
        // Looked up afresh for each entry, since damage dealt earlier in this walk may have
        // removed a monster or taken it off its cell.
        if (monster == nullptr || monster->CurrentGridCell() == nullptr) continue;
        const bool alreadyHit = std::any_of(hitMonstersThisThrust_.begin(), hitMonstersThisThrust_.end(),
                                            [monster](const engine::Ref<Monster>& hit) { return hit.get() == monster; });
        if (alreadyHit || monster->Faction != Faction || monster->CurrentGridCell() != targetCell) continue;
        // Recorded before the damage, so a check started from within TakeDamage finds the monster
        // here and does not hit it again.
        hitMonstersThisThrust_.emplace_back(monster);
        const int damage = CurrentAttackDamage();
        monster->TakeDamage(damage);
        if (engine::Log::InfoEnabled()) {
            engine::Log::Info(
                "枪 " + name() + " 刺中 " + monster->name() + "，" + engine::Format("造成 {0} 点伤害", damage), this);
        }
    }
    // A nested call leaves the flag and the shared list alone, because the outer call is still
    // walking that list.
    if (outermost) {
        checkingHits_ = false;
        live.clear();   // holds no monster past the step
    }
}

void Qiang::OnDestroy() {
    // The callbacks capture this, so the sequence has to end before the component does.
    thrustSequence_.Kill();
    thrustSequence_.Reset();
    CommonCharacter::OnDestroy();
}

// A thrust cut short does not reach its completion callbacks, so the flag and the pose are reset
// by hand here.
void Qiang::CancelThrust() {
    thrustSequence_.Kill();
    thrustSequence_.Reset();
    isThrustingOut_ = false;
    attackTargetCell_.Reset();
    hitMonstersThisThrust_.clear();
    RestoreWeaponHomePose();
}

void Qiang::RestoreWeaponHomePose() {
    engine::Transform* spear = weaponTransform.get();
    if (spear == nullptr || !hasWeaponHomePose_) return;
    spear->SetLocalPosition(weaponHomeLocalPosition_);
    spear->SetLocalRotation(weaponHomeLocalRotation_);
}

void Qiang::OnAttackStunned() {
    CancelThrust();
    CommonCharacter::OnAttackStunned();
}

void Qiang::OnLeftSlot(IItemSlot* slot) { CancelThrust(); }

}  // namespace game
