#pragma once
// Position, rotation and scale of a GameObject, relative to its parent. The hierarchy itself
// (parent, children in sibling order) lives on the GameObjects; Transform is its public face.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <string>

namespace engine {

class Transform : public Component {
public:
    Transform();

    // World space. The position is remembered until this transform or one above it changes.
    Vector3 position() const { return positionValid_ ? position_ : WorkOutPosition(); }
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;   // product of the scales up to the root (exact without skew)

    // Parent space.
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    Vector3 TransformPoint(const Vector3& local) const;
    // No turn and a scale of one: finite points only get the local position added (plus zero).
    bool plain() const { return plain_; }
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformVector(const Vector3& local) const;          // rotation and scale
    Vector3 InverseTransformVector(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;       // rotation only
    Vector3 InverseTransformDirection(const Vector3& world) const;
    void Translate(const Vector3& delta) { SetPosition(position() + delta); }   // in world space
    void Rotate(const Vector3& eulerDeg) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDeg)); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform* root() const;
    // worldPositionStays keeps the world pose; otherwise the local values stay and the world pose moves.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;   // nullptr when out of range
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* other) const;   // true for itself too
    // A child by name, or by a path of names "a/b/c"; nullptr when none.
    Transform* Find(const std::string& path) const;
    // The first descendant with this name, depth-first; nullptr when none.
    Transform* FindDeep(const std::string& name) const;
    void DetachChildren();

    // Raised after the local pose changes (UI layout listens).
    virtual void OnTransformChanged() {}
    virtual void OnParentChanged() {}
    // Raised when the object's activeInHierarchy flips, before its children follow.
    virtual void OnHierarchyActiveChanged() {}

    // Goes up whenever any transform's local pose or parent changes; caches of world poses (the 2D
    // physics) compare it to know when to refresh.
    static uint64_t changeStamp();
    // Changes whenever this transform's world pose may have: its own or a parent's local pose, or
    // a parent, changed. A cache of something worked out from the world pose holds while it stays.
    uint64_t worldVersion() const {
        if (!worldRead_) MarkWorldRead();
        return worldVersion_;
    }
    // The same, for a caller that has just read the parent's world version or position (so every
    // transform above is marked read): no walk up the hierarchy.
    uint64_t worldVersionBelowRead() const {
        worldRead_ = true;
        return worldVersion_;
    }

private:
    friend class GameObject;

    // Forgets the remembered world position here and in every transform below, and hands them a
    // new world version. A transform whose world pose no one has read since its last change (nor
    // any below it, see worldRead_) has nothing to forget, so the walk stops there.
    void InvalidateWorld();
    void InvalidateWorld(uint64_t version);
    Vector3 WorkOutPosition() const;
    // Marks this transform and those above it as read; stops at the first that already is.
    void MarkWorldRead() const;
    void UpdatePlain();

    Vector3 localPosition_ = Vector3::zero();
    Quaternion localRotation_ = Quaternion::identity();
    Quaternion inverseLocalRotation_;   // Quaternion::Inverse(localRotation_), kept with it
    Vector3 localScale_ = Vector3::one();
    mutable Vector3 position_;
    mutable bool positionValid_ = false;
    // The local rotation has zero x, y and z and a w of exactly 1, and the scale is exactly one:
    // for finite points this transform then only adds its position (see Transform.cpp).
    bool plain_ = true;
    // Set once the world position or version has been read since the last change. Whenever it is
    // set, it is set on every transform above too (a read goes through them).
    mutable bool worldRead_ = false;
    uint64_t worldVersion_ = 0;
    // The parent object's transform, kept by GameObject with its parent: a walk up reads no objects.
    Transform* parent_ = nullptr;
};

}  // namespace engine
