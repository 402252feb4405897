#pragma once
// 龙筋索: targets at or beyond the range the owner would have without this weapon take
// longRangeDamageMultiplier; nearer ones take their plain damage.

#include "game/heroes/WeaponBase.h"

namespace game {

class DragonTendonRope : public WeaponBase {
public:
    DragonTendonRope();

    float longRangeDamageMultiplier = 1.5f;

    // 1 without owner or target.
    float GetAttackDamageMultiplierAgainst(Monster* target) const override;
};

}  // namespace game
