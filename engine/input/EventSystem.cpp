/*
 * Turns queued input events into handler calls. InputState calls the listener registered in
 * OnEnable, and the system enabled last passes the event to ProcessEvent. That raycasts at the
 * event's position, sorts the hits front to back and sends press, drag, release, scroll and hover
 * events to the objects found. One PointerEventData is reused from event to event, so press, drag
 * and hover state carry over, with pressed_ telling whether a press is in progress. Handlers run
 * in the middle of these steps and may destroy objects, which is why references are read again
 * after a call.
 */
#include "engine/input/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/input/BaseRaycaster.h"
#include "engine/input/EventInterfaces.h"
#include "engine/input/ExecuteEvents.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

namespace {

constexpr float DOUBLE_CLICK_SECONDS = 0.3f;
constexpr float REFERENCE_DPI = 160.0f;

// Null when there is no current world; callers check for it before touching the lists.
EventSystemState* State() {
    World* w = World::Current();
    return w ? &w->Service<EventSystemState>() : nullptr;
}

// Canvases draw after the world, overlay canvases last.
int DrawGroup(const RaycastResult& r) {
    if (!r.isUI) return 0;
    return r.canvasRenderMode == RenderMode::ScreenSpaceOverlay ? 2 : 1;
}

// Front first: the reverse of the draw order.
bool InFront(const RaycastResult& a, const RaycastResult& b) {
    // Each key decides only when the ones before it tie. A hit on an overlay canvas (group 2)
    // beats a world hit (group 0) whatever their sorting layers or distances are.
    if (DrawGroup(a) != DrawGroup(b)) return DrawGroup(a) > DrawGroup(b);
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.isUI && a.canvasOrder != b.canvasOrder) return a.canvasOrder > b.canvasOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    // Nearer wins here, while for the keys above the larger value wins.
    return a.distance < b.distance;
}

// Hits in front first, equal ones in the order found. A point has a handful of hits, which an
// insertion sort orders without the buffer a stable sort takes from the heap.
constexpr size_t INSERTION_SORT_MAX = 64;

void SortFrontToBack(std::vector<RaycastResult>& results) {
    if (results.size() > INSERTION_SORT_MAX) {
        std::stable_sort(results.begin(), results.end(), InFront);
        return;
    }
    for (size_t i = 1; i < results.size(); ++i) {
        // A hit moves forward only while it is strictly in front of its neighbour, so equal hits
        // keep the order in which the raycasters added them.
        for (size_t j = i; j > 0 && InFront(results[j], results[j - 1]); --j) std::swap(results[j], results[j - 1]);
    }
}

// Sends to the handlers on this one object, without bubbling. A null object or one without an
// enabled handler gets nothing.
template <class T>
void Send(GameObject* go, PointerEventData& data, void (T::*method)(PointerEventData&)) {
    ExecuteEvents::Execute<T, PointerEventData>(go, data, [method](T& h, PointerEventData& d) { (h.*method)(d); });
}

// Bubbles up to the nearest object with an enabled T handler, calls the handlers there and goes no
// further. Returns that object, or nullptr when there is none.
template <class T>
GameObject* SendUp(GameObject* go, PointerEventData& data, void (T::*method)(PointerEventData&)) {
    return ExecuteEvents::ExecuteHierarchy<T, PointerEventData>(go, data,
                                                                [method](T& h, PointerEventData& d) { (h.*method)(d); });
}

// The nearest object that is an ancestor of both, counting the objects themselves: for a child and
// its parent it is the parent. Returns nullptr when either is null or they share no ancestor.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    if (a == nullptr || b == nullptr) return nullptr;
    for (GameObject* x = a; x != nullptr; x = x->parent()) {
        for (GameObject* y = b; y != nullptr; y = y->parent()) {
            if (x == y) return x;
        }
    }
    return nullptr;
}

}  // namespace

EventSystem* EventSystem::current() {
    EventSystemState* s = State();
    if (s == nullptr || s->systems.empty()) return nullptr;
    return s->systems.back();
}

float EventSystem::dragThresholdPixels() const {
    // The scale never drops below 1: a threshold of 10 gives 20 pixels at 320 dpi, but still 10 at
    // 80 dpi.
    return static_cast<float>(pixelDragThreshold_) * std::max(1.0f, Screen::dpi() / REFERENCE_DPI);
}

void EventSystem::OnEnable() {
    EventSystemState* s = State();
    if (s == nullptr) return;
    s->systems.push_back(this);
    listenerId_ = World::Current()->Service<InputState>().AddListener([this](const InputEvent& e) {
        // Every enabled system has a listener, so this check keeps one event from being handled
        // twice. When the last system is disabled, the one enabled before it takes over.
        if (current() == this) ProcessEvent(e);
    });
}

void EventSystem::OnDisable() {
    // Runs first, so that objects being pressed or dragged get their closing events before this
    // system leaves the list.
    CancelPointer();
    EventSystemState* s = State();
    if (s == nullptr) return;
    s->systems.erase(std::remove(s->systems.begin(), s->systems.end(), this), s->systems.end());
    if (auto* input = World::Current()->FindService<InputState>()) input->RemoveListener(listenerId_);
    listenerId_ = 0;
}

// Ends a press that will see no release: the dragged object gets end drag and the pressed one
// pointer up, but no click or drop follows. Hover state is left as it is.
void EventSystem::CancelPointer() {
    if (!pointer_) return;
    PointerEventData& p = *pointer_;
    if (p.pointerDrag() != nullptr && p.dragging) Send<IEndDragHandler>(p.pointerDrag(), p, &IEndDragHandler::OnEndDrag);
    if (p.pointerPress() != nullptr) Send<IPointerUpHandler>(p.pointerPress(), p, &IPointerUpHandler::OnPointerUp);
    p.dragging = false;
    p.eligibleForClick = false;
    p.SetPointerDrag(nullptr);
    p.SetPointerPress(nullptr);
    p.SetRawPointerPress(nullptr);
    pressed_ = false;
}

// Replaces the contents of results with the hits of the raycasters that are active now, sorted,
// with index set to the final place. Without a world the list is just emptied.
void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    EventSystemState* s = State();
    if (s == nullptr) return;
    // The list as it is now, in a kept buffer (a raycast inside a raycast gets a buffer of its own).
    std::vector<BaseRaycaster*> raycasters = std::move(s->raycastersAsked);
    // Working on a copy keeps the loop valid when a raycast adds or removes raycasters.
    raycasters.assign(s->raycasters.begin(), s->raycasters.end());
    for (BaseRaycaster* r : raycasters) {
        if (!r->IsAlive() || r->IsPendingDestroy() || !r->isActiveAndEnabled()) continue;
        r->Raycast(eventData, results);
    }
    raycasters.clear();
    // Hands the buffer back so that its capacity serves the next raycast.
    s->raycastersAsked = std::move(raycasters);
    SortFrontToBack(results);
    for (size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
    // Uses event data of its own, so a query at another point does not disturb the primary
    // pointer's position, delta or hits.
    PointerEventData data(const_cast<EventSystem*>(this));
    data.position = screenPoint;
    std::vector<RaycastResult> results;
    RaycastAll(data, results);
    return results;
}

bool EventSystem::IsPointerOverGameObject() const { return pointer_ && pointer_->pointerEnter() != nullptr; }

PointerEventData& EventSystem::Pointer() {
    if (!pointer_) {
        pointer_ = std::make_unique<PointerEventData>(this);
        pointer_->pointerId = 0;
    }
    return *pointer_;
}

void EventSystem::UpdateRaycast(PointerEventData& p, Vector2 position) {
    // Must come before the position is overwritten, as it needs the old one.
    p.delta = position - p.position;
    p.position = position;
    RaycastAll(p, hits_);
    // With no hit the result is reset, so gameObject and module are null and the code below treats
    // the pointer as over nothing.
    p.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
    p.SetEnterEventCamera(p.pointerCurrentRaycast.module ? p.pointerCurrentRaycast.module->eventCamera() : nullptr);
}

void EventSystem::ProcessEvent(const InputEvent& e) {
    if (!isActiveAndEnabled()) return;
    PointerEventData& p = Pointer();
    // The object is shared by successive events, so the used mark of the last one has to be
    // cleared.
    p.Reset();
    switch (e.kind) {
        case InputEvent::Kind::PointerMove:
            UpdateRaycast(p, e.position);
            if (pressed_) ProcessDrag(p);
            HandleEnterExit(p, p.pointerCurrentRaycast.gameObject);
            break;
        case InputEvent::Kind::PointerDown:
            if (pressed_) return;   // a second pointer is ignored
            UpdateRaycast(p, e.position);
            p.button = e.button;
            HandleEnterExit(p, p.pointerCurrentRaycast.gameObject);
            pressed_ = true;
            ProcessPress(p);
            break;
        case InputEvent::Kind::PointerUp:
            // Only the button that began the press can end it.
            if (!pressed_ || e.button != p.button) return;
            UpdateRaycast(p, e.position);
            // The release position may lie past the threshold with no move event before it.
            // Checking the drag first rules out the click and can still start the drag.
            ProcessDrag(p);
            ProcessRelease(p);
            pressed_ = false;
            HandleEnterExit(p, p.pointerCurrentRaycast.gameObject);
            break;
        case InputEvent::Kind::Scroll:
            UpdateRaycast(p, e.position);
            ProcessScroll(p, e.scroll);
            break;
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp:
        case InputEvent::Kind::Text:
            break;
    }
}

void EventSystem::ProcessPress(PointerEventData& p) {
    p.eligibleForClick = true;
    p.delta = Vector2::zero();
    p.dragging = false;
    // Set before the potential drag is sent below, so a handler can turn it off and have the drag
    // begin at the first movement.
    p.useDragThreshold = true;
    p.pressPosition = p.position;
    p.pointerPressRaycast = p.pointerCurrentRaycast;
    p.SetPressEventCamera(p.pointerPressRaycast.module ? p.pointerPressRaycast.module->eventCamera() : nullptr);
    // The raycast result holds a plain pointer; the reference lets the code notice an object
    // destroyed by OnPointerDown.
    const Ref<GameObject> hitRef = p.pointerCurrentRaycast.gameObject;

    Ref<GameObject> pressed = SendUp<IPointerDownHandler>(hitRef.get(), p, &IPointerDownHandler::OnPointerDown);
    GameObject* hit = hitRef.get();   // a handler may have destroyed it
    // With no down handler up the hierarchy, the nearest click handler counts as pressed, so that
    // the release can still click it.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    const float now = Time::unscaledTime();
    // The last release moved its object into lastPress. Presses on one object at 1.0, 1.2 and 1.4
    // s count 1, 2 and 3, since each press renews clickTime; one at 1.8 s starts again at 1.
    if (pressed && pressed == p.lastPress() && now - p.clickTime < DOUBLE_CLICK_SECONDS) {
        ++p.clickCount;
    } else {
        p.clickCount = 1;
    }
    p.clickTime = now;
    p.SetPointerPress(pressed.get());
    p.SetRawPointerPress(hit);
    GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    p.SetPointerDrag(drag);
    if (drag != nullptr) Send<IInitializePotentialDragHandler>(drag, p, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::ProcessDrag(PointerEventData& p) {
    const float threshold = dragThresholdPixels();
    // Compares squared lengths, which avoids a square root. Distance is measured from the press
    // position, not from the last event.
    const bool pastThreshold = (p.pressPosition - p.position).SqrMagnitude() >= threshold * threshold;
    // Once the pointer has left the threshold, the release is no click any more.
    if (pastThreshold) p.eligibleForClick = false;
    GameObject* drag = p.pointerDrag();
    if (drag == nullptr) return;
    if (!p.dragging && (pastThreshold || (!p.useDragThreshold && p.IsPointerMoving()))) {
        Send<IBeginDragHandler>(drag, p, &IBeginDragHandler::OnBeginDrag);
        p.dragging = true;
        p.eligibleForClick = false;
    }
    if (!p.dragging || !p.IsPointerMoving()) return;
    // The drag has taken over from another object, such as a button inside a dragged list. The
    // button gets its pointer up now, and clearing the press means the release cannot click it.
    if (p.pointerPress() != nullptr && p.pointerPress() != p.pointerDrag()) {
        Send<IPointerUpHandler>(p.pointerPress(), p, &IPointerUpHandler::OnPointerUp);
        p.SetPointerPress(nullptr);
        p.SetRawPointerPress(nullptr);
    }
    // Read again because the handlers called above may have destroyed the object or changed the
    // drag.
    if (GameObject* d = p.pointerDrag()) Send<IDragHandler>(d, p, &IDragHandler::OnDrag);
}

void EventSystem::ProcessRelease(PointerEventData& p) {
    const Ref<GameObject> hitRef = p.pointerCurrentRaycast.gameObject;
    if (p.pointerPress() != nullptr) Send<IPointerUpHandler>(p.pointerPress(), p, &IPointerUpHandler::OnPointerUp);
    GameObject* hit = hitRef.get();
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    // A click needs the nearest click handler under the release to be the pressed object itself,
    // with the threshold never passed.
    if (p.pointerPress() != nullptr && p.pointerPress() == clickHandler && p.eligibleForClick) {
        Send<IPointerClickHandler>(p.pointerPress(), p, &IPointerClickHandler::OnPointerClick);
    } else if (p.pointerDrag() != nullptr && p.dragging) {
        SendUp<IDropHandler>(hit, p, &IDropHandler::OnDrop);
    }
    p.eligibleForClick = false;
    p.SetPointerPress(nullptr);
    p.SetRawPointerPress(nullptr);
    // End drag comes after the drop, so pointerDrag is still set while OnDrop runs.
    if (p.pointerDrag() != nullptr && p.dragging) Send<IEndDragHandler>(p.pointerDrag(), p, &IEndDragHandler::OnEndDrag);
    p.dragging = false;
    p.SetPointerDrag(nullptr);
}

void EventSystem::ProcessScroll(PointerEventData& p, Vector2 delta) {
    p.scrollDelta = delta;
    SendUp<IScrollHandler>(p.pointerCurrentRaycast.gameObject, p, &IScrollHandler::OnScroll);
    // Cleared so that later events on the shared data do not carry this scroll.
    p.scrollDelta = Vector2::zero();
}

void EventSystem::HandleEnterExit(PointerEventData& p, GameObject* newEnter) {
    GameObject* current = p.pointerEnter();
    if (newEnter == nullptr || current == nullptr) {
        // Iterates over a copy, since handlers may change the list.
        const auto hovered = p.hovered;
        for (auto it = hovered.rbegin(); it != hovered.rend(); ++it) {
            if (GameObject* h = it->get()) Send<IPointerExitHandler>(h, p, &IPointerExitHandler::OnPointerExit);
        }
        p.hovered.clear();
        if (newEnter == nullptr) {
            p.SetPointerEnter(nullptr);
            return;
        }
    }
    if (p.pointerEnter() == newEnter) return;
    // Objects above both the old and the new one stay hovered. Moving from button A to button B in
    // one panel sends exit to A and enter to B, and nothing to the panel.
    GameObject* common = CommonRoot(p.pointerEnter(), newEnter);
    if (GameObject* old = p.pointerEnter()) {
        for (GameObject* g = old; g != nullptr && g != common; g = g->parent()) {
            Send<IPointerExitHandler>(g, p, &IPointerExitHandler::OnPointerExit);
            // Also drops references whose objects are gone.
            p.hovered.erase(std::remove_if(p.hovered.begin(), p.hovered.end(), [g](const Ref<GameObject>& r) { return !r || r == g; }),
                            p.hovered.end());
        }
    }
    p.SetPointerEnter(newEnter);
    std::vector<GameObject*> entering;
    for (GameObject* g = newEnter; g != nullptr && g != common; g = g->parent()) entering.push_back(g);
    for (GameObject* g : entering) {
        Send<IPointerEnterHandler>(g, p, &IPointerEnterHandler::OnPointerEnter);
        p.hovered.emplace_back(g);
    }
}

}  // namespace engine
