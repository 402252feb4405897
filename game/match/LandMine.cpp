/*
 * Plays the mine's animations for the trap it is built on. Awake and Init start the idle loop and
 * PlayHitShow the blast, all through PlayAnimation, whose returned length sets how long the base
 * class waits before destroying the mine.
 */
#include "game/match/LandMine.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace game {

namespace {

constexpr int BODY_TRACK = 0;
// Keeps a frozen body's animation length finite.
constexpr float MIN_TIME_SCALE = 0.01f;

}  // namespace

void LandMine::Awake() { PlayAnimation(idleAnimationName, true); }

void LandMine::Init(GridFaction faction) {
    SetOwnerFaction(faction);
    PlayAnimation(idleAnimationName, true);
}

float LandMine::PlayHitShow() { return PlayAnimation(explosionAnimationName, false); }

float LandMine::PlayAnimation(const std::string& animationName, bool loop) {
    engine::SkeletonAnimation* body = skeletonAnimation.get();
    if (body == nullptr) return 0.0f;
    body->Initialize(false);
    const engine::SkeletonClip* clip = body->FindAnimation(animationName);
    engine::AnimationState* state = body->animationState();
    // Tested before the tracks are cleared, so an unknown name leaves the running animation as it
    // is.
    if (clip == nullptr || state == nullptr) {
        engine::Log::Warning("[地雷] 骨骼动画中没有 " + animationName + " 动画。", this);
        return 0.0f;
    }
    state->ClearTracks();
    state->SetAnimation(BODY_TRACK, clip, loop);
    // A 1.2 s clip lasts 0.6 s at time scale 2; at time scale 0 the floor gives 120 s instead of a
    // division by zero.
    return clip->duration / std::max(MIN_TIME_SCALE, body->timeScale());
}

}  // namespace game
