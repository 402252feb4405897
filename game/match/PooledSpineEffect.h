#pragma once
// The component on every pooled effect template and instance: plays one skeletal animation on
// track 0, at a point, following a target or as a child of one, and hands itself back to the
// runner that made it when the play ends. Every play carries a version, so a late completion or
// a stale handle never ends a newer play of the same instance.

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class SkeletonAnimation;
class TrackEntry;
class Transform;
}  // namespace engine

namespace game {

class SpineEffectPoolRunner;

class PooledSpineEffect : public engine::Component {
public:
    // -- template settings --
    engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
    std::string animationName = "animation";
    // Looping effects last until released; one-shots release themselves when the animation completes.
    bool loop = false;
    // Reported when the track entry has no animation.
    float fallbackDuration = 1.0f;
    // Added to the computed position while following.
    engine::Vector3 visualOffset;

    // Starts a play; returns its duration in seconds, 0 when nothing could play (the effect is
    // then already back with its owner). parentToTarget makes the effect a child of the target,
    // keeping the template's local position.
    float Play(SpineEffectPoolRunner* owner, engine::Transform* target, const engine::Vector3& offset,
               int32_t version, bool parentToTarget);
    // Target position + offset (or the offset alone without a target) + visualOffset.
    void UpdatePosition();
    // Ends the play of that version and returns the effect to its owner; nothing for another version.
    void Release(int32_t version);
    void Stop(int32_t version) { Release(version); }
    bool IsPlaying(int32_t version) const { return playing_ && version == playVersion_; }

    int32_t PlayVersion() const { return playVersion_; }
    bool IsParentedToTarget() const { return parentedToTarget_; }

protected:
    // The follow step, after every object's Update.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Ref<SpineEffectPoolRunner> owner_;
    engine::Ref<engine::Transform> followTarget_;
    engine::Vector3 worldOffset_;
    int32_t playVersion_ = 0;
    bool playing_ = false;
    bool parentedToTarget_ = false;
    // The one-shot's end as heard on its track entry; taken off again if this goes first.
    std::weak_ptr<engine::TrackEntry> playEntry_;
    engine::Delegate<void(engine::TrackEntry*)> playComplete_;
};

}  // namespace game
