#pragma once
// Refers to one looped play of a pooled effect. Once that play has ended (stopped, or the
// instance reused for a newer play) the handle is stale: IsActive answers false and Stop does
// nothing. An empty handle (nothing played) behaves the same. Keep one per looped effect:
//
//     if (!stunHandle_.IsActive()) stunHandle_ = SpineEffectPool::PlayEnemyStun(transform(), offset);
//     ...
//     stunHandle_.Stop();

#include "engine/core/Object.h"

#include <cstdint>

namespace game {

class PooledSpineEffect;

class PooledSpineEffectHandle {
public:
    PooledSpineEffectHandle() = default;
    PooledSpineEffectHandle(PooledSpineEffect* effect, int32_t version);

    // The effect still exists, is playing, and plays the version this handle was made for.
    bool IsActive() const;
    // Ends that play when it is still the effect's current one, then forgets the effect.
    void Stop();

    // Whether the handle refers to a play at all (it may be stale).
    explicit operator bool() const { return static_cast<bool>(effect_); }
    PooledSpineEffect* Effect() const { return effect_.get(); }
    int32_t Version() const { return version_; }

private:
    engine::Ref<PooledSpineEffect> effect_;
    int32_t version_ = 0;
};

}  // namespace game
