/*
 * Turns every few attacks into one that sets monsters on fire. OnAttackStarted counts, decides the
 * flag isFlameAttack_ and plays the effect; the hits that come later only read the flag or the
 * state handed to them. The burning itself is left to a FlameHalberdBurn on the monster, so it
 * goes on without this weapon.
 */
#include "game/heroes/FlameHalberd.h"

#include "game/enemies/Monster.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/FlameHalberdBurn.h"
#include "game/heroes/WeaponRules.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace game {

namespace {

const std::string TAG = "[烈焰戟]";

}  // namespace

FlameHalberd::FlameHalberd() {
    weaponId = "烈焰戟";
    weaponName = weaponId;
    weaponDescription = "每攻击10次释放火焰，火焰攻击敌人时附着3秒，持续造成当前英雄等级攻击力的伤害。";
    grade = WeaponGrade::蓝色;
    element = WeaponElement::火;
    type = WeaponType::枪;
    attackDamage = 4;
}

void FlameHalberd::Awake() {
    WeaponBase::Awake();
    if (!flameEffect) flameEffect = GetComponentInChildren<engine::SkeletonAnimation>(true);
    // Read before the first attack, since facing a target may mirror the effect and the unmirrored
    // scale is needed each time.
    if (const engine::SkeletonAnimation* effect = flameEffect.get()) flameEffectBaseScale_ = effect->transform()->localScale();
    WeaponEffectAnimation::FindAndHide(*this, flameEffect);
}

void FlameHalberd::OnAttackStarted() {
    ++attackCount_;
    // Written at each attack, so the next one clears it: with 10 attacks per flame, attack 10 sets
    // it and attack 11 takes it back.
    isFlameAttack_ = attacksPerFlame != 0 && attackCount_ % attacksPerFlame == 0;
    if (isFlameAttack_) PlayFlameEffect();
}

void FlameHalberd::PlayFlameEffect() {
    engine::SkeletonAnimation* effect = flameEffect.get();
    if (effect == nullptr) return;
    FaceEffectTowardNearestEnemy();
    effectAnimation_.Play(*this, effect, flameEffectAnimationName, TAG);
}

void FlameHalberd::FaceEffectTowardNearestEnemy() {
    const CommonAndHeChengBase* owner = Owner();
    engine::SkeletonAnimation* effect = flameEffect.get();
    if (owner == nullptr || effect == nullptr) return;
    const engine::Vector3 origin = owner->transform()->position();
    const Monster* nearest = WeaponRules::NearestWaveMonster(origin, owner->GetAttackRadius(), owner->Faction);
    if (nearest == nullptr) return;
    WeaponEffectAnimation::FaceMirrored(*effect, flameEffectBaseScale_, nearest->transform()->position() - origin);
}

void FlameHalberd::OnHitMonster(Monster* monster, bool attackHitEffectState) {
    // The state passed in decides, not the current flag: a spear launched on attack 10 still burns
    // if it lands after attack 11 has begun.
    if (!attackHitEffectState || monster == nullptr) return;
    const CommonAndHeChengBase* owner = Owner();
    const float damagePerTick =
        owner != nullptr ? std::max(1.0f, owner->GetCurrentLevelBaseAttackDamage()) : static_cast<float>(attackDamage);
    // One burn component per monster is reused, so repeated hits restart the burn and do not
    // stack.
    FlameHalberdBurn* burn = monster->GetComponent<FlameHalberdBurn>();
    if (burn == nullptr) burn = monster->gameObject()->AddComponent<FlameHalberdBurn>();
    burn->Apply(damagePerTick, burnDuration, burnTickInterval);
}

}  // namespace game
