/*
 * Keeps a stun area in place for a set time and feeds monster contacts to contacts_. They come
 * from the overlap query in Initialize and from the trigger callbacks, and OnDestroy releases
 * those still held when the lifetime ends.
 */
#include "game/heroes/ExquisitePagodaStunZone.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>

namespace game {

namespace {

constexpr float MIN_DURATION = 0.01f;

}  // namespace

void ExquisitePagodaStunZone::Awake() {
    // With no gravity and all constraints frozen, physics leaves the zone where it was placed.
    if (auto* body = GetComponent<engine::Rigidbody2D>()) {
        body->SetGravityScale(0.0f);
        body->SetConstraints(engine::FreezeAll);
    }
}

void ExquisitePagodaStunZone::Initialize(GridFaction faction, float duration, float radius) {
    // Stored before the overlap pass, because RegisterMonster hands this side on with each
    // collider.
    ownerFaction_ = faction;
    stunCollider_ = GetComponent<engine::Collider2D>();
    const float zoneRadius = std::max(0.0f, radius);
    if (engine::Collider2D* collider = stunCollider_.get()) {
        collider->SetIsTrigger(true);
        if (auto* circle = dynamic_cast<engine::CircleCollider2D*>(collider)) circle->SetRadius(zoneRadius);
    }
    const engine::Vector3 at = transform()->position();
    // Takes in what already stands here without waiting for a trigger callback. Enter and stay
    // callbacks can bring the same collider again, so Register sees repeats.
    engine::Physics2D::OverlapCircleAll({at.x, at.y}, zoneRadius, overlapScratch_);
    for (engine::Collider2D* other : overlapScratch_) RegisterMonster(other);
    overlapScratch_.clear();
    // A second Initialize restarts the clock; the older routine would otherwise destroy the zone
    // early.
    StopAllRoutines();
    StartRoutine(LifetimeRoutine(std::max(MIN_DURATION, duration)));
}

void ExquisitePagodaStunZone::RegisterMonster(engine::Collider2D* other) { contacts_.Register(other, ownerFaction_); }

void ExquisitePagodaStunZone::OnTriggerExit2D(engine::Collider2D* other) { contacts_.Unregister(other); }

engine::Routine ExquisitePagodaStunZone::LifetimeRoutine(float duration) {
    co_await engine::WaitSeconds(duration);
    engine::Object::Destroy(gameObject());
}

void ExquisitePagodaStunZone::OnDestroy() { contacts_.ReleaseAll(); }

}  // namespace game
