/*
 * Counts attacks, flags each one that completes a group of attacksPerBurnTrigger, and turns
 * flagged hits into a burn component on the monster struck. The damage is worked out at the hit,
 * so it follows the owner's level at that moment.
 */
#include "game/heroes/ThreePointedDoubleEdgedBlade.h"

#include "game/enemies/Monster.h"
#include "game/heroes/ThreePointedDoubleEdgedBladeBurn.h"
#include "game/heroes/WeaponRules.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace game {

ThreePointedDoubleEdgedBlade::ThreePointedDoubleEdgedBlade() {
    weaponId = "三尖两刃刀";
    weaponName = weaponId;
    weaponDescription = "挥动三尖两刃刀，召唤出火焰。专属：杨戬使用三尖两刃刀时效果叠加。";
    grade = WeaponGrade::白色;
    element = WeaponElement::火;
    type = WeaponType::枪;
    attackDamage = 1;
    attackSpeed = 0.0f;
    attackRadius = 0.0f;
}

void ThreePointedDoubleEdgedBlade::OnInit() {
    attackCount_ = 0;
    applyBurnOnCurrentAttack_ = false;
}

void ThreePointedDoubleEdgedBlade::OnAttackStarted() {
    ++attackCount_;
    // With a trigger of 3, attacks 3, 6 and 9 set the flag and the others clear it. The floor of 1
    // prevents a remainder by zero and makes every attack burn.
    applyBurnOnCurrentAttack_ = attackCount_ % std::max(1, attacksPerBurnTrigger) == 0;
}

float ThreePointedDoubleEdgedBlade::BurnDamagePerTick() const {
    const CommonAndHeChengBase* owner = Owner();
    const float levelFactor = owner != nullptr ? static_cast<float>(std::max(1, owner->level)) : 1.0f;
    const float perLevel = WeaponRules::OwnerIdIs(owner, "杨戬") ? yangJianBurnDamagePerLevel : normalBurnDamagePerLevel;
    // At level 4 this gives 4 * 1.3 = 5.2, or 4 * 1.5 = 6 for "杨戬"; without an owner the level
    // counts as 1.
    return std::max(1.0f, levelFactor * perLevel);
}

void ThreePointedDoubleEdgedBlade::OnHitMonster(Monster* monster, bool attackHitEffectState) {
    if (monster == nullptr || !attackHitEffectState) return;
    // An existing component is reused, so repeated hits restart one burn instead of stacking
    // several.
    auto* burn = monster->GetComponent<ThreePointedDoubleEdgedBladeBurn>();
    if (burn == nullptr) burn = monster->gameObject()->AddComponent<ThreePointedDoubleEdgedBladeBurn>();
    burn->Apply(BurnDamagePerTick(), burnDuration, burnTickInterval, burnEffectPrefab);
}

}  // namespace game
