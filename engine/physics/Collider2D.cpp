/*
 * Ties a collider to the physics world through a slot index, which is negative while it is in
 * none. Enabling registers it and disabling withdraws it; setting changes in between only flag the
 * world, which reads them again at its next Sync. Questions about this collider alone are answered
 * from a shape built on the spot.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

void Collider2D::SetOffset(Vector2 offset) {
    offset_ = offset;
    MarkShapeChanged();
}

void Collider2D::SetIsTrigger(bool isTrigger) {
    if (isTrigger == isTrigger_) return;
    isTrigger_ = isTrigger;
    MarkShapeChanged();
}

void Collider2D::MarkShapeChanged() {
    // Outside the world there is nothing to flag: AddCollider reads the settings on entry.
    if (physicsSlot_ < 0) return;
    if (PhysicsWorld2D* world = PhysicsWorld2D::Existing()) world->MarkShapesChanged();
}

Bounds Collider2D::bounds() const {
    const Shape2D shape = WorldShape();
    Bounds b;
    b.center = {(shape.aabbMin.x + shape.aabbMax.x) * 0.5f, (shape.aabbMin.y + shape.aabbMax.y) * 0.5f,
                transform()->position().z};
    b.extents = {(shape.aabbMax.x - shape.aabbMin.x) * 0.5f, (shape.aabbMax.y - shape.aabbMin.y) * 0.5f, 0.0f};
    return b;
}

bool Collider2D::OverlapPoint(Vector2 point) const { return WorldShape().ContainsPoint(point); }

int Collider2D::OverlapCollider(std::span<Collider2D*> results) const {
    PhysicsWorld2D* world = PhysicsWorld2D::Existing();
    return world != nullptr ? world->CollectOverlapping(*this, Physics2D::ALL_LAYERS, results) : 0;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (const GameObject* go = gameObject(); go != nullptr; go = go->parent()) {
        if (Rigidbody2D* body = go->GetComponent<Rigidbody2D>()) {
            // A disabled body does not end the search; an enabled one further up still counts.
            if (body->enabled()) return body;
        }
    }
    return nullptr;
}

void Collider2D::OnEnable() {
    if (PhysicsWorld2D* world = PhysicsWorld2D::Current()) world->AddCollider(this);
}

void Collider2D::OnDisable() {
    if (physicsSlot_ < 0) return;
    if (PhysicsWorld2D* world = PhysicsWorld2D::Existing()) world->RemoveCollider(this);
    // Also covers the case where no world is left to clear it; with a stale index, AddCollider
    // would return at once.
    physicsSlot_ = -1;
}

}  // namespace engine
