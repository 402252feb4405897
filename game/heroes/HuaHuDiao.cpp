/*
 * Drives one beast from its start to its removal through a single routine: run to the target,
 * latch on, bite in ticks, vanish. The body animation started at the latch runs beside that
 * routine and can end the beast first, through its completion callback or through a delayed
 * destruction. Owner and target are held as references that are tested again after each wait,
 * since either may disappear in between. LateUpdate keeps the beast on its target for as long as
 * biteTarget is set.
 */
#include "game/heroes/HuaHuDiao.h"

#include "game/enemies/Monster.h"
#include "game/heroes/HeroEffects.h"
#include "game/heroes/YingLing.h"
#include "game/heroes/YingLingWeaponProjectile.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr int ANIMATION_TRACK = 0;
// Close enough to latch on (squared distance, three axes).
constexpr float LATCH_DISTANCE_SQR = 0.01f;
// A move shorter than this (squared) keeps the facing.
constexpr float MIN_FACING_MOVE_SQR = 0.0001f;
// A nearly vertical move has no clear side, so it must not flip the beast.
constexpr float MIN_FACING_X = 0.0001f;
constexpr float MIN_TICK_DAMAGE = 0.01f;
// A zero interval would deal every tick in one frame without end.
constexpr float MIN_TICK_SECONDS = 0.01f;
// Keeps the division by the time scale finite: a paused one-second animation gives a delay of 100
// s instead of a division by zero.
constexpr float MIN_BODY_TIME_SCALE = 0.01f;
// The scheduled removal comes just after the body animation would have completed.
constexpr float BODY_REMOVAL_MARGIN_SECONDS = 0.05f;

}  // namespace

void HuaHuDiao::Attack(YingLing* owner, Monster* target, float moveSpeed, float biteDuration,
                       float damageTickInterval, float damagePerSecond) {
    StartRoutine(Bite(engine::Ref<YingLing>(owner), engine::Ref<Monster>(target), moveSpeed, biteDuration,
                      std::max(damageTickInterval, MIN_TICK_SECONDS), damagePerSecond));
}

// Damage is per second, split over ticks. With a duration of 1 s, an interval of 0.4 s and 10
// damage per second the ticks last 0.4, 0.4 and 0.2 s and deal 4, 4 and 2.
engine::Routine HuaHuDiao::Bite(engine::Ref<YingLing> owner, engine::Ref<Monster> target, float moveSpeed,
                                float biteDuration, float damageTickInterval, float damagePerSecond) {
    // The squared limit of 0.01 means a distance of 0.1. The target comes first in the test
    // because it may have gone during the last wait.
    while (target && (target->transform()->position() - transform()->position()).SqrMagnitude() > LATCH_DISTANCE_SQR) {
        const engine::Vector3 from = transform()->position();
        const engine::Vector3 to = YingLingWeaponProjectile::MoveTowardsStep(
            from, target->transform()->position(), moveSpeed, engine::Time::deltaTime());
        transform()->SetPosition(to);
        const engine::Vector3 move = to - from;
        if (move.SqrMagnitude() > MIN_FACING_MOVE_SQR) FaceMove(move.x);
        co_await engine::NextFrame();
    }

    PlayBodyAttack();
    PlayBiteEffect();
    // With the target gone biteTarget stays empty and the tick loop is skipped, so the routine
    // falls straight through to Vanish.
    if (Monster* latched = target.get()) {
        biteTarget = latched->transform();
        transform()->SetPosition(latched->transform()->position());
    }

    float elapsed = 0.0f;
    while (target && elapsed < biteDuration) {
        // The last tick is cut to the time left, so the ticks together never exceed the bite's
        // duration.
        const float tick = std::min(damageTickInterval, biteDuration - elapsed);
        // This hit may kill the target, which is why the waiting loop below tests it again before
        // touching its transform.
        target->TakeDamage(std::max(MIN_TICK_DAMAGE, tick * damagePerSecond), owner.get());
        float spent = 0.0f;
        while (target && spent < tick) {
            transform()->SetPosition(target->transform()->position());
            spent += engine::Time::deltaTime();
            co_await engine::NextFrame();
        }
        // Adds the nominal tick, not the time spent: at 0.1 s per frame a 0.25 s tick waits three
        // frames but counts as 0.25, so the number of ticks does not depend on the frame rate.
        elapsed += tick;
    }
    Vanish();
}

void HuaHuDiao::LateUpdate() {
    // Runs after the frame's regular updates, so the beast does not trail a target that moved in
    // them.
    if (const engine::Transform* stuck = biteTarget.get()) transform()->SetPosition(stuck->position());
}

// Covers removals that bypass OnBodyAttackComplete, such as the end of the bite or the scheduled
// destruction.
void HuaHuDiao::OnDestroy() { DetachBodyHandler(); }

void HuaHuDiao::FaceMove(float moveX) {
    if (std::fabs(moveX) <= MIN_FACING_X) return;
    engine::Vector3 scale = transform()->localScale();
    // Taking the absolute value first makes repeated calls harmless: an x scale of -0.8 becomes
    // 0.8 when moving right and stays -0.8 when moving left.
    scale.x = moveX < 0.0f ? -std::fabs(scale.x) : std::fabs(scale.x);
    transform()->SetLocalScale(scale);
    transform()->SetLocalRotation(engine::Quaternion::identity());
}

void HuaHuDiao::PlayBodyAttack() {
    engine::SkeletonAnimation* body = foxSkeletonAnimation.get();
    if (body == nullptr) return;
    body->Initialize(false);
    engine::AnimationState* state = body->animationState();
    // Without this animation neither the callback nor the delayed destruction is set up, and the
    // end of the bite alone removes the beast.
    if (state == nullptr || !body->HasAnimation(foxAttackAnimationName)) {
        engine::Log::Warning("[花狐貂] 未找到本体攻击动画：" + foxAttackAnimationName, this);
        return;
    }
    // Must precede the new entry: once activeFoxAttackEntry is overwritten, the old handler can no
    // longer be reached.
    DetachBodyHandler();
    state->ClearTrack(ANIMATION_TRACK);
    activeFoxAttackEntry = state->SetAnimation(ANIMATION_TRACK, foxAttackAnimationName, false);
    if (!activeFoxAttackEntry) return;
    // The callback holds a reference instead of this, so it does nothing if it fires after the
    // beast is gone.
    const engine::Ref<HuaHuDiao> self(this);
    bodyCompleteHandler_ = activeFoxAttackEntry->Complete.Add([self](engine::TrackEntry*) {
        if (HuaHuDiao* beast = self.get()) beast->OnBodyAttackComplete();
    });
    const float duration = activeFoxAttackEntry->animationDuration();
    if (duration > 0.0f) {
        const float timeScale =
            std::max(std::fabs(body->timeScale() * activeFoxAttackEntry->timeScale()), MIN_BODY_TIME_SCALE);
        // A 1.2 s animation at a combined scale of 2 gives 0.6 + 0.05 = 0.65 s.
        engine::Object::Destroy(gameObject(), duration / timeScale + BODY_REMOVAL_MARGIN_SECONDS);
    }
}

void HuaHuDiao::PlayBiteEffect() {
    engine::SkeletonAnimation* effect = attackEffect.get();
    if (effect == nullptr) return;
    HeroEffects::SetVisualShown(*effect, *this, true);
    effect->Initialize(false);
    engine::AnimationState* state = effect->animationState();
    if (state == nullptr || !effect->HasAnimation(attackAnimationName)) {
        engine::Log::Warning("[花狐貂] 未找到咬击特效动画：" + attackAnimationName, this);
        // Undoes the showing above, so an effect that cannot play does not stay visible.
        HeroEffects::SetVisualShown(*effect, *this, false);
        return;
    }
    state->ClearTrack(ANIMATION_TRACK);
    const engine::TrackEntryPtr entry = state->SetAnimation(ANIMATION_TRACK, attackAnimationName, false);
    if (!entry) return;
    const engine::Ref<HuaHuDiao> self(this);
    entry->Complete.Add([self](engine::TrackEntry*) {
        HuaHuDiao* beast = self.get();
        if (beast != nullptr && beast->attackEffect) HeroEffects::SetVisualShown(*beast->attackEffect, *beast, false);
    });
}

void HuaHuDiao::OnBodyAttackComplete() {
    // Detaching needs the entry, so it comes before the reset.
    DetachBodyHandler();
    activeFoxAttackEntry.reset();
    Vanish();
}

// May be called repeatedly: the handle is cleared, so a second call finds nothing to remove.
void HuaHuDiao::DetachBodyHandler() {
    if (activeFoxAttackEntry && bodyCompleteHandler_) activeFoxAttackEntry->Complete.Remove(bodyCompleteHandler_);
    bodyCompleteHandler_ = {};
}

void HuaHuDiao::Vanish() {
    // Stops LateUpdate from moving the beast while its destruction is pending.
    biteTarget.Reset();
    engine::Object::Destroy(gameObject());
}

}  // namespace game
