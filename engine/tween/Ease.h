#pragma once
// Easing curves of the tween engine (the standard Penner formulas). A curve maps the linear time
// fraction t in [0, 1] to the eased fraction; OutBack overshoots past 1 before settling.

namespace engine {

enum class Ease {
    Unset,        // the tween takes the default: OutQuad for tweens, Linear for sequences
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutBack,
};

namespace EaseCurve {
inline constexpr float DEFAULT_OVERSHOOT = 1.70158f;   // the usual back overshoot (about 10 %)

// The eased fraction for t (clamped to [0, 1]). `overshoot` is read by OutBack only.
float Evaluate(Ease ease, float t, float overshoot = DEFAULT_OVERSHOOT);
}  // namespace EaseCurve

}  // namespace engine
