/*
 * Finds the 2D colliders under the pointer. The screen position goes through the camera on this
 * object into the world, the physics query collects the colliders at that point, and each distinct
 * GameObject becomes one RaycastResult. Results are appended in the order the query gave them; the
 * sorting fields are filled in here but not applied.
 */
#include "engine/input/Physics2DRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

Camera* Physics2DRaycaster::eventCamera() const { return GetComponent<Camera>(); }

void Physics2DRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    const Camera* cam = eventCamera();
    if (cam == nullptr || !cam->isActiveAndEnabled()) return;
    const Vector3 world = cam->ScreenToWorldPoint({eventData.position.x, eventData.position.y, 0.0f});
    std::vector<Collider2D*> colliders;
    Physics2D::OverlapPointAll({world.x, world.y}, colliders, eventMask_);
    std::vector<const GameObject*> seen;
    for (Collider2D* c : colliders) {
        GameObject* go = c->gameObject();
        if (std::find(seen.begin(), seen.end(), go) != seen.end()) continue;
        seen.push_back(go);
        RaycastResult hit;
        hit.gameObject = go;
        hit.module = this;
        const Renderer* r = go->GetComponent<Renderer>();
        if (r == nullptr) r = go->GetComponentInChildren<Renderer>();
        if (r != nullptr) {
            hit.sortingLayer = r->sortingLayerValue();
            hit.sortingOrder = r->sortingOrder();
            hit.depth = static_cast<int>(r->creationIndex());
        } else {
            // The sorting fields keep their defaults, and the collider's instance id stands in for
            // the renderer's creation index.
            hit.depth = static_cast<int>(c->GetInstanceID());
        }
        // Taking the object's own z makes the distance below run to the object, not to the
        // unprojected point.
        const Vector3 at = {world.x, world.y, go->transform()->position().z};
        hit.worldPosition = at;
        hit.screenPosition = eventData.position;
        hit.distance = cam->WorldToScreenPoint(at).z;
        results.push_back(hit);
    }
}

}  // namespace engine
