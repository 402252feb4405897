/*
 * Pairs an effect with a play version, so a call through the handle acts on that one play.
 */
#include "game/match/PooledSpineEffectHandle.h"

#include "game/match/PooledSpineEffect.h"

namespace game {

PooledSpineEffectHandle::PooledSpineEffectHandle(PooledSpineEffect* effect, int32_t version)
    : effect_(effect), version_(version) {}

bool PooledSpineEffectHandle::IsActive() const { return effect_ && effect_->IsPlaying(version_); }

void PooledSpineEffectHandle::Stop() {
    if (PooledSpineEffect* effect = effect_.get()) effect->Release(version_);
    // Forgotten even when the version was stale.
    effect_.Reset();
}

}  // namespace game
