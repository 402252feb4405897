#pragma once
// Turns the primary pointer into UI and world events. Put one on a scene object; it asks every
// enabled raycaster what lies under the pointer (GraphicRaycaster on canvases, Physics2DRaycaster
// on a camera) and sends enter/exit, down, up, click, potential drag, begin drag, drag, end drag
// and drop to the handlers (EventInterfaces.h), bubbling up the hierarchy. A press and release
// on one object is a click only while the pointer stays within the drag threshold; a second
// pointer is ignored while one is down.

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/input/EventData.h"

#include <memory>
#include <vector>

namespace engine {

class BaseRaycaster;

class EventSystem : public Component {
public:
    // The enabled event system (the last one enabled); nullptr when none.
    static EventSystem* current();

    // Drag threshold in pixels at 160 dpi; scaled by the screen's dpi.
    int pixelDragThreshold() const { return pixelDragThreshold_; }
    void SetPixelDragThreshold(int px) { pixelDragThreshold_ = px; }
    float dragThresholdPixels() const;

    // Every hit under the point from every raycaster, front to back.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    // True when the primary pointer is over an object some raycaster hits.
    bool IsPointerOverGameObject() const;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go) { selected_ = go; }

    // The primary pointer's state (position, press, drag); nullptr before the first event.
    const PointerEventData* pointerEventData() const { return pointer_.get(); }
    bool isDragging() const { return pointer_ && pointer_->dragging; }

    // Handles one input event now (the Input stage calls this for every queued event).
    void ProcessEvent(const InputEvent& e);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    PointerEventData& Pointer();
    void UpdateRaycast(PointerEventData& p, Vector2 position);
    void ProcessPress(PointerEventData& p);
    void ProcessRelease(PointerEventData& p);
    void ProcessDrag(PointerEventData& p);
    void ProcessScroll(PointerEventData& p, Vector2 delta);
    void HandleEnterExit(PointerEventData& p, GameObject* newEnter);
    void CancelPointer();

    int pixelDragThreshold_ = 10;
    std::unique_ptr<PointerEventData> pointer_;
    std::vector<RaycastResult> hits_;   // scratch of UpdateRaycast
    bool pressed_ = false;
    Ref<GameObject> selected_;
    int listenerId_ = 0;
};

// The world's raycasters and event systems.
class EventSystemState : public WorldService {
public:
    EventSystemState() {
        raycasters.reserve(RAYCASTER_ROOM);
        raycastersAsked.reserve(RAYCASTER_ROOM);
    }
    // Room the list starts with: every root canvas, a monster's health bar among them, brings one.
    static constexpr size_t RAYCASTER_ROOM = 256;

    std::vector<BaseRaycaster*> raycasters;
    std::vector<BaseRaycaster*> raycastersAsked;   // scratch: the list as a raycast found it
    std::vector<EventSystem*> systems;   // enabled, in order of enabling
    uint64_t nextRaycasterIndex = 0;
};

}  // namespace engine
