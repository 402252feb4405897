#pragma once
// What the desktop ad stand-in shows while an ad "plays": a full-screen overlay with a
// countdown. The stand-in raises the state each frame; a renderer (or the UI view in
// AdOverlayView) draws it.

#include <string>

namespace engine {

struct AdOverlayState {
    bool visible = false;
    std::string placementId;
    float totalSeconds = 0.0f;
    float secondsLeft = 0.0f;
};

}  // namespace engine
