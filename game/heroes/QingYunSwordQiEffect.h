#pragma once
// The sword qi of 青云剑: a visual that flies from the hero to the monster hit, its animation
// looping, and goes when it arrives. It deals no damage.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <string>

namespace engine {
class SkeletonAnimation;
}

namespace game {

class QingYunSwordQiEffect : public engine::Component {
public:
    engine::Ref<engine::SkeletonAnimation> swordQiAnimation;   // the first child skeleton when unset
    std::string animationName = "animation";

    // Placed at start and turned so its local up points at the destination; gone at once when the
    // two are within 0.01 in the plane. Speed at least 0.01.
    void Launch(const engine::Vector3& start, const engine::Vector3& destination, float moveSpeed);
    void PlayAnimation();

private:
    engine::Routine FlyTo(engine::Vector3 destination, float moveSpeed);
};

}  // namespace game
