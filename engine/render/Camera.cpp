/*
 * Keeps a world's enabled cameras in a list and converts points between world, viewport (0 to 1
 * across the view) and screen pixels for an orthographic view. OnEnable and OnDisable maintain the
 * list that main and allCameras read. World-to-screen conversions go through viewport space, so
 * the projection itself sits in WorldToViewportPoint and its inverse, ViewportToWorldPoint.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

namespace {

// Enabled cameras of the world in creation order.
class CameraState : public WorldService {
public:
    std::vector<Camera*> cameras;
};

std::vector<Camera*>* Cameras() {
    World* w = World::Current();
    return w ? &w->Service<CameraState>().cameras : nullptr;
}

}  // namespace

void Camera::OnEnable() {
    auto* list = Cameras();
    if (list == nullptr) return;
    // A camera enabled again returns to its place by id, not to the end: 5 goes between 3 and 9.
    // Switching cameras off and on thus leaves their order unchanged.
    auto at = std::upper_bound(list->begin(), list->end(), this,
                               [](const Camera* a, const Camera* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    list->insert(at, this);
}

void Camera::OnDisable() {
    auto* list = Cameras();
    if (list == nullptr) return;
    list->erase(std::remove(list->begin(), list->end(), this), list->end());
}

Camera* Camera::main() {
    auto* list = Cameras();
    if (list == nullptr) return nullptr;
    for (Camera* c : *list) {
        // The first tagged camera in creation order wins, whatever its depth.
        if (c->IsAlive() && !c->IsPendingDestroy() && c->gameObject()->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    auto* list = Cameras();
    if (list == nullptr) return out;
    for (Camera* c : *list) {
        if (c->IsAlive() && !c->IsPendingDestroy()) out.push_back(c);
    }
    // Stable, so equal depths keep creation order: A, B, C with depths 0, -1, 0 come out as B, A,
    // C.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return out;
}

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }
int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform* t = transform();
    const Vector3 local = Quaternion::Inverse(t->rotation()) * (world - t->position());
    const float halfH = orthographicSize_;
    const float halfW = orthographicSize_ * aspect();
    // With size 5 and aspect 2 the view is 20 by 10, so local (5, -2.5) gives (0.75, 0.25). A zero
    // extent gives the centre instead of dividing by zero; z stays the distance along the camera's
    // axis.
    return {halfW == 0.0f ? 0.5f : local.x / (2.0f * halfW) + 0.5f, halfH == 0.0f ? 0.5f : local.y / (2.0f * halfH) + 0.5f,
            local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Transform* t = transform();
    const Vector3 local((viewport.x - 0.5f) * 2.0f * orthographicSize_ * aspect(),
                        (viewport.y - 0.5f) * 2.0f * orthographicSize_, viewport.z);
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    Ray ray;
    // The caller's z is ignored in favour of the near plane. Rays of one camera are parallel and
    // differ in origin alone.
    ray.origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane_});
    ray.direction = transform()->forward().Normalized();
    return ray;
}

Rect Camera::ViewRect() const {
    const Vector3 p = transform()->position();
    const float halfH = orthographicSize_;
    const float halfW = orthographicSize_ * aspect();
    // Rotation is ignored. At (1, 2) with half extents 10 and 5 the result starts at (-9, -3) and
    // measures 20 by 10.
    return Rect(p.x - halfW, p.y - halfH, 2.0f * halfW, 2.0f * halfH);
}

}  // namespace engine
