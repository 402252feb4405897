/*
 * Counts attacks as they start and derives the speed factor from the boosts still pending.
 */
#include "game/heroes/QingFengSword.h"

#include <algorithm>

namespace game {

QingFengSword::QingFengSword() {
    weaponId = "青锋剑";
    weaponName = weaponId;
    weaponDescription = "每3次攻击，触发2次攻速*2";
    grade = WeaponGrade::绿色;
    type = WeaponType::剑;
    attackDamage = 2;
    attackSpeed = 0.0f;
    attackRadius = 0.0f;
}

void QingFengSword::OnInit() {
    normalAttackCount_ = 0;
    pendingBoostedAttacks_ = 0;
}

// With 3 and 2, the third attack arms two boosts, the fourth and fifth spend them uncounted, and
// the sixth counts as the first of a new round.
void QingFengSword::OnAttackStarted() {
    if (pendingBoostedAttacks_ > 0) {
        --pendingBoostedAttacks_;
        return;
    }
    ++normalAttackCount_;
    if (normalAttackCount_ >= std::max(1, attacksToTrigger)) {
        normalAttackCount_ = 0;
        pendingBoostedAttacks_ = std::max(1, boostedAttackCount);
    }
}

float QingFengSword::GetAttackSpeedMultiplier() const {
    return pendingBoostedAttacks_ > 0 ? std::max(1.0f, boostedAttackSpeedMultiplier) : 1.0f;
}

}  // namespace game
