#pragma once
// 烈焰戟: every attacksPerFlame attacks are flame attacks: the flame effect plays toward the nearest
// monster and every monster hit while the flag holds (a spear carries it from its launch; skill
// hits before the next attack count too) burns with FlameHalberdBurn for the owner's level damage
// per tick.

#include "game/heroes/WeaponBase.h"
#include "game/heroes/WeaponEffectAnimation.h"

#include <string>

namespace engine {
class SkeletonAnimation;
}

namespace game {

class FlameHalberd : public WeaponBase {
public:
    FlameHalberd();

    int attacksPerFlame = 10;       // 0 never triggers
    float burnDuration = 3.0f;      // seconds
    float burnTickInterval = 1.0f;  // seconds
    engine::Ref<engine::SkeletonAnimation> flameEffect;   // the first child skeleton when unset
    std::string flameEffectAnimationName = "animation";

    void OnAttackStarted() override;
    bool GetAttackHitEffectState() const override { return isFlameAttack_; }
    void OnHitMonster(Monster* monster) override { OnHitMonster(monster, isFlameAttack_); }
    void OnHitMonster(Monster* monster, bool attackHitEffectState) override;

    void PlayFlameEffect();
    void FaceEffectTowardNearestEnemy();

    int AttackCount() const { return attackCount_; }
    bool IsFlameAttack() const { return isFlameAttack_; }
    const engine::Vector3& FlameEffectBaseScale() const { return flameEffectBaseScale_; }
    const engine::TrackEntryPtr& ActiveFlameEffectEntry() const { return effectAnimation_.ActiveEntry(); }

protected:
    void Awake() override;

private:
    int attackCount_ = 0;
    bool isFlameAttack_ = false;
    engine::Vector3 flameEffectBaseScale_ = engine::Vector3::one();
    WeaponEffectAnimation effectAnimation_;
};

}  // namespace game
