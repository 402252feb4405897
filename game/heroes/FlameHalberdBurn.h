#pragma once
// The burn of 烈焰戟 on a monster's own object: while it burns the monster takes the damage per
// tick with no killer, and the pooled burn effect plays on it. A new application restarts the burn
// with the new damage. Between burns the component stays idle on the monster for the next one.

#include "game/match/PooledSpineEffectHandle.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

namespace game {

class Monster;

class FlameHalberdBurn : public engine::Component {
public:
    // Damage at least 1, duration and interval at least 0.1 s; nothing without a monster here.
    void Apply(float damagePerTick, float duration, float tickInterval);
    void StopBurnEffect();

    bool IsBurning() const { return burnCoroutine_.IsRunning(); }
    const PooledSpineEffectHandle& BurnEffectHandle() const { return burnEffectHandle_; }

protected:
    void OnDestroy() override { StopBurnEffect(); }

private:
    engine::Routine BurnRoutine(float damagePerTick, float duration, float tickInterval);

    engine::Ref<Monster> target_;
    engine::RoutineHandle burnCoroutine_;
    PooledSpineEffectHandle burnEffectHandle_;
};

}  // namespace game
