#pragma once
// The burn of 三尖两刃刀 on a monster's own object: each tick deals the strongest damage applied
// since this burn began, with no killer, while a flame visual sits on the monster. A new
// application restarts the timing; when the burn ends its damage returns to 0 and the visual goes.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace game {

class Monster;

class ThreePointedDoubleEdgedBladeBurn : public engine::Component {
public:
    // Duration and interval at least 0.1 s; effectPrefab (may be empty) is the visual's template.
    // Nothing without a monster here.
    void Apply(float incomingDamagePerTick, float duration, float tickInterval, std::string_view effectPrefab);
    // Places the visual under the monster unless one is there.
    void EnsureEffect(std::string_view effectPrefab);
    void ClearEffect();

    float DamagePerTick() const { return damagePerTick_; }
    bool IsBurning() const { return burnCoroutine_.IsRunning(); }
    engine::GameObject* EffectInstance() const { return effectInstance_.get(); }

protected:
    void OnDestroy() override { ClearEffect(); }

private:
    engine::Routine BurnRoutine(float damage, float duration, float tickInterval);

    engine::Ref<Monster> target_;
    engine::RoutineHandle burnCoroutine_;
    float damagePerTick_ = 0.0f;
    engine::Ref<engine::GameObject> effectInstance_;
};

}  // namespace game
