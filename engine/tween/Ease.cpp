/*
 * Turns a clamped time fraction into an eased one with a separate polynomial for each curve; the
 * in-out curves switch formula at t = 0.5, where both halves give 0.5.
 */
#include "engine/tween/Ease.h"

#include "engine/core/Math.h"

namespace engine::EaseCurve {

float Evaluate(Ease ease, float t, float overshoot) {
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
            // u runs from -1 to 0, so the curve starts at 0 and ends at 1 whatever the overshoot.
            const float u = t - 1.0f;
            return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
        }
    }
    return t;
}

}  // namespace engine::EaseCurve
