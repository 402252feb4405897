#pragma once
// JiangZiYa: every 8th normal attack strikes every monster in range at once for 1.5 × the level
// damage (the weapon left out) and knocks the survivors back along the road, while a skill
// effect plays on a child skeleton. No skill pre-delay: all of it lands in the attack's frame.

#include "game/heroes/YingLing.h"

#include "engine/anim/AnimationState.h"
#include "engine/core/Object.h"
#include "engine/core/RecycledBlocks.h"

#include <string>

namespace engine {
class SkeletonAnimation;
}

namespace game {

class YingLing_JiangZiYa : public YingLing {
public:
    // -- template values --
    int attacksPerSkill = 8;               // below 1 counts as 1
    float skillDamageMultiplier = 1.5f;    // on the level damage
    float knockbackDistance = 0.3f;        // world units back along the road
    float knockbackDuration = 0.2f;        // seconds
    // A child effect shown from the skill until its animation completes.
    engine::Ref<engine::SkeletonAnimation> skillEffect;
    engine::RecycledString skillEffectAnimationName = "miaojiang1_attack";   // in recycled memory: heroes are built in play

    int AttackCount() const { return attackCount_; }
    const TrackEntryPtr& ActiveSkillEffectEntry() const { return activeSkillEffectEntry_; }

protected:
    // The base normal attack, then the count; the skill when it reaches attacksPerSkill.
    void AttackOnce() override;

private:
    void PlaySkillEffect();
    void OnSkillEffectComplete(engine::TrackEntry* entry);
    void DetachSkillEffectHandler();
    // The in-range monsters take the skill's damage; those still alive are knocked back.
    void Strike();

    int attackCount_ = 0;
    TrackEntryPtr activeSkillEffectEntry_;
    engine::CallbackList<engine::TrackEntry*>::Callback skillEffectHandler_;
};

}  // namespace game
