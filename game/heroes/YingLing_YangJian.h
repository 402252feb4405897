#pragma once
// YangJian: every attacksPerSkill-th normal attack readies the heavenly eye. The next frame in which
// the hero can use a skill with a monster in range, it plays the skill animation and, after the
// pre-delay, opens a sector of sectorAngle degrees of its attack circle toward the monster furthest
// along the road, for as long as the eye's animation lasts (fallbackSkillDuration without it). Every
// frame of that time, from the first, each monster of its side inside the sector that it has not
// hit yet during this skill takes the damage fixed at the opening and is stunned; no weapon report.
// The eye and sector visuals are children of the hero, hidden except while the sector is open.

#include "game/heroes/YingLing.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
class SkeletonAnimation;
}  // namespace engine

namespace game {

class Monster;

class YingLing_YangJian : public YingLing {
public:
    // The names of the visuals' children.
    static constexpr const char* EyeEffectName = "杨戬_天眼_照射";
    static constexpr const char* SectorEffectName = "扇形";

    // -- template values; the visuals are found by name when unset --
    engine::Ref<engine::GameObject> eyeSkillEffect;        // the heavenly eye, a direct child
    engine::Ref<engine::SkeletonAnimation> eyeSkillSkeleton;
    std::string sectorSkillAnimationName = "animation";
    engine::Ref<engine::GameObject> sectorRangeEffect;     // drawn along its local up axis
    int attacksPerSkill = 6;                               // below 1 counts as 1
    float sectorAngle = 90.0f;                             // degrees, the full opening
    float skillStunDuration = 1.5f;                        // seconds
    float fallbackSkillDuration = 1.0f;                    // seconds, without the eye's animation

    int AttackCount() const { return attackCount_; }
    bool IsSkillReady() const { return isSkillReady_; }
    const engine::Vector2& ActiveSectorForward() const { return activeSectorForward_; }

    // -- the skill's steps --
    void TriggerSectorSkill();
    // Points the sector at the monster furthest along the road; straight up without one.
    void FaceSectorTowardFrontMostEnemy();
    // Shows the visuals and plays the eye; returns how long the sector stays open, in seconds.
    float PlaySectorEffectAndGetDuration();
    void HideSectorEffect();
    // Damages and stuns each monster inside the sector that is not in alreadyHit, adding it there.
    // The edge of the angle and of the radius count as inside; a monster on the hero always is.
    void StunMonstersInSector(std::vector<engine::Ref<Monster>>& alreadyHit, float damage);
    // Fills the visuals left unset from the children named EyeEffectName and SectorEffectName.
    void ResolveSkillEffectReferences();

protected:
    void Awake() override;
    void Update() override;
    void AttackOnce() override;

private:
    engine::Routine SectorSkill();

    int attackCount_ = 0;
    bool isSkillReady_ = false;
    engine::Vector2 activeSectorForward_{0.0f, 1.0f};
    std::vector<engine::Ref<Monster>> sectorSnapshot_;   // the live list, kept to reuse its storage
};

}  // namespace game
