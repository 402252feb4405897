/*
 * Deals damage to a monster at intervals for a limited time while an effect plays on it. Apply
 * replaces the running routine with a new one, and BurnRoutine waits, hurts and finally stops the
 * effect.
 */
#include "game/heroes/FlameHalberdBurn.h"

#include "game/enemies/Monster.h"
#include "game/match/SpineEffectPool.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace game {

namespace {

constexpr float MIN_DAMAGE = 1.0f;
// The floor on the interval also keeps the loop going forward: waits of 0 would never add up to
// the duration.
constexpr float MIN_SECONDS = 0.1f;

}  // namespace

void FlameHalberdBurn::Apply(float damagePerTick, float duration, float tickInterval) {
    target_ = GetComponent<Monster>();
    Monster* target = target_.get();
    if (target == nullptr) return;
    // Without this the old and the new routine would both deal damage.
    if (burnCoroutine_.IsRunning()) StopRoutine(burnCoroutine_);
    // An effect that is still playing is kept through a restart.
    if (!burnEffectHandle_.IsActive()) {
        burnEffectHandle_ = SpineEffectPool::PlayEnemyBurn(target->transform(), engine::Vector3::zero());
    }
    burnCoroutine_ = StartRoutine(BurnRoutine(std::max(MIN_DAMAGE, damagePerTick), std::max(MIN_SECONDS, duration),
                                              std::max(MIN_SECONDS, tickInterval)));
}

engine::Routine FlameHalberdBurn::BurnRoutine(float damagePerTick, float duration, float tickInterval) {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        // The last wait is cut to fit: 2.5 s with an interval of 1 s hurts at 1, 2 and 2.5 s, each
        // time in full.
        const float wait = std::min(tickInterval, duration - elapsed);
        co_await engine::WaitSeconds(wait);
        elapsed += wait;
        // Asked again after every wait, as the monster may have gone meanwhile.
        Monster* target = target_.get();
        if (target == nullptr) co_return;
        target->TakeDamage(damagePerTick);
    }
    burnCoroutine_ = {};
    StopBurnEffect();
}

void FlameHalberdBurn::StopBurnEffect() {
    if (burnEffectHandle_) burnEffectHandle_.Stop();
    burnEffectHandle_ = {};
}

}  // namespace game
