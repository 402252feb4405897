/*
 * Runs one burn at a time as a routine: Apply settles the damage, replaces the running routine and
 * makes sure of the visual, then BurnRoutine ticks until the duration is used up and resets the
 * state.
 */
#include "game/heroes/ThreePointedDoubleEdgedBladeBurn.h"

#include "game/enemies/Monster.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace game {

namespace {

// A tick interval of 0 would never advance the elapsed time, so the loop in BurnRoutine would not
// end.
constexpr float MIN_SECONDS = 0.1f;

}  // namespace

void ThreePointedDoubleEdgedBladeBurn::Apply(float incomingDamagePerTick, float duration, float tickInterval,
                                             std::string_view effectPrefab) {
    target_ = GetComponent<Monster>();
    if (!target_) return;
    // A running burn of 6 hit by one of 5.2 stays at 6, with its timing restarted.
    damagePerTick_ = std::max(damagePerTick_, incomingDamagePerTick);
    if (burnCoroutine_.IsRunning()) StopRoutine(burnCoroutine_);
    EnsureEffect(effectPrefab);
    burnCoroutine_ =
        StartRoutine(BurnRoutine(damagePerTick_, std::max(MIN_SECONDS, duration), std::max(MIN_SECONDS, tickInterval)));
}

void ThreePointedDoubleEdgedBladeBurn::EnsureEffect(std::string_view effectPrefab) {
    Monster* target = target_.get();
    // A visual already in place is kept, even when a different template is passed.
    if (effectInstance_ || target == nullptr || effectPrefab.empty() || !engine::Templates::Exists(effectPrefab)) return;
    engine::GameObject* effect = engine::Templates::Instantiate(effectPrefab, target->transform());
    if (effect == nullptr) return;
    effect->transform()->SetLocalPosition(engine::Vector3::zero());
    effect->transform()->SetLocalRotation(engine::Quaternion::identity());
    effect->SetActive(true);
    effectInstance_ = effect;
}

void ThreePointedDoubleEdgedBladeBurn::ClearEffect() {
    if (engine::GameObject* effect = effectInstance_.get()) engine::Object::Destroy(effect);
    effectInstance_ = {};
}

engine::Routine ThreePointedDoubleEdgedBladeBurn::BurnRoutine(float damage, float duration, float tickInterval) {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        // The last wait is cut to the time left, but its tick deals full damage: 2.5 s at 1 s
        // waits 1, 1 and 0.5, so three ticks.
        const float wait = std::min(tickInterval, duration - elapsed);
        co_await engine::WaitSeconds(wait);
        elapsed += wait;
        // Fetched again after each wait, since the monster may have gone in the meantime.
        Monster* target = target_.get();
        if (target == nullptr) co_return;
        if (engine::Log::InfoEnabled()) engine::Log::Info(engine::Format("灼烧造成伤害为：{0:0.##}", damage), this);
        target->TakeDamage(damage);
    }
    // Reached only when the time runs out; a routine stopped by Apply skips this, which is how
    // damage and visual carry over into the restarted burn.
    burnCoroutine_ = {};
    damagePerTick_ = 0.0f;
    ClearEffect();
}

}  // namespace game
