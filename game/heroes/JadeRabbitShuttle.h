#pragma once
// 玉兔银梭: each attack rolls once for double damage; the result holds until the next attack starts,
// so every damage query in between (projectiles fix theirs at launch) uses it.

#include "game/heroes/WeaponBase.h"

namespace game {

class JadeRabbitShuttle : public WeaponBase {
public:
    JadeRabbitShuttle();

    float doubleDamageChance = 0.15f;   // 0–1, per attack
    float doubleDamageMultiplier = 2.0f;

    float GetAttackDamageMultiplier() const override;
    void OnAttackStarted() override;

    bool IsDoubleDamageAttack() const { return isDoubleDamageAttack_; }

private:
    bool isDoubleDamageAttack_ = false;
};

}  // namespace game
