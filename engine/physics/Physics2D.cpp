/*
 * Forwards static calls to the physics world of the current World. Queries use Existing() and fall
 * back to an empty answer when it gives null, while SetGravity and Simulate use Current(), which
 * has a physics world to give whenever there is a World. The forms returning a vector go through
 * those that fill the caller's.
 */
#include "engine/physics/Physics2D.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

namespace {
const Vector2 DEFAULT_GRAVITY{0.0f, -9.81f};
}  // namespace

Vector2 Physics2D::gravity() {
    const PhysicsWorld2D* world = PhysicsWorld2D::Existing();
    return world != nullptr ? world->gravity : DEFAULT_GRAVITY;
}

void Physics2D::SetGravity(Vector2 gravity) {
    // Without a World the value is dropped, and gravity() goes on giving the default.
    if (PhysicsWorld2D* world = PhysicsWorld2D::Current()) world->gravity = gravity;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    PhysicsWorld2D* world = PhysicsWorld2D::Existing();
    return world != nullptr ? world->FirstContaining(point, layerMask) : nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    std::vector<Collider2D*> out;
    OverlapPointAll(point, out, layerMask);
    return out;
}

int Physics2D::OverlapPointAll(Vector2 point, std::vector<Collider2D*>& results, int layerMask) {
    // Cleared before the world is looked up, so that without one the caller gets an empty list and
    // not the last results. The capacity stays, so a vector used again seldom allocates.
    results.clear();
    if (PhysicsWorld2D* world = PhysicsWorld2D::Existing()) world->CollectContaining(point, layerMask, results);
    return static_cast<int>(results.size());
}

Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius, int layerMask) {
    PhysicsWorld2D* world = PhysicsWorld2D::Existing();
    return world != nullptr ? world->FirstInCircle(center, radius, layerMask) : nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius, int layerMask) {
    std::vector<Collider2D*> out;
    OverlapCircleAll(center, radius, out, layerMask);
    return out;
}

int Physics2D::OverlapCircleAll(Vector2 center, float radius, std::vector<Collider2D*>& results, int layerMask) {
    results.clear();
    if (PhysicsWorld2D* world = PhysicsWorld2D::Existing()) world->CollectInCircle(center, radius, layerMask, results);
    return static_cast<int>(results.size());
}

int Physics2D::OverlapCollider(const Collider2D* collider, std::span<Collider2D*> results, int layerMask) {
    if (collider == nullptr) return 0;
    PhysicsWorld2D* world = PhysicsWorld2D::Existing();
    // The lowest slots win when the span is short: with five overlaps and room for three, the
    // first three are written and 3 is returned. A collider without a slot gives 0.
    return world != nullptr ? world->CollectOverlapping(*collider, layerMask, results) : 0;
}

void Physics2D::Simulate(float seconds) {
    // Called from a trigger handler during a step, this only logs a warning, as Step refuses to
    // nest.
    if (PhysicsWorld2D* world = PhysicsWorld2D::Current()) world->Step(seconds);
}

}  // namespace engine
