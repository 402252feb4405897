#pragma once
// 开天珠: multiplies the owner's damage, more so on TaiShangLaoJun.

#include "game/heroes/WeaponBase.h"

namespace game {

class OpenHeavenPearl : public WeaponBase {
public:
    OpenHeavenPearl();

    float baseAttackMultiplier = 2.0f;
    float taiShangLaoJunBonusMultiplier = 1.25f;   // further factor on YingLing_TaiShangLaoJun

    float GetAttackDamageMultiplier() const override;
};

}  // namespace game
