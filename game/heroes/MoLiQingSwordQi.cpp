/*
 * Flies a sword qi in a straight line and strikes the monsters it passes. Launch cleans up its
 * inputs, fixes the destination and starts the flight routine, which moves the object once per
 * frame and sweeps the segment just covered, so fast flights do not skip over monsters. The list
 * of monsters already hit lasts for the whole flight, which limits each to one hit.
 */
#include "game/heroes/MoLiQingSwordQi.h"

#include "game/enemies/Monster.h"
#include "game/heroes/HeroEffects.h"
#include "game/heroes/YingLing.h"
#include "game/heroes/YingLingWeaponProjectile.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace game {

namespace {

constexpr int VISUAL_TRACK = 0;
// Keeps a zero or negative speed from leaving the qi hanging forever short of its destination.
constexpr float MIN_SPEED = 0.01f;
constexpr float MIN_KNOCKBACK_DURATION = 0.01f;
// A direction shorter than this is no direction: the qi stays where it starts.
constexpr float MIN_DIRECTION_LENGTH = 0.00001f;

}  // namespace

// Can be called again on a flying qi: the hit list is emptied and the old flight replaced.
void MoLiQingSwordQi::Launch(YingLing* attackOwner, const engine::Vector3& start, const engine::Vector3& direction,
                             float distance, float moveSpeed, float radius, int hitDamage, float pushDistance,
                             float pushDuration) {
    owner = attackOwner;
    damage = std::max(1, hitDamage);
    speed = std::max(MIN_SPEED, moveSpeed);
    hitRadius = radius > 0.0f ? radius : 0.0f;
    knockbackDistance = pushDistance > 0.0f ? pushDistance : 0.0f;
    knockbackDuration = std::max(MIN_KNOCKBACK_DURATION, pushDuration);

    transform()->SetPosition(start);
    transform()->SetRotation(HeroEffects::FlightRotation(direction));
    PlayVisual();

    const float length = direction.Magnitude();
    const engine::Vector3 unit = length > MIN_DIRECTION_LENGTH ? direction / length : engine::Vector3::zero();
    // With direction (3, 4) and distance 10 the unit is (0.6, 0.8) and the destination lies (6, 8)
    // from the start. A negative distance counts as 0.
    destination_ = start + unit * std::max(distance, 0.0f);
    hitMonsters_.clear();
    // Two flights at once would move the qi twice per frame.
    if (flight_.IsRunning()) StopRoutine(flight_);
    flight_ = StartRoutine(Flight());
}

void MoLiQingSwordQi::PlayVisual() {
    engine::SkeletonAnimation* visual = swordQiSpineAnimation.get();
    if (visual == nullptr || swordQiAnimationName.empty()) return;
    visual->Initialize(false);
    engine::AnimationState* state = visual->animationState();
    if (state != nullptr && visual->HasAnimation(swordQiAnimationName)) {
        state->ClearTrack(VISUAL_TRACK);
        state->SetAnimation(VISUAL_TRACK, swordQiAnimationName, true);
        return;
    }
    engine::Log::Warning("魔礼青剑气特效中找不到动画：" + swordQiAnimationName, this);
}

engine::Routine MoLiQingSwordQi::Flight() {
    while (true) {
        // Tested before moving, so a qi with no distance to cover goes without hitting anything,
        // while the last step of a normal flight is still swept before the qi is removed.
        if (YingLingWeaponProjectile::HasArrived(transform()->position(), destination_)) {
            engine::Object::Destroy(gameObject());
            co_return;
        }
        const engine::Vector3 from = transform()->position();
        transform()->SetPosition(
            YingLingWeaponProjectile::MoveTowardsStep(from, destination_, speed, engine::Time::deltaTime()));
        // Once the owner is gone the qi flies on to its end but deals no damage.
        if (YingLing* hero = owner.get()) SweepStep(*hero, from, transform()->position());
        co_await engine::NextFrame();
    }
}

void MoLiQingSwordQi::SweepStep(YingLing& hero, const engine::Vector3& p, const engine::Vector3& q) {
    // Damage and hit reports can have side effects that remove the hero, so it is looked up again
    // before each use.
    const engine::Ref<YingLing> heroRef(&hero);
    HeroEffects::SweepStep(hero.Faction, p, q, hitRadius, hitMonsters_, sweepSnapshot_, [&](Monster& monster) {
        const engine::Ref<Monster> struck(&monster);
        monster.TakeDamage(damage, heroRef.get());
        if (YingLing* reporting = heroRef.get()) reporting->NotifyMonsterHit(&monster);
        // Only a monster that still exists after the damage is pushed back.
        if (struck) monster.Knockback(knockbackDistance, knockbackDuration);
    });
}

}  // namespace game
