/*
 * Checks that timestamps in one strict layout give a signed difference in seconds, and that
 * anything else gives zero.
 */
#include "game/match/ToolUtils.h"

#include "tests/support/EngineFixture.h"

using game::ToolUtils;

namespace {

TEST(ToolUtils, SecondsBetweenTwoTimestampsAcrossADayAndALeapDay) {
    double seconds = 0.0;
    ASSERT_TRUE(ToolUtils::TryGetSecondsBetween("2024-02-28 23:59:30", "2024-03-01 00:00:00", seconds));
    // 2024 is a leap year: 30 s remain of 28 February, then the whole 29th adds 86400.
    EXPECT_DOUBLE_EQ(seconds, 86400.0 + 30.0);
    EXPECT_DOUBLE_EQ(ToolUtils::GetSecondsBetween("2024-03-01 00:00:00", "2024-02-28 23:59:30"), -86430.0);
}

TEST(ToolUtils, OnlyTheExactLayoutOfRealDatesParses) {
    const char* refused[] = {
        "",   "   ", "2024-3-01 00:00:00", "2024-03-01T00:00:00", "2024-03-01 00:00:00 ", "2023-02-29 00:00:00",
        "2024-13-01 00:00:00", "2024-03-01 24:00:00", "2024-03-01 00:60:00", "２０２４-03-01 00:00:00",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ToolUtils::ParseTimestamp(text).has_value());
        // Starts at 7 so that the zero below proves a failed call overwrites the output.
        double seconds = 7.0;
        EXPECT_FALSE(ToolUtils::TryGetSecondsBetween(text, "2024-03-01 00:00:00", seconds));
        EXPECT_EQ(seconds, 0.0);
    }
    EXPECT_TRUE(ToolUtils::ParseTimestamp("2024-02-29 12:34:56").has_value());
}

TEST(ToolUtils, ABadTimestampGivesZeroSecondsWithAWarning) {
    // These are plain tests without the engine fixture, so the log capture is made locally.
    engine::LogCapture logs;
    EXPECT_EQ(ToolUtils::GetSecondsBetween("昨天", "2024-03-01 00:00:00"), 0.0);
    EXPECT_EQ(logs.Count(engine::LogLevel::Warning), 1);
}

}  // namespace
