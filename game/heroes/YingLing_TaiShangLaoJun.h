#pragma once
// TaiShangLaoJun: attacksPerSkill attacks arm the skill; once idle with a monster in range it
// plays the skill and, after the pre-delay, its next diamondBraceletAttackCount attacks each throw
// a homing diamond bracelet (DiamondBracelet) that splashes where it lands, in place of the normal
// attack and its weapon hooks. Bracelet throws count toward the next arming.

#include "game/heroes/YingLing.h"

#include "engine/time/Routine.h"
#include "engine/core/RecycledBlocks.h"

#include <string>

namespace game {

class YingLing_TaiShangLaoJun : public YingLing {
public:
    // -- template values --
    int attacksPerSkill = 10;                      // attacks that arm the skill; below 1 counts as 1
    int diamondBraceletAttackCount = 5;            // throws per skill
    engine::RecycledString diamondBraceletPrefab;   // DiamondBracelet template path; no throws without one
    float diamondBraceletSpeed = 12.0f;            // world units per second
    float diamondBraceletDamageMultiplier = 2.0f;  // on the attack damage
    float diamondBraceletSplashRadius = 1.0f;      // world units, in the plane

    int AttackCount() const { return attackCount_; }
    int RemainingDiamondBraceletAttacks() const { return remainingDiamondBraceletAttacks_; }
    bool IsDiamondBraceletSkillReady() const { return isDiamondBraceletSkillReady_; }
    bool IsDiamondBraceletSkillPending() const { return isDiamondBraceletSkillPending_; }

    // Counts one attack and arms the skill at attacksPerSkill, as every attack does.
    void RecordAttackForSkillTrigger();

protected:
    // The skill start, then the hero's step.
    void Update() override;
    void OnDisable() override;
    // A bracelet throw while throws remain, else the base normal attack; both count.
    void AttackOnce() override;

private:
    void TryBeginBraceletSkill();
    engine::Routine GrantBraceletsAfterPreDelay();
    void ThrowBracelet();

    int attackCount_ = 0;
    int remainingDiamondBraceletAttacks_ = 0;
    bool isDiamondBraceletSkillReady_ = false;
    bool isDiamondBraceletSkillPending_ = false;
};

}  // namespace game
