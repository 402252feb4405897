#pragma once
// MoLiQing's sword qi: flies straight from where the hero cast it, once, and every monster of the
// hero's side that its path passes takes the whole damage, is reported to the hero's weapon and is
// knocked back, each monster once. It destroys itself at its destination. When the hero is gone it
// flies on without damage.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <string>
#include <vector>

namespace engine {
class SkeletonAnimation;
}

namespace game {

class Monster;
class YingLing;

class MoLiQingSwordQi : public engine::Component {
public:
    // -- template values --
    engine::Ref<engine::SkeletonAnimation> swordQiSpineAnimation;   // its visual, looped in flight
    std::string swordQiAnimationName = "animation";

    // -- set by Launch --
    engine::Ref<YingLing> owner;
    float speed = 0.0f;               // world units per second
    float hitRadius = 0.0f;
    int damage = 0;
    float knockbackDistance = 0.0f;
    float knockbackDuration = 0.0f;

    // Damage at least 1, speed at least 0.01, radius and push distance at least 0, push duration at
    // least 0.01. Turns the qi along the direction, loops its visual and flies to start + the
    // normalised direction × distance (at least 0); the first step runs inside the call.
    void Launch(YingLing* attackOwner, const engine::Vector3& start, const engine::Vector3& direction,
                float distance, float moveSpeed, float radius, int hitDamage, float pushDistance,
                float pushDuration);

    const engine::Vector3& Destination() const { return destination_; }

private:
    void PlayVisual();
    engine::Routine Flight();
    // Hits every monster of the owner's side touched by the step p → q and not hit before.
    void SweepStep(YingLing& hero, const engine::Vector3& p, const engine::Vector3& q);

    engine::Vector3 destination_;
    engine::RoutineHandle flight_;
    std::vector<engine::Ref<Monster>> hitMonsters_;
    std::vector<engine::Ref<Monster>> sweepSnapshot_;   // the live list, kept to reuse its storage
};

}  // namespace game
