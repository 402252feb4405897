#pragma once
// A 2D body. It moves its object once per fixed step, in the Physics stage: a dynamic body by its
// velocity and gravity (times gravityScale), a kinematic body by its velocity only, a static body
// not at all; MovePosition / MoveRotation take effect at the next step. Constraints freeze axes.
// Bodies do not push each other: the physics layer reports overlaps and triggers, no collisions.
// A collider on this object or below it belongs to the body; a pair of colliders needs at least
// one body among the two to raise trigger notifications.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

// Bit flags, combined with |.
enum RigidbodyConstraints2D : int {
    RigidbodyConstraintsNone = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezeRotation = 4,
    FreezePosition = FreezePositionX | FreezePositionY,
    FreezeAll = FreezePosition | FreezeRotation,
};

class Rigidbody2D : public Component {
public:
    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type) { bodyType_ = type; }
    bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool kinematic) { bodyType_ = kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic; }
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale) { gravityScale_ = scale; }
    const Vector2& velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    float angularVelocity() const { return angularVelocity_; }   // degrees per second
    void SetAngularVelocity(float degreesPerSecond) { angularVelocity_ = degreesPerSecond; }
    int constraints() const { return constraints_; }
    void SetConstraints(int flags) { constraints_ = flags; }
    bool freezeRotation() const { return (constraints_ & FreezeRotation) != 0; }
    void SetFreezeRotation(bool freeze);
    // A body that is not simulated does not move and its colliders raise no notifications.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool simulated);

    // The object's world position (x, y) and rotation about z, read and set at once.
    Vector2 position() const;
    void SetPosition(Vector2 p);
    float rotation() const;
    void SetRotation(float degrees);
    // Moves the body there at the next fixed step.
    void MovePosition(Vector2 p);
    void MoveRotation(float degrees);

    // -- used by the physics world: fixed steps of `seconds` --
    // What the world keeps of a body: the body, and where its object and pose lie for fetching early.
    struct Entry {
        Rigidbody2D* body = nullptr;
        const GameObject* object = nullptr;
        Transform* transform = nullptr;
    };
    // Steps each body of the list in order. A step may change the list (through whoever hears of a
    // moved transform), so it is read again for every body.
    static void StepEach(const std::vector<Entry>& bodies, float seconds, Vector2 gravity);
    // Whether Step would change nothing: a body at rest that no one asked to move, or one that
    // does not move at all with nothing asked of it.
    bool StepChangesNothing() const {
        if (hasMoveTarget_ || hasRotationTarget_) return false;
        if (!simulated_ || bodyType_ == RigidbodyType2D::Static) return true;
        // Exactly +0: the constraints would write +0 over it.
        return bodyType_ == RigidbodyType2D::Kinematic && std::bit_cast<uint64_t>(velocity_) == 0 &&
               std::bit_cast<uint32_t>(angularVelocity_) == 0;
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Step with the body's object and its transform in hand, as the world keeps them.
    void StepOn(float seconds, Vector2 gravity, const GameObject& go, Transform& t);

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float gravityScale_ = 1.0f;
    Vector2 velocity_;
    float angularVelocity_ = 0.0f;
    int constraints_ = RigidbodyConstraintsNone;
    bool simulated_ = true;
    bool hasMoveTarget_ = false;
    Vector2 moveTarget_;
    bool hasRotationTarget_ = false;
    float rotationTarget_ = 0.0f;
};

}  // namespace engine
