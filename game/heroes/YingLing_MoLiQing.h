#pragma once
// MoLiQing, a Metal hero: every attacksPerSkill-th normal attack made with a monster in range casts
// a sword qi toward the monster furthest along the road. The qi leaves after the skill pre-delay,
// from where the hero stood and in the direction fixed at the cast (even when the hero was picked
// up meanwhile), flies at least projectileDistance or the attack radius, and damages and knocks
// back each monster of the hero's side on its way once.

#include "game/heroes/YingLing.h"

#include "engine/core/Math.h"
#include "engine/time/Routine.h"
#include "engine/core/RecycledBlocks.h"

#include <string>

namespace game {

class YingLing_MoLiQing : public YingLing {
public:
    // -- template values --
    engine::RecycledString swordQiPrefab;   // MoLiQingSwordQi template path
    int attacksPerSkill = 6;               // counted attacks per cast; below 1 counts as 1
    float projectileSpeed = 10.0f;         // world units per second
    float projectileHitRadius = 0.3f;
    float projectileDistance = 5.0f;       // the least flight distance
    float knockbackDistance = 3.0f;        // per hit
    float knockbackDuration = 0.5f;        // seconds per hit

    HeroElement Element() const override { return HeroElement::Metal; }
    // Counted attacks since the last cast.
    int AttackCount() const { return attackCount_; }
    // A cast waits for its pre-delay.
    bool IsSkillPending() const { return isSkillPending_; }

protected:
    void OnDisable() override;
    // The normal attack; counted only when a monster was in range before it.
    void AttackOnce() override;

private:
    // Nothing without a target, while a cast is pending, or with the target on the hero's spot.
    void CastSwordQi();
    engine::Routine ReleaseSwordQi(engine::Vector3 start, engine::Vector3 direction);

    int attackCount_ = 0;
    bool isSkillPending_ = false;
};

}  // namespace game
