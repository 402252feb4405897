/*
 * Runs the zone's life as one routine started by Init, and passes trigger events to contacts_,
 * which does the stunning. Events can only come while the collider is enabled, so enabling it is
 * what activates the zone.
 */
#include "game/heroes/TuoTaStunZone.h"

#include "engine/core/GameObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"

#include <algorithm>

namespace game {

void TuoTaStunZone::Init(GridFaction side, float duration, float delay, float radius) {
    ownerFaction = side;
    stunDuration = std::max(duration, 0.0f);
    stunDelay = std::max(delay, 0.0f);
    engine::Collider2D* collider = GetComponent<engine::Collider2D>();
    if (collider == nullptr) {
        // A bare zone gets a trigger of its own, or nothing would ever enter it.
        auto* circle = gameObject()->AddComponent<engine::CircleCollider2D>();
        circle->SetIsTrigger(true);
        collider = circle;
    }
    // Only a circle takes the radius; a collider of another shape keeps its own size.
    if (auto* circle = dynamic_cast<engine::CircleCollider2D*>(collider)) circle->SetRadius(std::max(radius, 0.0f));
    zoneCollider = collider;
    collider->SetEnabled(stunDelay == 0.0f);
    // A second Init must drop the earlier Lifetime, or that one would destroy the zone on its old
    // schedule.
    StopAllRoutines();
    StartRoutine(Lifetime());
}

// With a delay of 0.5 and a duration of 2, the collider turns on at 0.5 s and the object is
// destroyed at 2.5 s.
engine::Routine TuoTaStunZone::Lifetime() {
    if (stunDelay > 0.0f) {
        co_await engine::WaitSeconds(stunDelay);
        if (engine::Collider2D* collider = zoneCollider.get()) collider->SetEnabled(true);
    }
    co_await engine::WaitSeconds(stunDuration);
    engine::Object::Destroy(gameObject());
}

// Done here rather than in Lifetime, so the untimed layers are also taken back when something else
// destroys the zone.
void TuoTaStunZone::OnDestroy() { contacts_.ReleaseAll(); }

void TuoTaStunZone::OnTriggerEnter2D(engine::Collider2D* other) { contacts_.Register(other, ownerFaction); }

void TuoTaStunZone::OnTriggerStay2D(engine::Collider2D* other) { contacts_.Register(other, ownerFaction); }

void TuoTaStunZone::OnTriggerExit2D(engine::Collider2D* other) { contacts_.Unregister(other); }

}  // namespace game
