#pragma once
// The world raycaster: put it on a camera and the event system hits the 2D colliders under the
// pointer (triggers included), front to back by the sorting of the renderer on the collider's
// object (or below it), then by draw order. Objects without a renderer sort as Default, order 0.

#include "engine/input/BaseRaycaster.h"

namespace engine {

class Physics2DRaycaster : public BaseRaycaster {
public:
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    Camera* eventCamera() const override;
    bool world() const override { return true; }

    // Layers (GameObject::layer bits) that can be hit.
    int eventMask() const { return eventMask_; }
    void SetEventMask(int mask) { eventMask_ = mask; }

private:
    int eventMask_ = ~0;
};

}  // namespace engine
