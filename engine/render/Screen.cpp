/*
 * Reads and sets the logical screen's values, kept in the current world's ScreenState; with no
 * world, reads give the defaults and changes are dropped.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

namespace {
constexpr int DEFAULT_WIDTH = 1080;   // the reference resolution the game is laid out for
constexpr int DEFAULT_HEIGHT = 1920;
constexpr float DEFAULT_DPI = 160.0f;

ScreenState* State() {
    World* w = World::Current();
    return w ? &w->Service<ScreenState>() : nullptr;
}
}  // namespace

int Screen::width() {
    const ScreenState* s = State();
    return s ? s->width : DEFAULT_WIDTH;
}

int Screen::height() {
    const ScreenState* s = State();
    return s ? s->height : DEFAULT_HEIGHT;
}

float Screen::dpi() {
    const ScreenState* s = State();
    return s ? s->dpi : DEFAULT_DPI;
}

void Screen::SetResolution(int width, int height) {
    ScreenState* s = State();
    if (s == nullptr) return;
    // Clamped before the comparison below, so 0 by 1920 is kept as 1 by 1920.
    width = std::max(1, width);
    height = std::max(1, height);
    // Setting the same size again leaves version alone, so its followers see no change.
    if (s->width == width && s->height == height) return;
    s->width = width;
    s->height = height;
    ++s->version;
}

void Screen::SetDpi(float dpi) {
    ScreenState* s = State();
    if (s == nullptr || dpi <= 0.0f) return;
    s->dpi = dpi;
}

}  // namespace engine
