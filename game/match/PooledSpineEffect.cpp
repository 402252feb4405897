/*
 * Runs one play of a pooled skeletal effect from start to hand-back. Play records the target,
 * offset and version, places the object and starts track 0. LateUpdate then keeps an unparented
 * effect on its target, and Release ends the play and passes the instance to its owner. The
 * playing flag and the version guard Release, so a repeated or outdated call does nothing.
 */
#include "game/match/PooledSpineEffect.h"

#include "game/match/SpineEffectPoolRunner.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace game {

namespace {

// Keeps a duration finite when an effect's animation is slowed to a stop.
constexpr float MIN_TIME_SCALE = 0.01f;
constexpr float MIN_DURATION_SECONDS = 0.01f;

}  // namespace

float PooledSpineEffect::Play(SpineEffectPoolRunner* owner, engine::Transform* target, const engine::Vector3& offset,
                              int32_t version, bool parentToTarget) {
    // Stored before anything can fail: the early exits below call Release, which ignores the call
    // unless playing_ is set and the version matches.
    owner_ = owner;
    followTarget_ = target;
    worldOffset_ = offset;
    playVersion_ = version;
    playing_ = true;
    parentedToTarget_ = parentToTarget;

    if (parentToTarget && target != nullptr) {
        transform()->SetParent(target, false);
    } else {
        UpdatePosition();
    }
    gameObject()->SetActive(true);

    engine::SkeletonAnimation* animation = skeletonAnimation.get();
    if (animation == nullptr) {
        Release(version);
        return 0.0f;
    }
    animation->Initialize(false);
    if (!animation->valid() || !animation->HasAnimation(animationName)) {
        engine::Log::Warning(engine::Format("特效 {0} 缺少动画：{1}", gameObject()->name(), animationName), this);
        Release(version);
        return 0.0f;
    }

    engine::AnimationState* state = animation->animationState();
    state->ClearTrack(0);
    const engine::TrackEntryPtr entry = state->SetAnimation(0, animationName, loop);
    float duration = fallbackDuration;
    if (entry != nullptr && !entry->IsEmptyAnimation()) {
        // A 2 s animation at time scale 0.5 reports 4 s; at scale 0 the divisor becomes 0.01 and
        // it reports 200 s.
        duration = entry->animationDuration() / std::max(animation->timeScale(), MIN_TIME_SCALE);
        // A zero-length animation still reports 0.01 s, which keeps it apart from the 0 that means
        // nothing played.
        duration = std::max(duration, MIN_DURATION_SECONDS);
    }
    if (!loop && entry != nullptr) {
        // Small enough to be held without an allocation; OnDestroy takes it off a live entry.
        playEntry_ = entry;
        playComplete_ = entry->Complete.Add([this, version](engine::TrackEntry*) { Release(version); });
    }
    return duration;
}

void PooledSpineEffect::UpdatePosition() {
    engine::Vector3 position = worldOffset_;
    if (engine::Transform* target = followTarget_.get()) position = target->position() + worldOffset_;
    transform()->SetPosition(position + visualOffset);
}

void PooledSpineEffect::OnDestroy() {
    // The callback captures this, so it must not stay on an entry that outlives the component.
    if (const std::shared_ptr<engine::TrackEntry> entry = playEntry_.lock()) entry->Complete.Remove(playComplete_);
}

void PooledSpineEffect::LateUpdate() {
    if (!playing_) return;
    engine::Transform* target = followTarget_.get();
    if (target == nullptr || !target->gameObject()->activeInHierarchy()) {
        // A loop has nothing left to show; a one-shot plays out where it stands.
        if (loop) Release(playVersion_);
        return;
    }
    // A parented effect already moves with its target's transform.
    if (!parentedToTarget_) UpdatePosition();
}

void PooledSpineEffect::Release(int32_t version) {
    if (!playing_ || version != playVersion_) return;
    followTarget_.Reset();
    // Cleared before the track and the owner are touched, so a nested Release stops at the guard
    // and the effect is handed back once.
    playing_ = false;
    parentedToTarget_ = false;
    if (engine::SkeletonAnimation* animation = skeletonAnimation.get()) {
        if (engine::AnimationState* state = animation->animationState()) state->ClearTrack(0);
    }
    if (SpineEffectPoolRunner* owner = owner_.get()) owner->Release(this);
}

}  // namespace game
