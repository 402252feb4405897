#pragma once
// Base of the 2D colliders. A collider follows its object's transform (position, rotation about z,
// lossy scale) plus its own offset; an object may carry several. Disabled colliders and colliders
// of inactive objects take part in nothing. Queries see trigger colliders too. Trigger
// notifications need at least one Rigidbody2D among the two objects (on the collider's object or a
// parent) and at least one trigger collider in the pair; see TriggerHandler2D.h.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Shape2D.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Rigidbody2D;

class Collider2D : public Component {
public:
    const Vector2& offset() const { return offset_; }
    void SetOffset(Vector2 offset);
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool isTrigger);

    // The world-space box around the collider now.
    Bounds bounds() const;
    // Whether the world point lies in the collider (edges included), enabled or not.
    bool OverlapPoint(Vector2 point) const;
    bool ContainsPoint(Vector2 point) const { return OverlapPoint(point); }
    // Every other enabled collider overlapping this one, triggers included, into `results`; returns
    // how many were written (at most results.size()).
    int OverlapCollider(std::span<Collider2D*> results) const;
    // The Rigidbody2D on this object or its nearest parent; nullptr when none.
    Rigidbody2D* attachedRigidbody() const;

    // The shape in world space from the transform as it is now.
    virtual Shape2D WorldShape() const = 0;

    // -- used by the physics world --
    int physicsSlot() const { return physicsSlot_; }
    void SetPhysicsSlot(int slot) { physicsSlot_ = slot; }

protected:
    Collider2D() = default;
    void OnEnable() override;
    void OnDisable() override;
    // Subclasses call this when their size changes.
    void MarkShapeChanged();

private:
    Vector2 offset_;
    bool isTrigger_ = false;
    int physicsSlot_ = -1;
};

}  // namespace engine
