#pragma once
// The UI raycaster of a canvas: hits the graphics under the canvas (nested canvases included)
// that are raycast targets, inside every mask above them and not under a canvas group that lets
// rays through; front to back by draw order. Root canvases get one automatically.

#include "engine/input/BaseRaycaster.h"

namespace engine {

class Canvas;

class GraphicRaycaster : public BaseRaycaster {
public:
    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    Camera* eventCamera() const override;
    int sortingLayer() const override;
    int sortingOrder() const override;
    bool overlay() const override;

    Canvas* canvas() const;
    // Hits at a screen point, front to back.
    void RaycastAt(Vector2 screenPoint, std::vector<RaycastResult>& results);
};

}  // namespace engine
