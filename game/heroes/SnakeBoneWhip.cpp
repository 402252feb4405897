#include "game/heroes/SnakeBoneWhip.h"

#include "game/enemies/Monster.h"
#include "game/heroes/WeaponRules.h"

namespace game {

// The kind has no id of its own: its template names it.
SnakeBoneWhip::SnakeBoneWhip() {
    grade = WeaponGrade::白色;
    type = WeaponType::剑;
}

void SnakeBoneWhip::OnHitMonster(Monster* monster) {
    if (monster == nullptr || !WeaponRules::Roll(stunChance)) return;
    monster->Stun(stunDuration);
}

}  // namespace game
