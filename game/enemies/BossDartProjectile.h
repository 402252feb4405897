#pragma once
// The dart of the boss 陈桐: made from the template "Effects/ChenTongDart", it flies straight at
// its soldier's position, turned to point at it, loops its flight animation and runs onHit once
// when it arrives. It is an object of its own, so it outlives the boss; a target that is gone
// ends the flight without a hit. A dart whose flight ended waits, inactive, with the world's idle
// darts and flies again for a later launch with a new BossDartProjectile, as a new copy would.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RecycledBlocks.h"

#include <functional>
#include <string>

namespace engine {
class SkeletonAnimation;
class Transform;
}  // namespace engine

namespace game {

class CommonCharacter;

class BossDartProjectile : public engine::Component {
public:
    static constexpr const char* TemplatePath = "Effects/ChenTongDart";

    // A dart flies every few seconds: its memory is recycled.
    static void* operator new(size_t size) { return engine::TakeBlock(size); }
    static void operator delete(void* block, size_t size) { engine::GiveBlock(block, size); }

    engine::Ref<engine::Transform> target;   // the soldier's transform
    float speed = 0.0f;                      // world units a second, at least 0.01 once launched
    std::function<void()> onHit;             // run once on arrival
    // Loses a level on arrival, after onHit, while above level 1 (the boss's dart; no callback to
    // hold the soldier, so a launch allocates nothing).
    engine::Ref<CommonCharacter> downgradeOnHit;
    // The dart's animation; the first skeleton among the children when unset.
    engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
    std::string flightAnimationName = "zidan";

    // A dart from the template at start flying at target; nullptr (with an error line for a
    // missing template or component) when none was made.
    static BossDartProjectile* Launch(const engine::Vector3& start, CommonCharacter* target, float projectileSpeed,
                                      std::function<void()> onHit);
    // Makes darts until `count` wait with the world's idle darts (a boss throws while its first
    // dart is made before the battle, not while it runs).
    static void Prewarm(int count);
    // Loops the flight animation when the skeleton has it.
    void PlayFlightAnimation();

protected:
    void Update() override;

private:
    // An idle dart's object made ready for a new flight from start, or nullptr when none waits.
    static engine::GameObject* TakeIdle(const engine::Vector3& start);
    // The end of a flight: the object goes to the idle darts at the end of the frame (destroyed
    // when it cannot); until then it is pending as a destroyed one is.
    void EndFlight();
    static bool AcceptIdle(engine::GameObject& object, engine::Object& keeper);
    static void KeepIdle(engine::GameObject& object, engine::Object& keeper);

    bool arrived_ = false;
};

}  // namespace game
