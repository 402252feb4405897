#pragma once
// 青锋剑: every attacksToTrigger normal attacks arm boostedAttackCount boosts; while a boost is
// pending the owner attacks boostedAttackSpeedMultiplier times as fast, and the next attacks use
// the boosts up.

#include "game/heroes/WeaponBase.h"

namespace game {

class QingFengSword : public WeaponBase {
public:
    QingFengSword();

    int attacksToTrigger = 3;
    int boostedAttackCount = 2;
    float boostedAttackSpeedMultiplier = 2.0f;

    void OnInit() override;
    void OnAttackStarted() override;
    float GetAttackSpeedMultiplier() const override;

    int NormalAttackCount() const { return normalAttackCount_; }
    int PendingBoostedAttacks() const { return pendingBoostedAttacks_; }

private:
    int normalAttackCount_ = 0;
    int pendingBoostedAttacks_ = 0;
};

}  // namespace game
