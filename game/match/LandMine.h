#pragma once
// The land mine an active prop lays on a road cell: live from creation, it loops its idle
// animation, and 0.3 s after the first contact of a monster of its side plays its blast and hits
// every such monster touching it for 5; it goes once the blast has played (at least 0.5 s).

#include "game/match/OneShotTrap.h"

#include "engine/core/Object.h"

#include <string>

namespace engine {
class SkeletonAnimation;
}

namespace game {

class LandMine : public OneShotTrap {
public:
    engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
    std::string idleAnimationName = "idle";
    std::string explosionAnimationName = "animation";

    // Arms the mine for monsters of `faction` and plays its idle animation again.
    void Init(GridFaction faction);
    // Plays the named animation on track 0 alone and returns its length at the body's time scale;
    // 0 without a body, and 0 with a "[地雷]" warning when the body lacks it.
    float PlayAnimation(const std::string& animationName, bool loop);

protected:
    void Awake() override;
    float PlayHitShow() override;
};

}  // namespace game
