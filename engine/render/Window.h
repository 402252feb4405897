#pragma once
// The game window: portrait, resizable, showing the logical screen (Screen, the reference
// 1080 x 1920 by default) letterboxed inside it. Open installs it as the app's host: it pumps
// SDL events into Input, draws each frame in the Render stage and presents with vsync.

#include <string>

namespace engine {

class App;

class Window {
public:
    // False, with an error line, when SDL cannot open a window (no display).
    static bool Open(App& app);
};

}  // namespace engine
