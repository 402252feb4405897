#pragma once
// Runs the layout of a subtree now, so positions and sizes read right straight after a change.
// The same pass runs for every canvas before each frame is drawn.

#include "engine/ui/LayoutInterfaces.h"

namespace engine {

class GameObject;
class RectTransform;

class LayoutRebuilder {
public:
    // Lays out `rect` and everything under it: sizes children first, then places them.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // Asks for a layout pass before the next frame is drawn.
    static void MarkLayoutForRebuild(RectTransform* rect);
};

// The size a layout group reads from an object: the highest-priority answer of its
// ILayoutElement components (0 when none answers).
class LayoutUtility {
public:
    static float GetMinSize(RectTransform* rect, int axis);
    static float GetPreferredSize(RectTransform* rect, int axis);
    static float GetFlexibleSize(RectTransform* rect, int axis);
    static float GetMinWidth(RectTransform* rect) { return GetMinSize(rect, 0); }
    static float GetMinHeight(RectTransform* rect) { return GetMinSize(rect, 1); }
    static float GetPreferredWidth(RectTransform* rect) { return GetPreferredSize(rect, 0); }
    static float GetPreferredHeight(RectTransform* rect) { return GetPreferredSize(rect, 1); }
    static float GetFlexibleWidth(RectTransform* rect) { return GetFlexibleSize(rect, 0); }
    static float GetFlexibleHeight(RectTransform* rect) { return GetFlexibleSize(rect, 1); }
    static bool IgnoresLayout(const GameObject* go);
};

}  // namespace engine
