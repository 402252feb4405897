/*
 * Runs a chain of area hits along a road as one routine. Init clamps its inputs, stores them and
 * starts Strikes, which for each strike shows the effect and then has DamageAt pick and hit the
 * monsters. The routine keeps reading the fields Init filled, so they must stay unchanged until
 * the object destroys itself.
 */
#include "game/props/RainstormStrikeSequence.h"

#include "game/enemies/Monster.h"
#include "game/props/PropBoard.h"
#include "game/props/PropEffects.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace game {

namespace {
// How long a strike effect stays when its skeleton has nothing to play.
constexpr float EFFECT_WITHOUT_ANIMATION_SECONDS = 1.0f;
}

void RainstormStrikeSequence::Init(const std::vector<engine::Vector3>& road, GridFaction side,
                                   std::shared_ptr<const engine::SkeletonData> skeleton, const std::string& animation,
                                   int count, float intervalSeconds, int strikeDamage) {
    path = road;
    targetFaction = side;
    effectSkeleton = std::move(skeleton);
    animationName = animation;
    strikeCount = std::max(1, count);
    interval = std::max(0.0f, intervalSeconds);
    damage = std::max(1, strikeDamage);
    StartRoutine(Strikes());
}

// The road's last point is never struck.
engine::Routine RainstormStrikeSequence::Strikes() {
    const int pointCount = static_cast<int>(path.size());
    // Five points and a count of 10 give min(10, 4) = 4 strikes, at indices 3, 2, 1 and 0. An
    // empty or one-point road gives none and goes straight to Destroy.
    const int strikes = std::min(strikeCount, std::max(0, pointCount - 1));
    for (int k = 1; k <= strikes; ++k) {
        const int index = pointCount - 1 - k;
        ShowStrikeEffect(k, path[static_cast<size_t>(index)]);
        DamageAt(index);
        // No wait follows the last strike: three strikes 0.5 s apart finish after 1.0 s.
        if (k < strikes && interval > 0.0f) co_await engine::WaitSeconds(interval);
    }
    Destroy(gameObject());
}

void RainstormStrikeSequence::DamageAt(int pointIndex) {
    struck_.clear();
    for (Monster* monster : engine::FindObjectsOfType<Monster>()) {
        if (monster->Faction != targetFaction) continue;
        // Positions are read afresh for each strike, so a monster that moves between strikes can
        // be hit twice or not at all.
        if (PropBoard::NearestRoadPoint(path, monster->transform()->position()) == pointIndex) struck_.emplace_back(monster);
    }
    for (const engine::Ref<Monster>& monster : struck_) {
        // An earlier hit in this loop may have destroyed this monster, so the reference is tested
        // just before use.
        if (monster) monster->TakeDamage(damage);
    }
    struck_.clear();
}

void RainstormStrikeSequence::ShowStrikeEffect(int sequenceNumber, const engine::Vector3& point) const {
    if (!effectSkeleton) return;
    engine::SkeletonAnimation* effect = engine::SkeletonAnimation::NewSkeletonAnimationGameObject(
        effectSkeleton, nullptr, "暴风雨特效_" + std::to_string(sequenceNumber));
    if (effect == nullptr) return;
    effect->transform()->SetPosition(point);
    effect->SetSortingOrder(EffectSortingOrder);
    effect->Initialize(false);
    float lifetime = EFFECT_WITHOUT_ANIMATION_SECONDS;
    const engine::SkeletonClip* clip = effect->valid() ? effect->FindAnimation(animationName) : nullptr;
    if (clip == nullptr && effect->valid()) clip = effect->FirstAnimation();
    if (clip != nullptr && effect->animationState() != nullptr) {
        effect->animationState()->SetAnimation(0, clip, false);
        lifetime = PropEffects::EffectLifetime(clip->duration);
    }
    Destroy(effect->gameObject(), lifetime);
}

}  // namespace game
