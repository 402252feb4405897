#pragma once
// 打神鞭: each attack rolls for an empowered attack; until the next attack starts, every reported
// hit (skill hits included) deals a bonus of bonusDamagePercent of the owner's damage, rounded
// half to even and at least 1, with the owner as killer.

#include "game/heroes/WeaponBase.h"
#include "game/heroes/WeaponEffectAnimation.h"

#include "engine/core/RecycledBlocks.h"

#include <string>

namespace engine {
class SkeletonAnimation;
}

namespace game {

class GodWhip : public WeaponBase {
public:
    GodWhip();

    float triggerChance = 0.2f;             // 0–1, per attack
    float jiangZiYaTriggerChance = 0.4f;    // on YingLing_JiangZiYa
    float bonusDamagePercent = 0.2f;        // of the owner's damage
    float knockbackCells = 1.0f;            // configuration only; no rule reads it
    engine::Ref<engine::SkeletonAnimation> triggerEffect;   // the first child skeleton when unset
    engine::RecycledString triggerAnimationName = "miaojiang1_attack";   // in recycled memory: weapons are mounted in play

    void OnAttackStarted() override;
    void OnHitMonster(Monster* monster) override;
    using WeaponBase::OnHitMonster;

    void PlayTriggerEffect();
    // The bonus of one empowered hit.
    int BonusDamage() const;

    bool IsEmpoweredAttack() const { return isEmpoweredAttack_; }
    const engine::TrackEntryPtr& ActiveTriggerEffectEntry() const { return effectAnimation_.ActiveEntry(); }

protected:
    void Awake() override;

private:
    bool isEmpoweredAttack_ = false;
    WeaponEffectAnimation effectAnimation_;
};

}  // namespace game
