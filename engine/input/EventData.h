#pragma once
// What event handlers receive: the pointer's position and press, the objects it went down on
// and drags, and the raycast hits under it.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/RenderMode.h"

#include <cstdint>
#include <vector>

namespace engine {

class BaseRaycaster;
class Camera;
class EventSystem;
class GameObject;

// One hit of a raycast, front to back in RaycastAll's list.
struct RaycastResult {
    GameObject* gameObject = nullptr;   // valid during the call that produced it
    BaseRaycaster* module = nullptr;
    float distance = 0.0f;
    int index = 0;                      // place in the list
    int depth = 0;                      // draw index inside its canvas (UI hits)
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector2 screenPosition;
    bool isUI = false;                  // from a canvas (then canvasRenderMode holds)
    RenderMode canvasRenderMode = RenderMode::ScreenSpaceOverlay;
    uint64_t canvasOrder = 0;           // orders canvases of equal sorting (creation order)

    bool isValid() const { return gameObject != nullptr && module != nullptr; }
    void Clear() { *this = RaycastResult{}; }
};

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* system) : eventSystem_(system) {}
    virtual ~BaseEventData() = default;
    EventSystem* eventSystem() const { return eventSystem_; }
    // A handler marks the event used; the event system does not look at it.
    void Use() { used_ = true; }
    bool used() const { return used_; }
    void Reset() { used_ = false; }

private:
    EventSystem* eventSystem_ = nullptr;
    bool used_ = false;
};

class PointerEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;

    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    Vector2 position;
    Vector2 delta;                 // since the last event of this pointer
    Vector2 pressPosition;
    Vector2 scrollDelta;
    float clickTime = 0.0f;        // unscaled time of the last click
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    GameObject* pointerEnter() const { return pointerEnter_.get(); }
    GameObject* pointerPress() const { return pointerPress_.get(); }
    GameObject* rawPointerPress() const { return rawPointerPress_.get(); }
    GameObject* pointerDrag() const { return pointerDrag_.get(); }
    GameObject* lastPress() const { return lastPress_.get(); }
    void SetPointerEnter(GameObject* go);
    void SetPointerPress(GameObject* go);
    void SetRawPointerPress(GameObject* go);
    void SetPointerDrag(GameObject* go);
    void SetLastPress(GameObject* go);

    // Camera of the press and of the current hit: nullptr for overlay canvases.
    Camera* pressEventCamera() const { return pressEventCamera_.get(); }
    void SetPressEventCamera(Camera* c);
    Camera* enterEventCamera() const { return enterEventCamera_.get(); }
    void SetEnterEventCamera(Camera* c);
    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0.0f; }

    // Objects the pointer is over, outermost first.
    std::vector<Ref<GameObject>> hovered;

private:
    Ref<GameObject> pointerEnter_;
    Ref<GameObject> pointerPress_;
    Ref<GameObject> rawPointerPress_;
    Ref<GameObject> pointerDrag_;
    Ref<GameObject> lastPress_;
    Ref<Camera> pressEventCamera_;
    Ref<Camera> enterEventCamera_;
};

}  // namespace engine
