#pragma once
// Draws the placeholder figures of skeleton components: each posed part as a white shape (box,
// circle, ellipse, rounded box) tinted by its colour, then its label as text on top, upright
// (labels turn with their part but never mirror). World skeletons (SkeletonAnimation) join the
// world pass like sprites, by their own sorting layer and order; UI skeletons (SkeletonGraphic)
// are drawn by their canvas at their place in the tree.

#include "engine/core/Math.h"

#include <functional>
#include <vector>

namespace engine {

class RenderContext;
class SkeletonComponent;
struct WorldDrawItem;

class SkeletonDrawing {
public:
    // Skeleton-space points to screen pixels.
    using ToScreen = std::function<Vector2(Vector2)>;

    // Draws the component's current pose; nothing while it is invalid. `alpha` multiplies every part.
    static void Draw(RenderContext& context, const SkeletonComponent& skeleton, const ToScreen& toScreen, float alpha);
    // Adds a world-pass item for every active, enabled and valid SkeletonAnimation.
    static void CollectWorldItems(std::vector<WorldDrawItem>& items);
};

}  // namespace engine
