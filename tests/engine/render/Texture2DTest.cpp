/*
 * Compares the conversion from float colours to bytes with a plain reference calculation, at and
 * around each rounding boundary, and then with fixed results for values outside the normal range.
 */
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace engine;

// The reference clamps first, then rounds halves up. It must not be given NaN, which passes
// through the clamp and has no defined rounded value.
uint8_t Rounded(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

TEST(Color32, FromColorRoundsEachChannelToTheNearestByte) {
    // Every byte's value and the floats just around the halfway points between bytes, in each
    // channel position; then what lies outside 0..1.
    for (int b = 0; b <= 255; ++b) {
        const float centre = static_cast<float>(b) / 255.0f;
        // For b = 255 this is 255.5 / 255, slightly above 1, so the clamp is exercised too, and 1
        // - v turns negative.
        const float half = (static_cast<float>(b) + 0.5f) / 255.0f;
        for (const float v : {centre, half, std::nextafter(half, 0.0f), std::nextafter(half, 1.0f)}) {
            const Color32 c = Color32::FromColor(Color(v, 1.0f - v, v * 0.5f, v));
            ASSERT_EQ(c.r, Rounded(v)) << v;
            ASSERT_EQ(c.g, Rounded(1.0f - v)) << v;
            ASSERT_EQ(c.b, Rounded(v * 0.5f)) << v;
            ASSERT_EQ(c.a, Rounded(v)) << v;
        }
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN has to come out as 0, like the negative values.
    const Color32 outside = Color32::FromColor(Color(-0.2f, 7.0f, nan, -inf));
    EXPECT_EQ(outside.r, 0);
    EXPECT_EQ(outside.g, 255);
    EXPECT_EQ(outside.b, 0);
    EXPECT_EQ(outside.a, 0);
    const Color32 ends = Color32::FromColor(Color(-0.0f, inf, 1.0f, 0.0f));
    EXPECT_EQ(ends.r, 0);
    EXPECT_EQ(ends.g, 255);
    EXPECT_EQ(ends.b, 255);
    EXPECT_EQ(ends.a, 0);
}

}  // namespace
