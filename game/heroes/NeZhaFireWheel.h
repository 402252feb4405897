#pragma once
// NeZha's fire wheel: flies out from its start to the edge of the hero's attack circle, turning
// along its way, then back to that start (not to where the hero stands now) with its return loop,
// and destroys itself. Each leg keeps its own hit set: a monster of the hero's side that the wheel
// touches takes the damage without a killer and is stunned, once per leg; no weapon report. When
// the hero is gone the wheel flies on without damage.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"
#include "engine/core/RecycledBlocks.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SkeletonAnimation;
}

namespace game {

class Monster;
class YingLing;

class NeZhaFireWheel : public engine::Component {
public:
    NeZhaFireWheel();

    // -- set by Launch --
    engine::Ref<YingLing> owner;
    float speed = 0.0f;          // world units per second
    float hitRadius = 0.0f;
    int damage = 0;
    float stunDuration = 0.0f;   // seconds

    // -- template values --
    engine::Ref<engine::SkeletonAnimation> skillEffectSpineAnimation;   // its visual
    std::string skillEffectAnimationName = "idle3";    // the outbound loop
    std::string returnEffectAnimationName = "idle2";   // the return loop

    // Stores the values as given, faces the direction, loops the outbound animation and flies to
    // start + direction × distance and back; the first step runs inside the call.
    void Launch(YingLing* attackOwner, const engine::Vector3& start, const engine::Vector3& direction,
                float distance, float moveSpeed, float radius, int hitDamage, float stunTime);
    // Plays the outbound loop on the visual, as the launch does.
    void PlaySkillEffect();

    bool IsReturning() const { return isReturning_; }

    // A wheel made from templatePath is put away in the hero effect pool at the end of its flight
    // instead of being destroyed.
    void KeepAfterFlight(std::string_view templatePath) { keepTemplate_ = templatePath; }
    // A wheel of the template kept by an earlier flight, at position and unturned, active and with
    // its visual started over as a new copy's; nullptr when none waits.
    static NeZhaFireWheel* TakeKept(std::string_view templatePath, const engine::Vector3& position);
    // Makes wheels of the template and keeps them until `count` wait; stops at a template that
    // makes no wheel.
    static void Prewarm(const std::string& templatePath, int count);

protected:
    void OnDestroy() override;

private:
    engine::Routine Flight(engine::Vector3 start, engine::Vector3 outboundEnd);
    engine::Routine Leg(engine::Vector3 end, bool turnAlongMoves);
    void PlayVisual(const std::string& animationName);
    void StopVisual();
    // The end-of-frame hooks that keep an ended wheel in the pool.
    static bool AcceptKept(engine::GameObject& object, engine::Object& keeper);
    static void KeepInPool(engine::GameObject& object, engine::Object& keeper);

    bool isReturning_ = false;
    std::vector<engine::Ref<Monster>> legHits_;
    std::vector<engine::Ref<Monster>> sweepSnapshot_;   // the live list, kept to reuse its storage
    engine::RecycledString keepTemplate_;              // empty: destroyed after its flight
};

}  // namespace game
