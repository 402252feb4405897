/*
 * Rolls once as an attack starts and keeps the outcome in a flag, which the multiplier query turns
 * into a factor: a lucky roll makes 5 damage count as 10.
 */
#include "game/heroes/JadeRabbitShuttle.h"

#include "game/heroes/WeaponRules.h"

#include <algorithm>

namespace game {

JadeRabbitShuttle::JadeRabbitShuttle() {
    weaponId = "玉兔银梭";
    weaponName = weaponId;
    weaponDescription = "攻击距离＋0.5，每次攻击时，有15%概率伤害翻倍。";
    grade = WeaponGrade::绿色;
    type = WeaponType::投掷;
    attackDamage = 5;
    attackSpeed = 0.0f;
    attackRadius = 0.5f;
}

void JadeRabbitShuttle::OnAttackStarted() { isDoubleDamageAttack_ = WeaponRules::RollClamped(doubleDamageChance); }

float JadeRabbitShuttle::GetAttackDamageMultiplier() const {
    // A negative multiplier counts as 0.
    return isDoubleDamageAttack_ ? std::max(0.0f, doubleDamageMultiplier) : 1.0f;
}

}  // namespace game
