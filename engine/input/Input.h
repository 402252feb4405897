#pragma once
// Pointer and keys, per frame. The window turns SDL mouse and touch into one primary pointer
// (button 0 is the left button or a finger; a second finger is ignored) and keys into KeyCodes.
// Events queue up and are applied in the frame's Input stage, so "down this frame" holds for
// exactly one frame. Tests inject events the same way, without a window.

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/input/KeyCode.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// 0 left (or touch), 1 right, 2 middle.
enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct InputEvent {
    enum class Kind { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Scroll, Text };
    Kind kind = Kind::PointerMove;
    Vector2 position;   // screen pixels from the bottom left
    PointerButton button = PointerButton::Left;
    KeyCode key = KeyCode::None;
    Vector2 scroll;
    std::string text;   // typed text (UTF-8) of a Text event
};

class Input {
public:
    static bool GetMouseButtonDown(int button);   // went down this frame
    static bool GetMouseButton(int button);       // held
    static bool GetMouseButtonUp(int button);     // went up this frame
    static Vector3 mousePosition();               // screen pixels, z 0
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();
    // Whether a pointer is pressed now (touchCount on a phone: 0 or 1).
    static int touchCount();

    // Queue events as the window does; they apply at the next frame's Input stage.
    static void InjectPointerDown(Vector2 screenPosition, PointerButton button = PointerButton::Left);
    static void InjectPointerMove(Vector2 screenPosition);
    static void InjectPointerUp(Vector2 screenPosition, PointerButton button = PointerButton::Left);
    static void InjectKeyDown(KeyCode key);
    static void InjectKeyUp(KeyCode key);
    static void InjectScroll(Vector2 screenPosition, Vector2 delta);
    // Typed text, as the window's text-input events bring it; text fields listen for it.
    static void InjectText(const std::string& text);
    static void Inject(const InputEvent& e);
};

// The world's input state; the Input stage applies the queue and hands each event to the
// listeners (the event system).
class InputState : public WorldService {
public:
    explicit InputState(World& world);
    ~InputState() override;

    void Queue(const InputEvent& e) { queue_.push_back(e); }
    // Applies queued events now (the Input stage does this).
    void ProcessQueue();

    // Listeners see every event after the state has applied it; id for RemoveListener.
    int AddListener(std::function<void(const InputEvent&)> fn);
    void RemoveListener(int id);

    std::array<bool, 3> held{};
    std::array<bool, 3> down{};
    std::array<bool, 3> up{};
    std::array<bool, static_cast<int>(KeyCode::Count)> keysHeld{};
    std::array<bool, static_cast<int>(KeyCode::Count)> keysDown{};
    std::array<bool, static_cast<int>(KeyCode::Count)> keysUp{};
    bool anyKeyDown = false;
    Vector2 pointerPosition;
    bool pointerPressed = false;   // the primary pointer is down (one button at a time)
    PointerButton pressedButton = PointerButton::Left;
    // Text fields being edited: while any is, the window takes text input (a phone shows its keyboard).
    int textFieldsEditing = 0;

private:
    World& world_;
    int hookId_ = 0;
    std::vector<InputEvent> queue_;
    struct Listener {
        int id;
        std::function<void(const InputEvent&)> fn;
    };
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
