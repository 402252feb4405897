#pragma once
// Something the event system asks what lies under a screen point: canvases (GraphicRaycaster)
// and world colliders (Physics2DRaycaster on a camera). Raycasters register while enabled.

#include "engine/core/Component.h"
#include "engine/input/EventData.h"

#include <vector>

namespace engine {

class Camera;

class BaseRaycaster : public Component {
public:
    // Appends the hits under the pointer, front to back within this raycaster.
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
    virtual Camera* eventCamera() const = 0;
    // Orders raycasters, front first: a higher key draws later (in front).
    virtual int sortingLayer() const { return 0; }
    virtual int sortingOrder() const { return 0; }
    // Screen overlay canvases draw over everything else.
    virtual bool overlay() const { return false; }
    // World hits draw before every canvas.
    virtual bool world() const { return false; }
    uint64_t registrationIndex() const { return registrationIndex_; }

protected:
    // Subclasses that override these call them too.
    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t registrationIndex_ = 0;
};

}  // namespace engine
