#pragma once
// A skeleton on a UI canvas: a SkeletonComponent that the UI renderer draws at its object's
// rectangle, one skeleton unit being `canvasUnitsPerUnit` canvas units. It depends on nothing of
// the UI; the UI finds it on its object.

#include "engine/anim/SkeletonComponent.h"

#include <memory>

namespace engine {

class GameObject;

class SkeletonGraphic : public SkeletonComponent {
public:
    float canvasUnitsPerUnit() const { return canvasUnitsPerUnit_; }
    void SetCanvasUnitsPerUnit(float units) { canvasUnitsPerUnit_ = units; }

    // Adds one to an existing (UI) object and initialises it; nullptr without object or data.
    static SkeletonGraphic* AddToGameObject(GameObject* object, std::shared_ptr<const SkeletonData> data);

private:
    float canvasUnitsPerUnit_ = 100.0f;
};

}  // namespace engine
