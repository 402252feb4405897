#pragma once
// Easing curves of the tween engine (the standard Penner formulas). A curve maps the linear time
// fraction t in [0, 1] to the eased fraction; OutBack overshoots past 1 before settling.

#include "engine/core/Math.h"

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
// Inline: the tween step calls it for every tween every frame.
inline float Evaluate(Ease ease, float t, float overshoot = DEFAULT_OVERSHOOT) {
    t = Mathf::Clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::Unset:
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.0f * t * t;
            const float u = 2.0f - 2.0f * t;
            return 1.0f - u * u * 0.5f;
        }
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 2.0f - 2.0f * t;
            return 1.0f - u * u * u * 0.5f;
        }
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
        }
    }
    return t;
}

}  // namespace EaseCurve

}  // namespace engine
