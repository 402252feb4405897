#pragma once
// 蛇骨鞭: every reported hit, skill hits included, may stun the monster.

#include "game/heroes/WeaponBase.h"

namespace game {

class SnakeBoneWhip : public WeaponBase {
public:
    SnakeBoneWhip();

    float stunChance = 0.1f;     // 0–1, per hit
    float stunDuration = 2.0f;   // seconds

    void OnHitMonster(Monster* monster) override;
    using WeaponBase::OnHitMonster;
};

}  // namespace game
