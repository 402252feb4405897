#pragma once
// AoBing's dragon: made per release at the scene root, it dashes along a path of road points,
// forward then back, hitting each monster of its owner's side that its head touches once per
// dash, then calls its finish callback and destroys itself. Its hits make no weapon report.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <functional>
#include <vector>

namespace game {

class Monster;
class YingLing;

class AoBingDragon : public engine::Component {
public:
    // Stores the owner, radius and callback. With at least two points the dragon moves to the
    // first and dashes dashCount times (at least once) in totalDuration seconds (at least 0.01);
    // with fewer it calls finished at once and destroys itself.
    void Play(YingLing* attackOwner, std::vector<engine::Vector3> dashPath, int dashCount, float totalDuration,
              float headHitRadius, std::function<void()> finished);

    YingLing* owner() const { return owner_.get(); }
    float hitRadius() const { return hitRadius_; }
    bool IsDashing() const { return dashes_.IsRunning(); }

private:
    engine::Routine Dashes(std::vector<engine::Vector3> dashPath, int dashCount, float totalDuration);
    // Turns the dragon's local x axis along a move.
    void FaceAlong(const engine::Vector3& move);
    // Damages every monster of the owner's side touched by the move from p to q that this dash
    // has not hit yet.
    void Sweep(const engine::Vector3& p, const engine::Vector3& q);
    void Finish();

    engine::Ref<YingLing> owner_;
    float hitRadius_ = 0.0f;
    std::function<void()> onFinished_;
    engine::RoutineHandle dashes_;
    std::vector<engine::Ref<Monster>> hitThisDash_;
    std::vector<engine::Ref<Monster>> sweepSnapshot_;   // kept to reuse its storage
};

}  // namespace game
