#pragma once

namespace engine {

// How a canvas is placed: over the screen in pixels, in front of a camera, or in the world.
enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

}  // namespace engine
