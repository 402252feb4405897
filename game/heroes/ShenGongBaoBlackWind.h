#pragma once
// ShenGongBao's black wind: made per cast from its template, which carries a 2D rigid body and a
// 2D collider beside this component. Once initialised it flies straight on in the physics step
// (past the target point), hits each monster of its owner's side it touches once, and destroys
// itself after its lifetime. A wind without owner or damage stays put and hits nothing.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/TriggerHandler2D.h"

#include <vector>

namespace engine {
class Rigidbody2D;
}

namespace game {

class Monster;
class YingLing;

class ShenGongBaoBlackWind : public engine::Component, public engine::TriggerHandler2D {
public:
    float lifetime = 2.0f;   // seconds; at least 0.01

    // Direction: the plane vector from start to target, straight right when they (nearly) meet.
    // Speed at least 0.01, damage at least 0; places the wind and its body at start.
    void Initialize(YingLing* owner, const engine::Vector3& startPosition, const engine::Vector3& targetPosition,
                    float moveSpeed, float damage);

    bool IsInitialized() const { return initialized_; }
    const engine::Vector2& Direction() const { return direction_; }
    float Speed() const { return speed_; }
    float Damage() const { return damage_; }
    float Elapsed() const { return elapsed_; }
    const std::vector<engine::Ref<Monster>>& HitMonsters() const { return hitMonsters_; }

protected:
    // Takes the body (kinematic, no gravity, no turning) and makes the collider a trigger.
    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;

private:
    void TryHit(engine::Collider2D* other);

    std::vector<engine::Ref<Monster>> hitMonsters_;
    engine::Ref<YingLing> owner_;
    engine::Ref<engine::Rigidbody2D> body_;
    engine::Vector2 direction_;
    float speed_ = 0.0f;
    float damage_ = 0.0f;
    float elapsed_ = 0.0f;
    bool initialized_ = false;
};

}  // namespace game
