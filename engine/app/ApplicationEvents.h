#pragma once
// The application's focus and pause notices: the window gaining or losing focus (a phone's
// foreground and background events later). Raised on the main thread while the frame pumps the
// platform's events; tests raise them directly. Listeners subscribe in OnEnable and leave in
// OnDisable, so only active components hear them.

#include "engine/core/Delegate.h"
#include "engine/core/World.h"

namespace engine {

class ApplicationEvents {
public:
    // True when the application gained focus, false when it lost it.
    static CallbackList<bool>* FocusChanged();
    // True when the application went to the background, false when it came back.
    static CallbackList<bool>* PauseChanged();

    static void RaiseFocus(bool hasFocus);
    static void RaisePause(bool paused);
    // The last focus raised; true before any notice.
    static bool HasFocus();
};

class ApplicationEventsState : public WorldService {
public:
    CallbackList<bool> focusChanged;
    CallbackList<bool> pauseChanged;
    bool hasFocus = true;
};

}  // namespace engine
