#pragma once
// 追风剑: each kill adds a stack of attackSpeedBonusPerKill to the speed factor for bonusDuration
// seconds of game time, at most two stacks; a kill at capacity renews the stack that would expire
// first. Each attack plays the slash effect toward the nearest monster in range instead of the
// sword's swing.

#include "game/heroes/WeaponBase.h"
#include "game/heroes/WeaponEffectAnimation.h"

#include <array>
#include <string>

namespace engine {
class SkeletonAnimation;
}

namespace game {

class ChaseWindSword : public WeaponBase {
public:
    static constexpr int StackSlots = 2;

    ChaseWindSword();

    float attackSpeedBonusPerKill = 0.5f;
    float bonusDuration = 3.0f;   // seconds a stack lives
    int maxStacks = 2;            // capped by StackSlots; below 1 counts as 1
    engine::Ref<engine::SkeletonAnimation> attackEffect;   // the first child skeleton when unset
    std::string attackAnimationName = "attack";

    float GetAttackSpeedMultiplier() const override;
    bool ShouldPlayMeleeSwing() const override { return false; }
    void OnAttackStarted() override { PlayAttackEffect(); }
    void OnKillMonster(Monster* monster) override;

    void PlayAttackEffect();
    // The nearest monster of the owner's side within its attack radius (depth included); the first
    // found wins ties; nullptr without owner or match.
    Monster* FindNearestEnemyInAttackRange() const;
    void FaceAttackEffectTowardEnemy(const Monster& target);
    // Drops the stacks that expired, keeping the others in order at the front.
    void RefreshStacks() const;

    int ActiveStackCount() const { return activeStackCount_; }
    const std::array<float, StackSlots>& StackExpireTimes() const { return stackExpireTimes_; }
    const engine::Vector3& AttackEffectBaseScale() const { return attackEffectBaseScale_; }
    const engine::TrackEntryPtr& ActiveAttackEffectEntry() const { return effectAnimation_.ActiveEntry(); }

protected:
    void Awake() override;

private:
    // Stacks expire by time: every query prunes them.
    mutable std::array<float, StackSlots> stackExpireTimes_{};
    mutable int activeStackCount_ = 0;
    engine::Vector3 attackEffectBaseScale_ = engine::Vector3::one();
    WeaponEffectAnimation effectAnimation_;
};

}  // namespace game
