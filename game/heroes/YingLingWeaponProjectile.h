#pragma once
// The mythological heroes' projectile. Each launch places it at `start` and starts one flight, a
// routine on the projectile that steps once per frame in scaled time (the first step inside the
// launch) and ends by handing the projectile back to the hero that made it for later shots (see
// ReturnTo), or else by destroying the projectile's object. It never turns.
//
// Flights:
//   targeted  homes on its target; on arrival the target takes the damage with the owner as
//             killer and the owner reports the hit. A target gone on the way is not replaced:
//             the projectile flies to its last position and vanishes there without damage.
//   piercing  flies to a point fixed at launch; each step sweeps the live monsters of the owner's
//             side along the step's segment, hitting each at most once, and flies on after hits.
//   straight  flies to the target's position at launch; only that target can be hit, once,
//             by the segment test on the way or on arrival, optionally stunning it.
// When the owner is gone, the piercing sweep deals no more damage; targeted and straight hits still
// deal theirs, without a killer and without the hit report.
//
// The step helpers below are the ones every hero effect that flies or sweeps uses.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RecycledBlocks.h"
#include "engine/time/Routine.h"

#include <vector>

namespace engine {
class SkeletonComponent;
}  // namespace engine

namespace game {

class Monster;
class YingLing;

class YingLingWeaponProjectile : public engine::Component {
public:
    // Arrival: the squared distance (three axes) to the destination is at most this.
    static constexpr float ArrivalDistanceSqr = 0.0001f;

    // -- step helpers --
    // Whether position has reached destination; tested at the start of a step, before moving, so
    // the step after the one that lands on the destination ends a flight.
    static bool HasArrived(const engine::Vector3& position, const engine::Vector3& destination);
    // One move-towards step in three axes: at most speed × deltaTime, landing exactly on the
    // destination when that is closer.
    static engine::Vector3 MoveTowardsStep(const engine::Vector3& position, const engine::Vector3& destination,
                                           float speed, float deltaTime);
    // Whether a monster at m is touched by a step from p to q, in the board plane (x, y):
    // the distance from m to the nearest point of the segment is at most hitRadius (inclusive).
    // A step shorter than 0.01 (squared length at most 0.0001) counts as the point p.
    static bool SegmentHitTest(const engine::Vector3& p, const engine::Vector3& q, const engine::Vector3& m,
                               float hitRadius);

    // -- launches; each replaces a flight still running on this projectile --
    void LaunchTargeted(YingLing* owner, const engine::Vector3& start, Monster* target, float speed, float damage);
    // To start + direction × distance; direction is used as given.
    void LaunchPiercing(YingLing* owner, const engine::Vector3& start, const engine::Vector3& direction,
                        float distance, float speed, float hitRadius, float damage, bool attackHitEffectState);
    // Speed is raised to at least 0.01, hit radius and stun duration to at least 0.
    void LaunchStraightTargeted(YingLing* owner, const engine::Vector3& start, Monster* target, float speed,
                                float hitRadius, float damage, float stunDuration);

    bool IsFlying() const { return flight_.IsRunning(); }

    // -- reuse --
    // At the end of each flight the hero takes the projectile back (deactivated), while it and the
    // projectile are not on their way out; without one the projectile's object is destroyed.
    void ReturnTo(YingLing* hero);
    // The figures under the projectile start their animations again from the setup pose, as a new
    // copy of the template would.
    void RestartFigures();

private:
    void StartFlight(engine::Routine flight);
    engine::Routine TargetedFlight(engine::Ref<YingLing> owner, engine::Ref<Monster> target, float speed, float damage);
    engine::Routine PiercingFlight(engine::Ref<YingLing> owner, engine::Vector3 destination, float speed,
                                   float hitRadius, float damage, bool attackHitEffectState);
    engine::Routine StraightFlight(engine::Ref<YingLing> owner, engine::Ref<Monster> target,
                                   engine::Vector3 destination, float speed, float hitRadius, float damage,
                                   float stunDuration);
    // Damages every monster of the owner's side touched by the step p → q that this spear has not hit.
    void SweepPiercingStep(YingLing& owner, const engine::Vector3& p, const engine::Vector3& q, float hitRadius,
                           float damage, bool attackHitEffectState);
    void HitStraightTarget(YingLing* owner, Monster& target, float damage, float stunDuration);
    // Moves one step towards destination; returns where the step started.
    engine::Vector3 Step(const engine::Vector3& destination, float speed);
    void Finish();

    engine::RoutineHandle flight_;
    // The piercing flight's monsters already hit, and the live list it sweeps (kept to reuse).
    std::vector<engine::Ref<Monster>> piercedMonsters_;
    std::vector<engine::Ref<Monster>> sweepSnapshot_;
    engine::Ref<YingLing> returnTo_;
    engine::RecycledVector<engine::Ref<engine::SkeletonComponent>> figures_;   // found when a hero takes it on
};

}  // namespace game
