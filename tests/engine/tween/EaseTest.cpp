/*
 * Checks the easing curves by calling EaseCurve::Evaluate directly, with no world or frames. A
 * table pins points whose values can be worked out by hand, a loop checks that the curves run from
 * 0 to 1, and a scan of the back ease measures how far it passes its end.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace engine;

namespace {

struct EaseCase {
    const char* name;
    Ease ease;
    float t;
    float expected;
};

// Out curves mirror in curves: out-quad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. The clamp rows use
// inputs whose raw results would be far off: in-quad at 2 would give 4 instead of 1.
const EaseCase CASES[] = {
    {"linear quarter", Ease::Linear, 0.25f, 0.25f},
    {"in-quad half", Ease::InQuad, 0.5f, 0.25f},
    {"out-quad half", Ease::OutQuad, 0.5f, 0.75f},
    {"out-quad quarter", Ease::OutQuad, 0.25f, 0.4375f},
    {"in-out-quad quarter", Ease::InOutQuad, 0.25f, 0.125f},
    {"in-out-quad three quarters", Ease::InOutQuad, 0.75f, 0.875f},
    {"in-cubic half", Ease::InCubic, 0.5f, 0.125f},
    {"out-cubic half", Ease::OutCubic, 0.5f, 0.875f},
    {"in-out-cubic quarter", Ease::InOutCubic, 0.25f, 0.0625f},
    {"in-out-cubic three quarters", Ease::InOutCubic, 0.75f, 0.9375f},
    {"out-back half overshoots", Ease::OutBack, 0.5f, 1.0876975f},
    {"unset is out-quad", Ease::Unset, 0.5f, 0.75f},
    {"below 0 clamps", Ease::OutCubic, -1.0f, 0.0f},
    {"above 1 clamps", Ease::InQuad, 2.0f, 1.0f},
};

}  // namespace

TEST(Ease, CurvesHitTheirKnownPoints) {
    for (const EaseCase& c : CASES) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(EaseCurve::Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The list is written by hand, so a new curve has to be added here to be covered.
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                   Ease::InOutCubic, Ease::OutBack}) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(EaseCurve::Evaluate(e, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(EaseCurve::Evaluate(e, 1.0f), 1.0f, 1e-6f);
    }
}

TEST(Ease, OutBackOvershootControlsThePeak) {
    float peakDefault = 0.0f;
    float peakNone = 0.0f;
    // Steps of 0.01 come close enough to the peak for the 0.01 tolerance below.
    for (int i = 0; i <= 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        peakDefault = std::max(peakDefault, EaseCurve::Evaluate(Ease::OutBack, t));
        peakNone = std::max(peakNone, EaseCurve::Evaluate(Ease::OutBack, t, 0.0f));
    }
    EXPECT_NEAR(peakDefault, 1.1f, 0.01f);   // the usual back ease goes about 10 % past the end
    EXPECT_NEAR(peakNone, 1.0f, 1e-5f);      // no overshoot: it never passes the end
}
