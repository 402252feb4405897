#pragma once
// 红绣球: every attacksPerIncrease attacks (nuWaAttacksPerIncrease on "女娲") the speed factor
// grows by attackSpeedBonusPerTrigger, up to maxAttackSpeedMultiplier, for the weapon's life.

#include "game/heroes/WeaponBase.h"

namespace game {

class RedEmbroideredBall : public WeaponBase {
public:
    RedEmbroideredBall();

    int attacksPerIncrease = 5;
    int nuWaAttacksPerIncrease = 4;
    float attackSpeedBonusPerTrigger = 0.25f;
    float maxAttackSpeedMultiplier = 2.5f;

    void OnInit() override;
    void OnAttackStarted() override;
    float GetAttackSpeedMultiplier() const override { return currentAttackSpeedMultiplier_; }
    // The owner's Id is "女娲".
    bool IsNuWaOwner() const;

    int AttackCount() const { return attackCount_; }

private:
    int attackCount_ = 0;
    float currentAttackSpeedMultiplier_ = 1.0f;
};

}  // namespace game
