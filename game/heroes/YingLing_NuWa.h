#pragma once
// NuWa: her normal attack is her own. Each shot is a straight projectile at the monster furthest
// along the road, for her attack damage rounded to a whole number (at least 1); after
// attacksBeforeStun plain shots the next one stuns. Only the weapon's OnAttackStarted hears it.

#include "game/heroes/YingLing.h"

namespace game {

class YingLing_NuWa : public YingLing {
public:
    // -- template values --
    float projectileSpeed = 24.0f;      // world units per second
    float projectileHitRadius = 0.2f;
    int attacksBeforeStun = 5;          // plain shots before a stun shot; below 1 counts as 1
    float attackStunDuration = 0.5f;    // seconds

    int NormalAttackCount() const { return normalAttackCount_; }
    bool IsRangedUnit() const override { return true; }

protected:
    // Replaces the base attack: no pre-delay, no replacement attack, no finish hook.
    void AttackOnce() override;

private:
    int normalAttackCount_ = 0;
};

}  // namespace game
