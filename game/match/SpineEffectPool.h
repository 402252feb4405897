#pragma once
// Fire-and-forget skeletal effects from per-type pools. Targets are scene transforms; offsets and
// positions are world space. One-shots return their duration in seconds (0 when nothing plays);
// loops return a handle (empty when nothing plays) that the caller keeps and stops.

#include "game/match/PooledSpineEffectHandle.h"
#include "game/match/PooledSpineEffectType.h"

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace game {

class SpineEffectPoolRunner;

class SpineEffectPool {
public:
    // A monster's hurt flash, following it.
    static float PlayEnemyHurt(engine::Transform* target, const engine::Vector3& worldOffset);
    // Stun stars over a monster, over an attacking unit, and a monster's burn: loops that follow.
    static PooledSpineEffectHandle PlayEnemyStun(engine::Transform* target, const engine::Vector3& worldOffset);
    static PooledSpineEffectHandle PlayAllyStun(engine::Transform* target, const engine::Vector3& worldOffset);
    static PooledSpineEffectHandle PlayEnemyBurn(engine::Transform* target, const engine::Vector3& worldOffset);
    // A boss's heal, made a child of the boss.
    static float PlayKongXuanHeal(engine::Transform* target, const engine::Vector3& worldOffset);
    // The placement and merge bursts at a fixed point.
    static float PlayCharacterPlacement(const engine::Vector3& worldPosition);
    static float PlayCharacterMerge(const engine::Vector3& worldPosition);

    // Idle instances of the type made ahead, up to `count` made in all (SpineEffectPoolRunner::Prewarm).
    static void Prewarm(PooledSpineEffectType type, int count);

    // The runner, created (on a new persistent object) when there is none or it was destroyed.
    // nullptr only without a world.
    static SpineEffectPoolRunner* GetRunner();
};

}  // namespace game
