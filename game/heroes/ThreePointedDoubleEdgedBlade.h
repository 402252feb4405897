#pragma once
// 三尖两刃刀: every attacksPerBurnTrigger attacks burn what they hit (a spear carries the flag from
// its launch) with ThreePointedDoubleEdgedBladeBurn, for the owner's level times the damage per
// level (more on "杨戬") per tick.

#include "game/heroes/WeaponBase.h"

#include "engine/core/RecycledBlocks.h"

#include <string>

namespace game {

class ThreePointedDoubleEdgedBlade : public WeaponBase {
public:
    ThreePointedDoubleEdgedBlade();

    int attacksPerBurnTrigger = 3;
    float burnDuration = 2.0f;       // seconds
    float burnTickInterval = 1.0f;   // seconds
    float normalBurnDamagePerLevel = 1.3f;
    float yangJianBurnDamagePerLevel = 1.5f;   // when the owner's Id is "杨戬"
    engine::RecycledString burnEffectPrefab;   // template of the flames shown on the monster

    void OnInit() override;
    void OnAttackStarted() override;
    bool GetAttackHitEffectState() const override { return applyBurnOnCurrentAttack_; }
    void OnHitMonster(Monster* monster) override { OnHitMonster(monster, applyBurnOnCurrentAttack_); }
    void OnHitMonster(Monster* monster, bool attackHitEffectState) override;

    // The damage per tick of a burn applied now.
    float BurnDamagePerTick() const;

    int AttackCount() const { return attackCount_; }
    bool ApplyBurnOnCurrentAttack() const { return applyBurnOnCurrentAttack_; }

private:
    int attackCount_ = 0;
    bool applyBurnOnCurrentAttack_ = false;
};

}  // namespace game
