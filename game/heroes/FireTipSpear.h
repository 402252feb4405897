#pragma once
// 火尖枪: every attacksToTrigger counted attacks start rapid fire: for rapidFireDuration seconds of
// game time (neZhaRapidFireDuration on YingLing_NeZha) the owner attacks faster. Attacks during
// rapid fire are not counted and replay the trigger effect toward the front-most monster; rapid
// fire ends early on the first frame without a monster in range.

#include "game/heroes/WeaponBase.h"
#include "game/heroes/WeaponEffectAnimation.h"

#include <string>

namespace engine {
class SkeletonAnimation;
}

namespace game {

class FireTipSpear : public WeaponBase {
public:
    FireTipSpear();

    int attacksToTrigger = 5;                    // 0 never triggers
    float rapidFireDuration = 5.0f;              // seconds
    float neZhaRapidFireDuration = 8.0f;
    float rapidFireAttackSpeedMultiplier = 2.0f;
    engine::Ref<engine::SkeletonAnimation> triggerEffect;   // the first child skeleton when unset
    std::string triggerAnimationName = "attack";

    void OnAttackStarted() override;
    float GetAttackSpeedMultiplier() const override;
    void WeaponUpdate() override;

    bool IsRapidFireActive() const;
    // Shows or hides the trigger effect's object.
    void SetTriggerEffectVisible(bool visible);
    // Faces the effect toward the front-most monster and plays it; nothing shows without one.
    void PlayTriggerEffect();
    // The owner's front-most monster in range when it is a hero, else the nearest of its side in
    // range; nullptr without owner or match.
    Monster* FindFrontMostEnemyInAttackRange() const;
    void FaceTriggerEffectTowardEnemy(const Monster& target);
    void EndRapidFire();

    int AttackCount() const { return attackCount_; }
    float RapidFireEndTime() const { return rapidFireEndTime_; }
    const engine::TrackEntryPtr& ActiveTriggerEffectEntry() const { return effectAnimation_.ActiveEntry(); }

protected:
    void Awake() override;

private:
    bool HasEnemyInAttackRange() const;

    int attackCount_ = 0;
    float rapidFireEndTime_ = -1.0f;   // scaled game time; -1 while inactive
    WeaponEffectAnimation effectAnimation_;
};

}  // namespace game
