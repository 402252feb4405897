#pragma once
// The logical screen everything is laid out in: pixels with the origin at the bottom left and y
// up. The window keeps it at the reference resolution (letterboxed into the real window); headless
// runs default to the same size and tests may change it.

#include "engine/core/World.h"

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    // Dots per inch of the logical screen (160 when unknown).
    static float dpi();
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
};

// The world's screen values; Screen reads them.
class ScreenState : public WorldService {
public:
    int width = 1080;
    int height = 1920;
    float dpi = 160.0f;
    int version = 0;   // bumped on every change, so canvases can follow
};

}  // namespace engine
