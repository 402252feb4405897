#pragma once
// 风雷黄金棍: while an attack resolves (between OnAttackStarted and OnAttackFinished) every reported
// hit may explode a ring shockwave at the monster (more often on "雷震子"); projectile hits after
// the attack and skill hits between attacks cannot. A hero that never finishes its attacks leaves
// the staff armed.

#include "game/heroes/WeaponBase.h"

#include "engine/core/RecycledBlocks.h"

#include <string>

namespace game {

class WindThunderGoldenStaff : public WeaponBase {
public:
    WindThunderGoldenStaff();

    float triggerChance = 0.15f;          // 0–1, per hit
    float leiZhenZiTriggerChance = 0.2f;  // when the owner's Id is "雷震子"
    engine::RecycledString shockwavePrefab;   // WindThunderShockwaveExplosion template path; no shockwave without one
    float shockwaveDamageMultiplier = 1.0f;   // of the owner's damage

    void OnInit() override { isResolvingNormalAttack_ = false; }
    void OnAttackStarted() override { isResolvingNormalAttack_ = true; }
    void OnAttackFinished() override { isResolvingNormalAttack_ = false; }
    void OnHitMonster(Monster* monster) override;
    using WeaponBase::OnHitMonster;

    bool IsResolvingNormalAttack() const { return isResolvingNormalAttack_; }

private:
    bool isResolvingNormalAttack_ = false;
};

}  // namespace game
