/*
 * Fills in one weapon's fixed values at construction; the radius of 0.5 is the extra range its
 * description promises.
 */
#include "game/heroes/FengYinHalberd.h"

namespace game {

FengYinHalberd::FengYinHalberd() {
    weaponId = "风吟戟";
    weaponName = weaponId;
    weaponDescription = "攻击距离＋0.5";
    grade = WeaponGrade::绿色;
    element = WeaponElement::风;
    type = WeaponType::鞭;
    attackDamage = 3;
    attackSpeed = 0.0f;
    attackRadius = 0.5f;
}

}  // namespace game
