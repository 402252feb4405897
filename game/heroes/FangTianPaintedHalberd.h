#pragma once
// 方天画戟: each attack may send a lightning dragon along the whole road of the owner's side, from
// its spawn end to its goal, damaging each monster it touches once with a share of the owner's
// damage fixed at the attack. The chance is higher on "敖丙". The spear is never swung.

#include "game/heroes/WeaponBase.h"

#include "engine/core/RecycledBlocks.h"

#include <string>

namespace game {

class FangTianPaintedHalberd : public WeaponBase {
public:
    FangTianPaintedHalberd();

    float summonChance = 0.15f;           // 0–1, per attack
    float aoBingSummonChance = 0.2f;      // when the owner's Id is "敖丙"
    engine::RecycledString lightningDragonPrefab;   // FangTianPaintedHalberdDragon template path; no dragon without one
    float lightningDragonDamagePercent = 100.0f;   // of the owner's damage
    float lightningDragonSpeed = 12.0f;             // world units per second
    float lightningDragonHitRadius = 0.25f;

    bool ShouldPlayMeleeSwing() const override { return false; }
    void OnAttackStarted() override;
};

}  // namespace game
