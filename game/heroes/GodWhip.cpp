/*
 * Rolls at each attack whether its hits deal extra damage. OnAttackStarted stores the result in
 * isEmpoweredAttack_, and OnHitMonster adds a second, separate TakeDamage for each hit while it
 * holds.
 */
#include "game/heroes/GodWhip.h"

#include "game/enemies/Monster.h"
#include "game/heroes/WeaponRules.h"
#include "game/heroes/YingLing_JiangZiYa.h"

#include "engine/anim/SkeletonAnimation.h"

#include <algorithm>

namespace game {

namespace {

const std::string TAG = "[打神鞭]";

}  // namespace

GodWhip::GodWhip() {
    weaponId = "打神鞭";
    weaponName = weaponId;
    weaponDescription = "每次攻击有20%概率挥出打神鞭，造成额外20%伤害并击退、眩晕1秒。姜子牙装备时概率提升为40%。";
    grade = WeaponGrade::金色;
    type = WeaponType::鞭;
    attackDamage = 9;
}

void GodWhip::Awake() {
    WeaponBase::Awake();
    WeaponEffectAnimation::FindAndHide(*this, triggerEffect);
}

void GodWhip::OnAttackStarted() {
    const float chance = WeaponRules::OwnerIs<YingLing_JiangZiYa>(Owner()) ? jiangZiYaTriggerChance : triggerChance;
    // A failed roll also matters: it clears the flag left by the attack before.
    isEmpoweredAttack_ = WeaponRules::Roll(chance);
    if (isEmpoweredAttack_) PlayTriggerEffect();
}

void GodWhip::PlayTriggerEffect() { effectAnimation_.Play(*this, triggerEffect.get(), triggerAnimationName, TAG); }

// The product is rounded in single precision: 12.5 × 0.2 is exactly 2.5 there and goes to 2.
int GodWhip::BonusDamage() const {
    const CommonAndHeChengBase* owner = Owner();
    // Without an owner the weapon's own damage is the base: 9 × 0.2 is 1.8 and becomes 2.
    const float base = owner != nullptr ? owner->GetAttackDamage() : static_cast<float>(attackDamage);
    const float bonus = base * bonusDamagePercent;
    // A base of 2 gives 0.4, which rounds to 0 and is lifted to 1.
    return std::max(1, engine::Mathf::RoundToInt(bonus));
}

void GodWhip::OnHitMonster(Monster* monster) {
    if (!isEmpoweredAttack_ || monster == nullptr) return;
    monster->TakeDamage(BonusDamage(), Owner());
}

}  // namespace game
