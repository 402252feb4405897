/*
 * Turns each body's velocity, gravity and pending move requests into a new transform pose once per
 * fixed step. The pose itself lives only in the transform; the body keeps velocities, constraints
 * and requested targets. Enabling a body puts it in the physics world's list, StepEach walks such
 * a list, and StepOn does the work for the bodies that need it.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld2D.h"

namespace engine {

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    constraints_ = freeze ? (constraints_ | FreezeRotation) : (constraints_ & ~FreezeRotation);
}

Vector2 Rigidbody2D::position() const {
    const Vector3 p = transform()->position();
    return {p.x, p.y};
}

void Rigidbody2D::SetPosition(Vector2 p) {
    const Vector3 current = transform()->position();
    transform()->SetPosition({p.x, p.y, current.z});
}

float Rigidbody2D::rotation() const { return transform()->eulerAngles().z; }

void Rigidbody2D::SetRotation(float degrees) {
    const Vector3 e = transform()->eulerAngles();
    transform()->SetRotation(Quaternion::Euler(e.x, e.y, degrees));
}

void Rigidbody2D::SetSimulated(bool simulated) {
    // Setting the same value again leaves the world's touch version alone, so its prepared touch
    // flags stay usable.
    if (simulated == simulated_) return;
    simulated_ = simulated;
    if (PhysicsWorld2D* world = PhysicsWorld2D::Existing()) world->MarkSimulationChanged();
}

// Only stored here; a second call before the step replaces the first target.
void Rigidbody2D::MovePosition(Vector2 p) {
    moveTarget_ = p;
    hasMoveTarget_ = true;
}

void Rigidbody2D::MoveRotation(float degrees) {
    rotationTarget_ = degrees;
    hasRotationTarget_ = true;
}

void Rigidbody2D::StepOn(float seconds, Vector2 gravity, const GameObject& go, Transform& t) {
    if (!simulated_ || bodyType_ == RigidbodyType2D::Static) {
        // Requests are dropped, not saved up, so the body does not jump to an old target once it
        // can move again.
        hasMoveTarget_ = hasRotationTarget_ = false;
        return;
    }
    // Velocity changes before position, so gravity acts in the same step: from rest, -9.81 over
    // 0.02 s gives -0.1962, and the body moves -0.003924.
    if (bodyType_ == RigidbodyType2D::Dynamic) velocity_ += gravity * (gravityScale_ * seconds);
    // Comes after gravity, so a frozen axis does not build up speed. Move targets are not filtered
    // by the constraints.
    if (constraints_ & FreezePositionX) velocity_.x = 0.0f;
    if (constraints_ & FreezePositionY) velocity_.y = 0.0f;
    if (constraints_ & FreezeRotation) angularVelocity_ = 0.0f;

    // A target replaces this step's velocity movement but keeps the velocity, which carries on
    // next step.
    if (hasMoveTarget_) {
        SetPosition(moveTarget_);
        hasMoveTarget_ = false;
    } else if (velocity_.x != 0.0f || velocity_.y != 0.0f) {
        if (go.parent() == nullptr) {   // at the root, world and local are one: the same numbers, cheaper
            const Vector3& p = t.localPosition();
            const Vector2 moved = Vector2{p.x, p.y} + velocity_ * seconds;
            t.SetLocalPosition({moved.x, moved.y, p.z});
        } else {
            SetPosition(position() + velocity_ * seconds);
        }
    }
    if (hasRotationTarget_) {
        SetRotation(rotationTarget_);
        hasRotationTarget_ = false;
    } else if (angularVelocity_ != 0.0f) {
        SetRotation(rotation() + angularVelocity_ * seconds);
    }
}

void Rigidbody2D::StepEach(const std::vector<Entry>& bodies, float seconds, Vector2 gravity) {
    constexpr size_t PREFETCH_AHEAD = 8;   // bodies whose objects are fetched while this one steps
    for (size_t i = 0; i < bodies.size(); ++i) {
        // A body, its object and its pose lie apart on the heap: ask for the next ones early.
        if (i + PREFETCH_AHEAD < bodies.size()) {
            const Entry& ahead = bodies[i + PREFETCH_AHEAD];
            __builtin_prefetch(ahead.body);
            __builtin_prefetch(ahead.object);
            __builtin_prefetch(reinterpret_cast<const char*>(ahead.transform) + 128);
        }
        const Entry& entry = bodies[i];
        // A simulated dynamic body is stepped even at rest, since gravity may change its velocity.
        if (!entry.body->StepChangesNothing()) entry.body->StepOn(seconds, gravity, *entry.object, *entry.transform);
    }
}

void Rigidbody2D::OnEnable() {
    if (PhysicsWorld2D* world = PhysicsWorld2D::Current()) world->AddBody(this);
}

void Rigidbody2D::OnDisable() {
    // Existing() avoids creating a physics world just to leave it.
    if (PhysicsWorld2D* world = PhysicsWorld2D::Existing()) world->RemoveBody(this);
}

}  // namespace engine
