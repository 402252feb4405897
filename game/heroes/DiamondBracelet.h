#pragma once
// TaiShangLaoJun's diamond bracelet: made per throw, it homes on its target and, on arrival,
// plays a hit effect and splashes every monster of its owner's side within the splash radius.
// A target gone on the way leaves it flying to the last known position, where it vanishes
// without damage. It destroys itself on arrival; the hit effect lives for its animation.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"
#include "engine/core/RecycledBlocks.h"

#include <string>

namespace engine {
class SkeletonAnimation;
}

namespace game {

class Monster;
class YingLing;

class DiamondBracelet : public engine::Component {
public:
    // -- template values --
    // The flight skeleton; the one on the bracelet's own object when unset.
    engine::Ref<engine::SkeletonAnimation> spineAnimation;
    std::string flightAnimationName = "idle1";   // looping; the skeleton's own animation when empty
    engine::RecycledString hitEffectPrefab;      // template path of the hit effect; none when empty
    std::string hitAnimationName = "attack";

    // Places the bracelet at start and starts the flight (speed and damage at least 0.01, radius
    // at least 0).
    void LaunchTargeted(YingLing* owner, const engine::Vector3& startPosition, Monster* target, float speed,
                        float damage, float splashRadius);
    // Every monster of the owner's side within splashRadius of centre (in the plane, inclusive)
    // takes the damage with the owner as killer, then the owner reports the hit. Nothing without
    // the owner or the match manager.
    static void DamageSplash(YingLing* owner, const engine::Vector3& centre, float damage, float splashRadius);
    void PlayHitEffect(const engine::Vector3& position);
    void PlayFlightAnimation();

    bool IsFlying() const { return flight_.IsRunning(); }

private:
    engine::Routine Flight(engine::Ref<YingLing> owner, engine::Ref<Monster> target, float speed, float damage,
                           float splashRadius);

    engine::RoutineHandle flight_;
};

}  // namespace game
