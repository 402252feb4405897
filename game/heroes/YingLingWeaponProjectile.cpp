/*
 * Moves a hero's shot across the board as a coroutine: homing on one target, sweeping a straight
 * line through monsters, or flying straight to where its target stood at launch. A launch sets the
 * start position first, then hands the flight to StartFlight, which replaces a flight still
 * running. Each frame the flight tests for arrival before it steps, so the last step is acted on
 * one frame later. Hero and target are held as Refs and tested again during the flight, since
 * either can go while the shot is in the air. Flights end in Finish, which gives the object back
 * to its hero or destroys it.
 */
#include "game/heroes/YingLingWeaponProjectile.h"

#include "game/enemies/Monster.h"
#include "game/heroes/YingLing.h"
#include "game/match/GameManager.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonComponent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace game {

namespace {

// Below this squared length a step is a point for the hit test.
constexpr float MIN_SEGMENT_LENGTH_SQR = 0.0001f;
// LaunchStraightTargeted raises lower speeds to this; at speed 0 the flight would never arrive and
// its coroutine would never end.
constexpr float MIN_STRAIGHT_SPEED = 0.01f;

bool Contains(const std::vector<engine::Ref<Monster>>& monsters, const Monster* monster) {
    return std::any_of(monsters.begin(), monsters.end(),
                       [monster](const engine::Ref<Monster>& listed) { return listed.get() == monster; });
}

}  // namespace

// -- step helpers --

bool YingLingWeaponProjectile::HasArrived(const engine::Vector3& position, const engine::Vector3& destination) {
    return (destination - position).SqrMagnitude() <= ArrivalDistanceSqr;
}

// The step stops at the destination instead of passing it: speed 12 over 0.02 s moves 0.24, but
// with 0.1 left it lands exactly there, which HasArrived then accepts.
engine::Vector3 YingLingWeaponProjectile::MoveTowardsStep(const engine::Vector3& position,
                                                          const engine::Vector3& destination, float speed,
                                                          float deltaTime) {
    return engine::Vector3::MoveTowards(position, destination, speed * deltaTime);
}

// Measures from the monster to the whole path of the step, so a fast shot can't jump over it
// between frames. Only x and y count. With p (0, 0), q (1, 0), m (0.5, 0.15) and radius 0.2, t is
// 0.5, the squared offset is 0.0225, and 0.0225 <= 0.04 is a hit.
bool YingLingWeaponProjectile::SegmentHitTest(const engine::Vector3& p, const engine::Vector3& q,
                                              const engine::Vector3& m, float hitRadius) {
    const engine::Vector2 start(p.x, p.y);
    const engine::Vector2 segment(q.x - p.x, q.y - p.y);
    const engine::Vector2 toMonster(m.x - p.x, m.y - p.y);
    const float lengthSqr = segment.SqrMagnitude();
    // The clamp keeps the nearest point within the step, so a monster behind p is measured from p
    // itself. Very short steps use p too, which avoids dividing by a length near zero.
    const float t = lengthSqr > MIN_SEGMENT_LENGTH_SQR
                        ? std::clamp(engine::Vector2::Dot(segment, toMonster) / lengthSqr, 0.0f, 1.0f)
                        : 0.0f;
    const engine::Vector2 nearest = start + segment * t;
    const engine::Vector2 offset(m.x - nearest.x, m.y - nearest.y);
    return offset.SqrMagnitude() <= hitRadius * hitRadius;
}

// -- launches --

void YingLingWeaponProjectile::LaunchTargeted(YingLing* owner, const engine::Vector3& start, Monster* target,
                                              float speed, float damage) {
    transform()->SetPosition(start);
    StartFlight(TargetedFlight(engine::Ref<YingLing>(owner), engine::Ref<Monster>(target), speed, damage));
}

// The direction is used as given, so its length scales the reach: a unit vector with distance 3
// ends 3 units away, one of length 2 ends 6 away.
void YingLingWeaponProjectile::LaunchPiercing(YingLing* owner, const engine::Vector3& start,
                                              const engine::Vector3& direction, float distance, float speed,
                                              float hitRadius, float damage, bool attackHitEffectState) {
    transform()->SetPosition(start);
    // A reused projectile still lists the monsters of its last flight and would pass through them
    // without harm.
    piercedMonsters_.clear();
    StartFlight(PiercingFlight(engine::Ref<YingLing>(owner), start + direction * distance, speed, hitRadius, damage,
                               attackHitEffectState));
}

void YingLingWeaponProjectile::LaunchStraightTargeted(YingLing* owner, const engine::Vector3& start, Monster* target,
                                                      float speed, float hitRadius, float damage,
                                                      float stunDuration) {
    transform()->SetPosition(start);
    const engine::Vector3 destination = target != nullptr ? target->transform()->position() : start;
    // A negative radius has to become 0 here, because the hit test squares it and -0.5 would reach
    // as far as 0.5.
    StartFlight(StraightFlight(engine::Ref<YingLing>(owner), engine::Ref<Monster>(target), destination,
                               std::max(speed, MIN_STRAIGHT_SPEED), std::max(hitRadius, 0.0f), damage,
                               std::max(stunDuration, 0.0f)));
}

void YingLingWeaponProjectile::StartFlight(engine::Routine flight) {
    // Two flights running at once would both move this object and both finish it.
    if (flight_.IsRunning()) StopRoutine(flight_);
    flight_ = StartRoutine(std::move(flight));
}

// Returns the position before the move, which the callers need as the start of the swept segment.
engine::Vector3 YingLingWeaponProjectile::Step(const engine::Vector3& destination, float speed) {
    const engine::Vector3 from = transform()->position();
    transform()->SetPosition(MoveTowardsStep(from, destination, speed, engine::Time::deltaTime()));
    return from;
}

void YingLingWeaponProjectile::Finish() {
    YingLing* hero = returnTo_.get();
    // Both the component and its object are tested, on either side, so a shot is never handed to a
    // hero on its way out, nor handed over while being destroyed itself.
    if (hero != nullptr && !hero->IsPendingDestroy() && !hero->gameObject()->IsPendingDestroy() && !IsPendingDestroy() &&
        !gameObject()->IsPendingDestroy()) {
        hero->TakeBackProjectile(this);
        return;
    }
    engine::Object::Destroy(gameObject());
}

// -- reuse --

void YingLingWeaponProjectile::ReturnTo(YingLing* hero) {
    returnTo_ = hero;
    figures_.clear();
    gameObject()->CollectComponentsInChildren<engine::SkeletonComponent>(true, figures_);
}

// Each figure starts over as in a new copy of the template.
void YingLingWeaponProjectile::RestartFigures() {
    for (const engine::Ref<engine::SkeletonComponent>& entry : figures_) {
        if (engine::SkeletonComponent* figure = entry.get()) figure->Restart();
    }
}

// -- flights --

engine::Routine YingLingWeaponProjectile::TargetedFlight(engine::Ref<YingLing> owner, engine::Ref<Monster> target,
                                                         float speed, float damage) {
    // Without a target the destination is the shot's own position, so the first arrival test ends
    // the flight with no damage.
    engine::Vector3 destination = target ? target->transform()->position() : transform()->position();
    while (true) {
        if (HasArrived(transform()->position(), destination)) {
            if (Monster* struck = target.get()) {
                struck->TakeDamage(damage, owner.get());
                if (YingLing* hero = owner.get()) hero->NotifyMonsterHit(struck);
            }
            Finish();
            co_return;
        }
        // Once the target is gone the last known position stays, and the shot flies on to it and
        // ends without a hit.
        if (target) destination = target->transform()->position();
        Step(destination, speed);
        co_await engine::NextFrame();
    }
}

engine::Routine YingLingWeaponProjectile::PiercingFlight(engine::Ref<YingLing> owner, engine::Vector3 destination,
                                                         float speed, float hitRadius, float damage,
                                                         bool attackHitEffectState) {
    while (true) {
        if (HasArrived(transform()->position(), destination)) {
            Finish();
            co_return;
        }
        const engine::Vector3 from = Step(destination, speed);
        // When the hero is gone the shot still flies to its end but strikes nothing more.
        if (YingLing* hero = owner.get()) {
            SweepPiercingStep(*hero, from, transform()->position(), hitRadius, damage, attackHitEffectState);
        }
        co_await engine::NextFrame();
    }
}

// A hit can kill a monster and take it out of the live list, so the sweep walks a copy.
void YingLingWeaponProjectile::SweepPiercingStep(YingLing& owner, const engine::Vector3& p, const engine::Vector3& q,
                                                 float hitRadius, float damage, bool attackHitEffectState) {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    sweepSnapshot_.assign(manager->currentWaveMonsters.begin(), manager->currentWaveMonsters.end());
    const engine::Ref<YingLing> ownerRef(&owner);
    for (const engine::Ref<Monster>& entry : sweepSnapshot_) {
        Monster* monster = entry.get();
        // Targets are the monsters whose Faction equals the hero's; those of another value are
        // passed over.
        if (monster == nullptr || monster->Faction != owner.Faction || Contains(piercedMonsters_, monster)) continue;
        if (!SegmentHitTest(p, q, monster->transform()->position(), hitRadius)) continue;
        // Listed before the damage, so a monster is struck at most once per flight even if it
        // stays in reach over several steps.
        piercedMonsters_.emplace_back(monster);
        monster->TakeDamage(damage, &owner);
        if (ownerRef) owner.NotifyMonsterHit(monster, attackHitEffectState);
    }
    sweepSnapshot_.clear();
}

engine::Routine YingLingWeaponProjectile::StraightFlight(engine::Ref<YingLing> owner, engine::Ref<Monster> target,
                                                         engine::Vector3 destination, float speed, float hitRadius,
                                                         float damage, float stunDuration) {
    bool targetHit = false;
    while (true) {
        if (HasArrived(transform()->position(), destination)) {
            // A target that walked out of the path is still struck on arrival, wherever it now
            // stands, so this shot misses only a target that is gone.
            if (!targetHit && target) HitStraightTarget(owner.get(), *target, damage, stunDuration);
            Finish();
            co_return;
        }
        const engine::Vector3 from = Step(destination, speed);
        if (!targetHit && target &&
            SegmentHitTest(from, transform()->position(), target->transform()->position(), hitRadius)) {
            // The flight goes on to its destination after the hit, and this flag stops a second
            // blow on a later step or on arrival.
            targetHit = true;
            HitStraightTarget(owner.get(), *target, damage, stunDuration);
        }
        co_await engine::NextFrame();
    }
}

void YingLingWeaponProjectile::HitStraightTarget(YingLing* owner, Monster& target, float damage, float stunDuration) {
    const engine::Ref<Monster> struck(&target);
    target.TakeDamage(damage, owner);
    // The damage may remove the monster, so the stun waits for it and needs the Ref to hold still;
    // a duration of 0 means no stun.
    if (struck && stunDuration > 0.0f) target.Stun(stunDuration);
    if (owner != nullptr) owner->NotifyMonsterHit(&target);
}

}  // namespace game
