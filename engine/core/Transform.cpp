#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <cmath>
#include <string_view>

namespace engine {

namespace {
uint64_t g_changeStamp = 0;   // see Transform::changeStamp; only ever compared for equality
uint64_t g_worldVersion = 0;  // the last value handed out as a worldVersion

float SafeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
Vector3 DivideScale(const Vector3& v, const Vector3& s) { return {SafeDiv(v.x, s.x), SafeDiv(v.y, s.y), SafeDiv(v.z, s.z)}; }

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Transform::Transform() : inverseLocalRotation_(Quaternion::Inverse(localRotation_)), worldVersion_(++g_worldVersion) {}

Transform* Transform::root() const { return gameObject()->root()->transform(); }

// With a rotation of zero x, y, z and w = 1 and a scale of one, a finite v comes out of
// (rotation or its inverse) * (scale * v) (divided by the scale) as v + 0 exactly: 1 * v and
// v / 1 are v, and every term the turn adds to v is a zero whose sign never makes a zero component
// come out as -0. Adding +0 does just that (-0 becomes +0, all else stays), so the shortcut gives
// the same bits.
void Transform::UpdatePlain() {
    plain_ = localRotation_.x == 0.0f && localRotation_.y == 0.0f && localRotation_.z == 0.0f &&
             localRotation_.w == 1.0f && localScale_.x == 1.0f && localScale_.y == 1.0f && localScale_.z == 1.0f;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    const Vector3 inParent =
        (plain_ && Finite(local) ? local + Vector3::zero() : localRotation_ * Vector3::Scale(localScale_, local)) +
        localPosition_;
    const Transform* p = parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    const Transform* p = parent();
    const Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
    const Vector3 d = inParent - localPosition_;
    return plain_ && Finite(d) ? d + Vector3::zero() : DivideScale(inverseLocalRotation_ * d, localScale_);
}

Vector3 Transform::TransformVector(const Vector3& local) const {
    const Vector3 inParent = localRotation_ * Vector3::Scale(localScale_, local);
    const Transform* p = parent();
    return p ? p->TransformVector(inParent) : inParent;
}

Vector3 Transform::InverseTransformVector(const Vector3& world) const {
    const Transform* p = parent();
    const Vector3 inParent = p ? p->InverseTransformVector(world) : world;
    return DivideScale(inverseLocalRotation_ * inParent, localScale_);
}

Vector3 Transform::TransformDirection(const Vector3& local) const { return rotation() * local; }
Vector3 Transform::InverseTransformDirection(const Vector3& world) const { return Quaternion::Inverse(rotation()) * world; }

// Worked out the same way every time (through the parents' TransformPoint), so a remembered value
// is exactly what a fresh one would be.
Vector3 Transform::WorkOutPosition() const {
    const Transform* p = parent();
    position_ = p ? p->TransformPoint(localPosition_) : localPosition_;
    positionValid_ = true;
    MarkWorldRead();
    return position_;
}

void Transform::MarkWorldRead() const {
    for (const Transform* t = this; t != nullptr && !t->worldRead_; t = t->parent()) t->worldRead_ = true;
}

void Transform::InvalidateWorld() { InvalidateWorld(++g_worldVersion); }

// A transform not read since its last change has no remembered position, and its version has
// moved on since anyone looked; nor has any below it been read, so there is nothing to do.
void Transform::InvalidateWorld(uint64_t version) {
    if (!worldRead_) return;
    worldRead_ = false;
    positionValid_ = false;
    worldVersion_ = version;
    const GameObject* go = gameObject();
    for (size_t i = 0; i < go->ChildCount(); ++i) go->ChildAt(i)->transform()->InvalidateWorld(version);
}

void Transform::SetPosition(const Vector3& pos) {
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(pos) : pos);
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    const Transform* p = parent();
    SetLocalRotation(p ? Quaternion::Inverse(p->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

uint64_t Transform::changeStamp() { return g_changeStamp; }

void Transform::SetLocalPosition(const Vector3& p) {
    ++g_changeStamp;
    localPosition_ = p;
    InvalidateWorld();
    OnTransformChanged();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    ++g_changeStamp;
    localRotation_ = q.Normalized();
    inverseLocalRotation_ = Quaternion::Inverse(localRotation_);
    UpdatePlain();
    InvalidateWorld();
    OnTransformChanged();
}

void Transform::SetLocalScale(const Vector3& s) {
    ++g_changeStamp;
    localScale_ = s;
    UpdatePlain();
    InvalidateWorld();
    OnTransformChanged();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent()) return;
    ++g_changeStamp;
    if (!worldPositionStays) {
        gameObject()->SetParentInternal(newParent ? newParent->gameObject() : nullptr);
        return;
    }
    const Vector3 pos = position();
    const Quaternion rot = rotation();
    const Vector3 scale = lossyScale();
    gameObject()->SetParentInternal(newParent ? newParent->gameObject() : nullptr);
    const Transform* p = parent();
    localPosition_ = p ? p->InverseTransformPoint(pos) : pos;
    localRotation_ = (p ? Quaternion::Inverse(p->rotation()) * rot : rot).Normalized();
    inverseLocalRotation_ = Quaternion::Inverse(localRotation_);
    localScale_ = p ? DivideScale(scale, p->lossyScale()) : scale;
    UpdatePlain();
    InvalidateWorld();
    OnTransformChanged();
}

int Transform::childCount() const { return static_cast<int>(gameObject()->ChildCount()); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return gameObject()->ChildAt(static_cast<size_t>(index))->transform();
}

int Transform::GetSiblingIndex() const { return gameObject()->SiblingIndex(); }
void Transform::SetSiblingIndex(int index) { gameObject()->SetSiblingIndexInternal(index); }
void Transform::SetAsLastSibling() { gameObject()->SetSiblingIndexInternal(1 << 30); }
void Transform::SetAsFirstSibling() { gameObject()->SetSiblingIndexInternal(0); }

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t != nullptr; t = t->parent()) {
        if (t == other) return true;
    }
    return false;
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    size_t start = 0;
    while (current != nullptr) {
        const size_t slash = path.find('/', start);
        const std::string_view part =
            std::string_view(path).substr(start, slash == std::string::npos ? std::string_view::npos : slash - start);
        const Transform* next = nullptr;
        for (int i = 0; i < current->childCount(); ++i) {
            Transform* child = current->GetChild(i);
            if (child->gameObject()->IsAlive() && child->name() == part) {
                next = child;
                break;
            }
        }
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(current == this ? nullptr : current);
}

Transform* Transform::FindDeep(const std::string& name) const {
    for (int i = 0; i < childCount(); ++i) {
        Transform* child = GetChild(i);
        if (child->name() == name) return child;
        if (Transform* found = child->FindDeep(name)) return found;
    }
    return nullptr;
}

void Transform::DetachChildren() {
    while (childCount() > 0) GetChild(0)->SetParent(nullptr, true);
}

}  // namespace engine
