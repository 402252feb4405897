/*
 * Keeps the polled input state and passes events on to listeners. Injected events wait in a queue
 * until the Input stage runs ProcessQueue, which updates the button, key and pointer state for
 * each event and then calls the listeners. The static Input getters read that state from the
 * current world's InputState, and without a world they return false, zero or the zero vector.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

namespace {

InputState* State() {
    World* w = World::Current();
    return w ? &w->Service<InputState>() : nullptr;
}

// Maps a button number outside 0 to 2 to -1, which the getters answer with false instead of
// reading past the arrays.
int ButtonIndex(int button) { return button >= 0 && button < 3 ? button : -1; }
int KeyIndex(KeyCode k) {
    const int i = static_cast<int>(k);
    // Value 0 and anything from Count upwards is no usable key and gives -1.
    return i > 0 && i < static_cast<int>(KeyCode::Count) ? i : -1;
}

}  // namespace

InputState::InputState(World& world) : world_(world) {
    hookId_ = world_.AddStageHook(FrameStage::Input, [this] { ProcessQueue(); });
}

// The hook captures this, so it must not outlive the object.
InputState::~InputState() { world_.RemoveStageHook(hookId_); }

// The returned id is what RemoveListener needs; an id that is not in the list removes nothing.
int InputState::AddListener(std::function<void(const InputEvent&)> fn) {
    const int id = nextId_++;
    listeners_.push_back({id, std::move(fn)});
    return id;
}

void InputState::RemoveListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; }),
                     listeners_.end());
}

void InputState::ProcessQueue() {
    // Down and up flags last from one run to the next. They are cleared once per run, not per
    // event, so a press and release queued together leave both flags set.
    down.fill(false);
    up.fill(false);
    keysDown.fill(false);
    keysUp.fill(false);
    anyKeyDown = false;
    std::vector<InputEvent> events;
    // Takes the whole queue at once: events that listeners inject meanwhile wait for the next run,
    // and the loop's vector does not change under it.
    events.swap(queue_);
    for (const InputEvent& e : events) {
        const int b = static_cast<int>(e.button);
        switch (e.kind) {
            case InputEvent::Kind::PointerDown:
                pointerPosition = e.position;
                // This continue, like the others in the switch, leaves the switch and skips the
                // listeners too, so they never see the ignored event.
                if (pointerPressed) continue;   // one pointer press at a time
                pointerPressed = true;
                pressedButton = e.button;
                held[b] = true;
                down[b] = true;
                break;
            case InputEvent::Kind::PointerUp:
                pointerPosition = e.position;
                if (!pointerPressed || e.button != pressedButton) continue;
                pointerPressed = false;
                held[b] = false;
                up[b] = true;
                break;
            case InputEvent::Kind::PointerMove:
                pointerPosition = e.position;
                break;
            case InputEvent::Kind::KeyDown: {
                const int k = KeyIndex(e.key);
                if (k < 0) continue;
                // A repeated key down while the key is held does not count as a new press, though
                // listeners still receive it.
                if (!keysHeld[k]) {
                    keysDown[k] = true;
                    anyKeyDown = true;
                }
                keysHeld[k] = true;
                break;
            }
            case InputEvent::Kind::KeyUp: {
                const int k = KeyIndex(e.key);
                if (k < 0) continue;
                // A release without a known press sets no flag.
                if (keysHeld[k]) keysUp[k] = true;
                keysHeld[k] = false;
                break;
            }
            case InputEvent::Kind::Scroll:
                pointerPosition = e.position;
                break;
            case InputEvent::Kind::Text:
                break;
        }
        // Copied so that a listener may add or remove listeners during the call. The state above
        // is already updated, so listeners that poll Input see this event's effect.
        const auto snapshot = listeners_;
        for (const Listener& l : snapshot) l.fn(e);
    }
}

bool Input::GetMouseButtonDown(int button) {
    const InputState* s = State();
    const int b = ButtonIndex(button);
    return s && b >= 0 && s->down[b];
}

bool Input::GetMouseButton(int button) {
    const InputState* s = State();
    const int b = ButtonIndex(button);
    return s && b >= 0 && s->held[b];
}

bool Input::GetMouseButtonUp(int button) {
    const InputState* s = State();
    const int b = ButtonIndex(button);
    return s && b >= 0 && s->up[b];
}

Vector3 Input::mousePosition() {
    const InputState* s = State();
    return s ? Vector3(s->pointerPosition.x, s->pointerPosition.y, 0.0f) : Vector3::zero();
}

bool Input::GetKeyDown(KeyCode key) {
    const InputState* s = State();
    const int k = KeyIndex(key);
    return s && k >= 0 && s->keysDown[k];
}

bool Input::GetKey(KeyCode key) {
    const InputState* s = State();
    const int k = KeyIndex(key);
    return s && k >= 0 && s->keysHeld[k];
}

bool Input::GetKeyUp(KeyCode key) {
    const InputState* s = State();
    const int k = KeyIndex(key);
    return s && k >= 0 && s->keysUp[k];
}

bool Input::anyKeyDown() {
    const InputState* s = State();
    return s && s->anyKeyDown;
}

// One pointer is tracked, so the count is at most 1, whichever button is down.
int Input::touchCount() {
    const InputState* s = State();
    return s && s->pointerPressed ? 1 : 0;
}

// Without a current world the event is dropped.
void Input::Inject(const InputEvent& e) {
    if (InputState* s = State()) s->Queue(e);
}

void Input::InjectPointerDown(Vector2 p, PointerButton button) {
    InputEvent e;
    e.kind = InputEvent::Kind::PointerDown;
    e.position = p;
    e.button = button;
    Inject(e);
}

void Input::InjectPointerMove(Vector2 p) {
    InputEvent e;
    e.kind = InputEvent::Kind::PointerMove;
    e.position = p;
    Inject(e);
}

// The button must match the one that was pressed, or ProcessQueue ignores the release.
void Input::InjectPointerUp(Vector2 p, PointerButton button) {
    InputEvent e;
    e.kind = InputEvent::Kind::PointerUp;
    e.position = p;
    e.button = button;
    Inject(e);
}

void Input::InjectKeyDown(KeyCode key) {
    InputEvent e;
    e.kind = InputEvent::Kind::KeyDown;
    e.key = key;
    Inject(e);
}

void Input::InjectKeyUp(KeyCode key) {
    InputEvent e;
    e.kind = InputEvent::Kind::KeyUp;
    e.key = key;
    Inject(e);
}

// Also moves the pointer to p. The delta is not kept in the polled state; it reaches listeners
// through the event.
void Input::InjectScroll(Vector2 p, Vector2 delta) {
    InputEvent e;
    e.kind = InputEvent::Kind::Scroll;
    e.position = p;
    e.scroll = delta;
    Inject(e);
}

// Text changes no polled state and goes to the listeners alone.
void Input::InjectText(const std::string& text) {
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.text = text;
    Inject(e);
}

}  // namespace engine
