#pragma once

namespace engine {

// Where text sits in its rectangle, and where a layout group puts its children.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

// 0 left, 0.5 centre, 1 right; 0 top... as fractions: x of the anchor, and y measured from the top.
inline float AnchorFractionX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
inline float AnchorFractionFromTop(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

}  // namespace engine
