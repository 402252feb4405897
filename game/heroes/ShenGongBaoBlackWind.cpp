/*
 * Moves a trigger body along a fixed direction and damages monsters through its contact callbacks.
 * Awake prepares the body, Initialize sets direction, speed, damage and owner, and until then
 * neither movement nor hits take place. FixedUpdate moves the body, Update counts the lifetime,
 * and both trigger callbacks lead to TryHit, which keeps the list of monsters already hit.
 */
#include "game/heroes/ShenGongBaoBlackWind.h"

#include "game/enemies/Monster.h"
#include "game/heroes/YingLing.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// A start-to-target vector this short has no direction.
constexpr float MIN_DIRECTION_LENGTH = 0.00001f;
// A direction this short (squared) becomes straight right.
constexpr float MIN_DIRECTION_SQR = 0.0001f;
constexpr float MIN_SPEED = 0.01f;
constexpr float MIN_LIFETIME = 0.01f;

}  // namespace

void ShenGongBaoBlackWind::Awake() {
    body_ = GetComponent<engine::Rigidbody2D>();
    if (engine::Rigidbody2D* body = body_.get()) {
        body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        body->SetGravityScale(0.0f);
        body->SetFreezeRotation(true);
    }
    if (auto* collider = GetComponent<engine::Collider2D>()) collider->SetIsTrigger(true);
}

void ShenGongBaoBlackWind::Initialize(YingLing* owner, const engine::Vector3& startPosition,
                                      const engine::Vector3& targetPosition, float moveSpeed, float damage) {
    owner_ = owner;
    const engine::Vector2 toTarget(targetPosition.x - startPosition.x, targetPosition.y - startPosition.y);
    const float length = toTarget.Magnitude();
    // From (0, 0) to (3, 4) the length is 5 and the direction (0.6, 0.8); dividing by a near-zero
    // length is avoided.
    direction_ = length > MIN_DIRECTION_LENGTH ? toTarget / length : engine::Vector2::zero();
    if (direction_.SqrMagnitude() <= MIN_DIRECTION_SQR) direction_ = engine::Vector2::right();
    elapsed_ = 0.0f;
    speed_ = std::max(moveSpeed, MIN_SPEED);
    damage_ = std::max(damage, 0.0f);
    initialized_ = owner_ && damage_ > 0.0f;
    transform()->SetPosition(startPosition);
    // The body is placed as well as the transform, because FixedUpdate steps on from the body's
    // own position.
    if (engine::Rigidbody2D* body = body_.get()) body->SetPosition(engine::Vector2(startPosition.x, startPosition.y));
}

// A straight line that does not stop at the target point.
void ShenGongBaoBlackWind::FixedUpdate() {
    engine::Rigidbody2D* body = body_.get();
    if (!initialized_ || body == nullptr) return;
    // At speed 5 and a step of 0.02 s the wind advances 0.1 units.
    body->MovePosition(body->position() + direction_ * (speed_ * engine::Time::fixedDeltaTime()));
}

void ShenGongBaoBlackWind::Update() {
    if (gameObject()->IsPendingDestroy()) return;
    // Time runs whether or not the wind was initialised, so an idle one is removed too.
    elapsed_ += engine::Time::deltaTime();
    if (elapsed_ >= std::max(lifetime, MIN_LIFETIME)) engine::Object::Destroy(gameObject());
}

void ShenGongBaoBlackWind::OnTriggerEnter2D(engine::Collider2D* other) { TryHit(other); }

// Staying counts as well as entering: a monster that touched the wind before Initialize was turned
// away then and is hit on a later contact.
void ShenGongBaoBlackWind::OnTriggerStay2D(engine::Collider2D* other) { TryHit(other); }

// Each monster is hit at most once per wind, however long it stays inside.
void ShenGongBaoBlackWind::TryHit(engine::Collider2D* other) {
    YingLing* hero = owner_.get();
    if (!initialized_ || hero == nullptr || other == nullptr) return;
    Monster* monster = other->GetComponentInParent<Monster>();
    if (monster == nullptr || monster->Faction != hero->Faction) return;
    if (std::any_of(hitMonsters_.begin(), hitMonsters_.end(),
                    [monster](const engine::Ref<Monster>& hit) { return hit.get() == monster; })) {
        return;
    }
    // Listed before the damage, so a contact reported while TakeDamage runs cannot hit the same
    // monster twice.
    hitMonsters_.emplace_back(monster);
    // The damage may lead to the hero's destruction; the reference shows whether it is still there
    // to be notified.
    const engine::Ref<YingLing> ownerRef(hero);
    monster->TakeDamage(damage_, hero);
    if (ownerRef) hero->NotifyMonsterHit(monster);
}

}  // namespace game
