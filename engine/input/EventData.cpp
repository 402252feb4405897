/*
 * Stores the objects and cameras of a pointer event as references; the press setter also remembers
 * the previous press.
 */
#include "engine/input/EventData.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace engine {

void PointerEventData::SetPointerEnter(GameObject* go) { pointerEnter_ = go; }
void PointerEventData::SetPointerPress(GameObject* go) {
    // Clearing the press on release moves the old object to lastPress_, which ProcessPress
    // compares for double clicks.
    if (go != pointerPress_.get()) lastPress_ = pointerPress_;
    pointerPress_ = go;
}
void PointerEventData::SetRawPointerPress(GameObject* go) { rawPointerPress_ = go; }
void PointerEventData::SetPointerDrag(GameObject* go) { pointerDrag_ = go; }
void PointerEventData::SetLastPress(GameObject* go) { lastPress_ = go; }
void PointerEventData::SetPressEventCamera(Camera* c) { pressEventCamera_ = c; }
void PointerEventData::SetEnterEventCamera(Camera* c) { enterEventCamera_ = c; }

}  // namespace engine
