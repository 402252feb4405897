/*
 * Fills in one weapon's fixed data and picks its damage factor by the type of hero that owns it.
 */
#include "game/heroes/OpenHeavenPearl.h"

#include "game/heroes/WeaponRules.h"
#include "game/heroes/YingLing_TaiShangLaoJun.h"

namespace game {

OpenHeavenPearl::OpenHeavenPearl() {
    weaponId = "开天珠";
    weaponName = weaponId;
    weaponDescription = "攻击距离+1，攻击力×2。太上老君装备时攻击力额外×1.25。";
    grade = WeaponGrade::紫色;
    type = WeaponType::投掷;
    attackDamage = 7;
}

float OpenHeavenPearl::GetAttackDamageMultiplier() const {
    if (WeaponRules::OwnerIs<YingLing_TaiShangLaoJun>(Owner())) {
        // With the default values this is 2.0 × 1.25 = 2.5.
        return baseAttackMultiplier * taiShangLaoJunBonusMultiplier;
    }
    return baseAttackMultiplier;
}

}  // namespace game
