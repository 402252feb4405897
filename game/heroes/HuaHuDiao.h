#pragma once
// MoLiShou's beast. Attack sends it running to its target; once close it latches on (its body plays
// the attack animation, the bite effect shows), sticks to the target at the end of every frame and
// bites in ticks, each dealt at the start of its interval with the hero as killer and without a
// weapon report. It goes at the earliest of the bite's end, the completion of its body's attack
// animation and the destruction scheduled for that animation's length, so a body animation shorter
// than the bite ends it early. A target gone on the way leaves nothing to bite: the beast plays
// its animations and goes at once.

#include "engine/anim/AnimationState.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <memory>
#include <string>

namespace engine {
class SkeletonAnimation;
class Transform;
}  // namespace engine

namespace game {

class Monster;
class YingLing;

class HuaHuDiao : public engine::Component {
public:
    // -- template values --
    engine::Ref<engine::SkeletonAnimation> attackEffect;          // the bite effect, shown while biting
    std::string attackAnimationName = "animation";
    engine::Ref<engine::SkeletonAnimation> foxSkeletonAnimation;  // the beast's body
    std::string foxAttackAnimationName = "atk";

    // -- state --
    std::shared_ptr<engine::TrackEntry> activeFoxAttackEntry;
    engine::Ref<engine::Transform> biteTarget;   // what the beast sticks to

    // Starts the run and the bite. Ticks still land when the owner is gone, without a killer. A tick
    // interval below 0.01 s counts as 0.01 s, so at most one tick lands per frame.
    void Attack(YingLing* owner, Monster* target, float moveSpeed, float biteDuration, float damageTickInterval,
                float damagePerSecond);

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Routine Bite(engine::Ref<YingLing> owner, engine::Ref<Monster> target, float moveSpeed,
                         float biteDuration, float damageTickInterval, float damagePerSecond);
    // Faces the horizontal direction of a move through the x scale.
    void FaceMove(float moveX);
    void PlayBodyAttack();
    void PlayBiteEffect();
    void OnBodyAttackComplete();
    void DetachBodyHandler();
    void Vanish();

    engine::CallbackList<engine::TrackEntry*>::Callback bodyCompleteHandler_;
};

}  // namespace game
