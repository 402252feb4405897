/*
 * Sets the rope's stats and picks its damage multiplier from the target's plane distance to the
 * owner.
 */
#include "game/heroes/DragonTendonRope.h"

#include "game/enemies/Monster.h"
#include "game/heroes/CommonAndHeChengBase.h"

#include "engine/core/Transform.h"

#include <algorithm>

namespace game {

DragonTendonRope::DragonTendonRope() {
    weaponId = "龙筋索";
    weaponName = weaponId;
    weaponDescription = "攻击距离+0.5，攻击距离越远，伤害越高。";
    grade = WeaponGrade::绿色;
    type = WeaponType::鞭;
    attackDamage = 5;
    attackSpeed = 0.0f;
    attackRadius = 0.5f;
}

float DragonTendonRope::GetAttackDamageMultiplierAgainst(Monster* target) const {
    const CommonAndHeChengBase* owner = Owner();
    if (owner == nullptr || target == nullptr) return 1.0f;
    // Takes the weapon's own share off the owner's radius: 3.0 - 0.5 gives 2.5, so a target at 2.5
    // gets the default 1.5 and one at 2.4 gets 1. A negative difference becomes 0, and then any
    // distance counts as long.
    const float inner = std::max(0.0f, owner->GetAttackRadius() - attackRadius);
    const engine::Vector3 offset = target->transform()->position() - owner->transform()->position();
    const float planeSqr = offset.x * offset.x + offset.y * offset.y;
    return planeSqr >= inner * inner ? longRangeDamageMultiplier : 1.0f;
}

}  // namespace game
