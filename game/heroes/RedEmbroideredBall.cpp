/*
 * Counts attacks and raises a stored speed factor at every full period; the factor does not fall
 * again until OnInit resets it.
 */
#include "game/heroes/RedEmbroideredBall.h"

#include "game/heroes/WeaponRules.h"

#include <algorithm>

namespace game {

RedEmbroideredBall::RedEmbroideredBall() {
    weaponId = "红绣球";
    weaponName = weaponId;
    weaponDescription = "每攻击5次时，下一次攻速＋25%，上限250%。专属：女娲与红绣球会触发共鸣效果。女娲装备时改为4次触发一次。";
    grade = WeaponGrade::金色;
    type = WeaponType::投掷;
    attackDamage = 11;
    attackSpeed = 0.0f;
    attackRadius = 0.0f;
}

void RedEmbroideredBall::OnInit() {
    attackCount_ = 0;
    currentAttackSpeedMultiplier_ = 1.0f;
}

bool RedEmbroideredBall::IsNuWaOwner() const { return WeaponRules::OwnerIdIs(Owner(), "女娲"); }

void RedEmbroideredBall::OnAttackStarted() {
    ++attackCount_;
    // The owner is checked at each attack, so a new owner changes the period while the count runs
    // on.
    const int period = std::max(1, IsNuWaOwner() ? nuWaAttacksPerIncrease : attacksPerIncrease);
    if (attackCount_ % period != 0) return;
    // From 1.0 in steps of 0.25, the sixth step reaches 2.5: attack 30, or 24 on 女娲.
    currentAttackSpeedMultiplier_ = std::min(std::max(1.0f, maxAttackSpeedMultiplier),
                                             currentAttackSpeedMultiplier_ + std::max(0.0f, attackSpeedBonusPerTrigger));
}

}  // namespace game
