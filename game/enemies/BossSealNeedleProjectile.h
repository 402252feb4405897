#pragma once
// The seal needle of the boss 余化, also the carrier of its sword qi: an instance of the given
// template, or a drawn needle without one, that flies straight at its soldier's position facing
// it and runs onHit once when it arrives. It outlives the boss; a target that is gone ends the
// flight without a hit.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
class Sprite;
class Transform;
}  // namespace engine

namespace game {

class CommonCharacter;

class BossSealNeedleProjectile : public engine::Component {
public:
    static constexpr const char* ObjectName = "BossSealNeedleProjectile";

    engine::Ref<engine::Transform> target;   // the soldier's transform
    float speed = 0.0f;                      // world units a second, at least 0.01 once launched
    std::function<void()> onHit;             // run once on arrival

    // A projectile from projectilePrefab (the drawn needle when empty or missing) at start flying
    // at target; nullptr without a target.
    static BossSealNeedleProjectile* Launch(const engine::Vector3& start, CommonCharacter* target, float projectileSpeed,
                                            const std::string& projectilePrefab, std::function<void()> onHit);
    // Turns the right axis towards the target in the board plane.
    void FaceTarget();
    // A thin pale needle sprite; its long side lies along the object's local y.
    static engine::GameObject* CreateFallbackNeedle();
    // 16 × 16: columns 7 and 8 white, the rest clear; pivot near the bottom, 16 pixels a unit.
    static std::shared_ptr<engine::Sprite> CreateNeedleSprite();

protected:
    void Update() override;

private:
    bool arrived_ = false;
};

}  // namespace game
