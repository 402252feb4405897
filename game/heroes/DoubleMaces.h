#pragma once
// 双锏: after normalAttacksBeforeRicochet normal attacks the next attack of a hero that asks for a
// replacement throws a mace instead (DoubleMacesProjectile) when a monster is in its range; without
// one the attack stays normal and the next one tries again. On "魔礼寿" the mace bounces more often.

#include "game/heroes/WeaponBase.h"

#include "engine/core/RecycledBlocks.h"

#include <string>

namespace game {

class DoubleMacesProjectile;

class DoubleMaces : public WeaponBase {
public:
    DoubleMaces();

    int normalAttacksBeforeRicochet = 6;
    int normalRicochetCount = 5;
    int moLiShouRicochetCount = 7;   // when the attacker's Id is "魔礼寿"
    float ricochetRadius = 2.5f;
    float projectileSpeed = 12.0f;   // world units per second
    engine::RecycledString projectilePrefab;   // DoubleMacesProjectile template path; a bare mace without one

    void OnInit() override { completedNormalAttacks_ = 0; }
    bool TryPerformReplacementAttack(YingLing* attacker) override;

    int CompletedNormalAttacks() const { return completedNormalAttacks_; }

private:
    DoubleMacesProjectile* CreateMace(const engine::Vector3& position) const;

    int completedNormalAttacks_ = 0;
};

}  // namespace game
