/*
 * Flies a wheel out and back as a coroutine, striking monsters on the way, and then destroys it or
 * puts it in a pool. Launch stores the flight's values and starts Flight, which awaits Leg once
 * per direction; Leg moves the wheel one step per frame and sweeps that step for hits. A wheel
 * that carries a template name ends in the hero effect pool through two end-of-frame hooks.
 * Prewarm fills the same pool ahead of time, and TakeKept hands out a reset wheel, which then
 * needs a Launch to fly.
 */
#include "game/heroes/NeZhaFireWheel.h"

#include "game/enemies/Monster.h"
#include "game/heroes/HeroEffectPool.h"
#include "game/heroes/HeroEffects.h"
#include "game/heroes/YingLing.h"
#include "game/heroes/YingLingWeaponProjectile.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

namespace game {

namespace {

// Both loops play on this one track, so starting the return loop replaces the outbound one.
constexpr int VISUAL_TRACK = 0;
// The wheel turns only toward a direction at least this long (squared, in the plane).
constexpr float MIN_TURN_SQR = 0.0001f;

// Ignores z and skips the square root. The limit 0.0001 is a length of 0.01 squared: a move of
// 0.02 gives 0.0004 and turns the wheel, while 0.005 gives 0.000025 and does not.
float PlaneSqrMagnitude(const engine::Vector3& v) { return v.x * v.x + v.y * v.y; }

// Room for a wave's monsters in the hit lists, taken when the (pooled) wheel is made.
constexpr size_t HIT_ROOM = 128;

}  // namespace

// Clearing a vector keeps its capacity, so this room serves later flights of the same wheel too.
NeZhaFireWheel::NeZhaFireWheel() {
    legHits_.reserve(HIT_ROOM);
    sweepSnapshot_.reserve(HIT_ROOM);
}

void NeZhaFireWheel::Launch(YingLing* attackOwner, const engine::Vector3& start, const engine::Vector3& direction,
                            float distance, float moveSpeed, float radius, int hitDamage, float stunTime) {
    owner = attackOwner;
    speed = moveSpeed;
    hitRadius = radius;
    damage = hitDamage;
    stunDuration = stunTime;
    isReturning_ = false;
    transform()->SetPosition(start);
    // A direction too short to give an angle leaves the rotation as it was.
    if (PlaneSqrMagnitude(direction) > MIN_TURN_SQR) transform()->SetRotation(HeroEffects::FlightRotation(direction));
    PlayVisual(skillEffectAnimationName);
    // Ends a flight still under way; otherwise two routines would move the same wheel. All values
    // are already stored by now, because the new flight takes its first step at once.
    StopAllRoutines();
    // The direction is not normalised, so its length scales the reach: length 2 with distance 3
    // ends 6 units away.
    StartRoutine(Flight(start, start + direction * distance));
}

void NeZhaFireWheel::PlaySkillEffect() { PlayVisual(skillEffectAnimationName); }

void NeZhaFireWheel::OnDestroy() { StopVisual(); }

// Both points are taken by value because the coroutine outlives the call that started it, and
// references to Launch's arguments would dangle.
engine::Routine NeZhaFireWheel::Flight(engine::Vector3 start, engine::Vector3 outboundEnd) {
    co_await Leg(outboundEnd, true);
    isReturning_ = true;
    PlayVisual(returnEffectAnimationName);
    // No turning on the way back, so the wheel keeps its last outbound rotation.
    co_await Leg(start, false);
    StopVisual();
    // Static, so the hooks still exist at the end of the frame, after this coroutine has finished.
    static constexpr engine::KeepHooks HOOKS{&NeZhaFireWheel::AcceptKept, &NeZhaFireWheel::KeepInPool};
    if (keepTemplate_.empty() || HeroEffectPool::Current() == nullptr) {
        engine::Object::Destroy(gameObject());
        co_return;
    }
    // Ends as a destroy would; at the end of the frame the wheel is kept instead.
    engine::Object::DestroyOrKeep(gameObject(), gameObject(), HOOKS);
}

bool NeZhaFireWheel::AcceptKept(engine::GameObject& object, engine::Object&) {
    // Asked again at the end of the frame, since the pool may have gone after Flight checked for
    // it.
    if (HeroEffectPool::Current() == nullptr) return false;
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        if (auto* wheel = dynamic_cast<const NeZhaFireWheel*>(object.ComponentAt(i))) return !wheel->keepTemplate_.empty();
    }
    return false;
}

void NeZhaFireWheel::KeepInPool(engine::GameObject& object, engine::Object&) {
    // Uses the pool and the wheel unchecked, relying on AcceptKept having just found both.
    HeroEffectPool::Current()->Keep(object.GetComponent<NeZhaFireWheel>()->keepTemplate_, object);
}

void NeZhaFireWheel::Prewarm(const std::string& templatePath, int count) {
    HeroEffectPool* pool = HeroEffectPool::Current();
    if (pool == nullptr || templatePath.empty() || !engine::Templates::Exists(templatePath)) return;
    // Counts the wheels already waiting: with a count of 3 and one idle, two are made.
    while (pool->IdleCount(templatePath) < count) {
        engine::GameObject* object = engine::Templates::Instantiate(templatePath);
        auto* wheel = object != nullptr ? object->GetComponent<NeZhaFireWheel>() : nullptr;
        if (wheel == nullptr) {
            if (object != nullptr) engine::Object::DestroyImmediate(object);
            return;
        }
        // Without this mark the wheel would be destroyed after its first flight instead of
        // returning to the pool.
        wheel->KeepAfterFlight(templatePath);
        pool->Keep(templatePath, *object);
    }
}

NeZhaFireWheel* NeZhaFireWheel::TakeKept(std::string_view templatePath, const engine::Vector3& position) {
    HeroEffectPool* pool = HeroEffectPool::Current();
    if (pool == nullptr || templatePath.empty()) return nullptr;
    // Drops unusable objects and tries the next, until a good wheel turns up or none is left.
    while (engine::GameObject* object = pool->Take(templatePath)) {
        auto* wheel = object->GetComponent<NeZhaFireWheel>();
        if (wheel == nullptr || wheel->IsPendingDestroy()) {
            engine::Object::Destroy(object);
            continue;
        }
        // Its parts sort after everything made so far, and Refs to the last flight's read as empty;
        // the wheel's own link to its visual is made again.
        engine::SkeletonAnimation* visual = wheel->skillEffectSpineAnimation.get();
        object->TakeNewIdentities();
        wheel->skillEffectSpineAnimation = visual;
        object->transform()->SetPosition(position);
        object->transform()->SetRotation(engine::Quaternion::identity());
        // The figure starts over from its setup pose, as a new copy's does.
        if (visual != nullptr) visual->Restart();
        // Activated last, once position, rotation and pose have been reset.
        object->SetActive(true);
        return wheel;
    }
    return nullptr;
}

engine::Routine NeZhaFireWheel::Leg(engine::Vector3 end, bool turnAlongMoves) {
    // Emptied per leg, so a monster struck on the way out can be struck again on the way back.
    legHits_.clear();
    while (!YingLingWeaponProjectile::HasArrived(transform()->position(), end)) {
        const engine::Vector3 from = transform()->position();
        const engine::Vector3 to = YingLingWeaponProjectile::MoveTowardsStep(from, end, speed, engine::Time::deltaTime());
        transform()->SetPosition(to);
        if (turnAlongMoves && PlaneSqrMagnitude(to - from) > MIN_TURN_SQR) {
            transform()->SetRotation(HeroEffects::FlightRotation(to - from));
        }
        // Looked up at each step, because the hero may vanish in mid-flight.
        if (const YingLing* hero = owner.get()) {
            // Passes both ends of the step, not just the new position, so a fast wheel does not
            // skip a monster between two frames.
            HeroEffects::SweepStep(hero->Faction, from, to, hitRadius, legHits_, sweepSnapshot_, [this](Monster& monster) {
                // The damage may destroy the monster, so the reference is tested before the stun.
                const engine::Ref<Monster> struck(&monster);
                monster.TakeDamage(damage);
                if (struck) monster.Stun(stunDuration);
            });
        }
        // Also waits after the step that reaches the end; arrival is noticed one frame later, and
        // the next leg then starts in that same frame.
        co_await engine::NextFrame();
    }
}

void NeZhaFireWheel::PlayVisual(const std::string& animationName) {
    engine::SkeletonAnimation* visual = skillEffectSpineAnimation.get();
    if (visual == nullptr || animationName.empty()) return;
    HeroEffects::SetVisualShown(*visual, *this, true);
    visual->Initialize(false);
    engine::AnimationState* state = visual->animationState();
    if (state != nullptr && visual->HasAnimation(animationName)) {
        state->ClearTrack(VISUAL_TRACK);
        state->SetAnimation(VISUAL_TRACK, animationName, true);
        return;
    }
    engine::Log::Warning("哪吒技能特效中找不到动画：" + animationName, this);
    // The visual was shown before the animation was looked up, so a missing one hides it again.
    HeroEffects::SetVisualShown(*visual, *this, false);
}

void NeZhaFireWheel::StopVisual() {
    engine::SkeletonAnimation* visual = skillEffectSpineAnimation.get();
    if (visual == nullptr) return;
    if (engine::AnimationState* state = visual->animationState()) state->ClearTrack(VISUAL_TRACK);
    HeroEffects::SetVisualShown(*visual, *this, false);
}

}  // namespace game
