#pragma once
// TuoTaTianWang, a Fire hero: every attacksPerSkill-th normal attack made with a monster in range
// marks the spot of the monster furthest along the road at that moment and, after the skill
// pre-delay, places a stun zone there, whether or not the hero is still on the board. A zone due
// while another waits for its pre-delay is lost.

#include "game/heroes/YingLing.h"

#include "engine/core/Math.h"
#include "engine/time/Routine.h"
#include "engine/core/RecycledBlocks.h"

#include <string>

namespace game {

class YingLing_TuoTaTianWang : public YingLing {
public:
    // -- template values --
    engine::RecycledString stunZonePrefab;   // TuoTaStunZone template path; optional
    int attacksPerSkill = 8;         // counted attacks per zone; below 1 counts as 1
    float stunDuration = 1.0f;       // the zone's active life, so the longest stun
    float stunDelay = 0.0f;          // seconds before the zone becomes active
    float stunRadius = 0.8f;

    HeroElement Element() const override { return HeroElement::Fire; }
    // Counted attacks since the last zone.
    int AttackCount() const { return attackCount_; }
    // A zone waits for the skill pre-delay.
    bool IsSkillPending() const { return isSkillPending_; }

    // Marks the front-most monster's spot and starts the skill; nothing without a monster, and the
    // zone is lost while another is pending.
    void TryPlaceStunZone();

protected:
    void OnDisable() override;
    // The normal attack; counted only when a monster was in range before it.
    void AttackOnce() override;

private:
    engine::Routine PlaceStunZoneAfterPreDelay(engine::Vector3 point);

    int attackCount_ = 0;
    bool isSkillPending_ = false;
};

}  // namespace game
