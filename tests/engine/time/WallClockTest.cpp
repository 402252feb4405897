/*
 * Checks that WallClock gives the right Unix time, local date and time left until local midnight,
 * both when stopped at a chosen moment and when following the system clock. Set and
 * SetUtcOffsetMinutes are static calls whose effect outlasts them, so the tests rely on a new
 * world starting on the system clock again. Expected dates are worked out by hand, or by the C
 * library where the machine's own zone decides.
 */
#include "engine/time/WallClock.h"

#include "tests/support/EngineFixture.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

using engine::WallClock;
using std::chrono::milliseconds;

namespace {

class WallClockTest : public testsupport::EngineTest {};

// 2024-02-29 23:59:59.250 UTC.
constexpr std::int64_t LEAP_DAY_LATE = 1709251199250;

}  // namespace

TEST_F(WallClockTest, ASetClockGivesUnixTimeWithMilliseconds) {
    WallClock::Set(LEAP_DAY_LATE);
    EXPECT_EQ(WallClock::UnixMilliseconds(), LEAP_DAY_LATE);
    EXPECT_DOUBLE_EQ(WallClock::UnixSeconds(), 1709251199.25);
    StepFrames(30);   // frames do not move a stopped clock
    EXPECT_EQ(WallClock::UnixMilliseconds(), LEAP_DAY_LATE);
    WallClock::Advance(milliseconds(750));
    EXPECT_EQ(WallClock::UnixMilliseconds(), LEAP_DAY_LATE + 750);
}

TEST_F(WallClockTest, LocalDateAndMidnightFollowTheOffset) {
    struct Case {
        const char* name;
        std::int64_t unixMs;
        int offsetMinutes;
        const char* date;
        std::int64_t untilMidnightMs;
    };
    // The offset has to be applied before the day is cut off. In the second row 23:59:59.250 plus
    // 8 hours is 07:59:59.250 on 1 March, which leaves 16 hours and 750 ms. The row before 1970
    // needs rounding down: -1000 ms belongs to the day before the epoch, while a truncating
    // division would give 19700101.
    const Case cases[] = {
        {"utc, last second of a leap day", LEAP_DAY_LATE, 0, "20240229", 750},
        {"east of utc it is already March", LEAP_DAY_LATE, 8 * 60, "20240301", 16LL * 3600 * 1000 + 750},
        {"west of utc it is still earlier", LEAP_DAY_LATE, -5 * 60 - 30, "20240229", 5LL * 3600 * 1000 + 1800000 + 750},
        {"exactly midnight starts the day", 1704067200000, 0, "20240101", 24LL * 3600 * 1000},
        {"before 1970", -1000, 0, "19691231", 1000},
        {"year end in a far zone", 1704067200000 - 1, 14 * 60, "20240101", 10LL * 3600 * 1000 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WallClock::Set(c.unixMs);
        WallClock::SetUtcOffsetMinutes(c.offsetMinutes);
        EXPECT_EQ(WallClock::LocalDate(), c.date);
        EXPECT_EQ(WallClock::UntilLocalMidnight().count(), c.untilMidnightMs);
    }
}

TEST_F(WallClockTest, TheSystemClockIsNowAndTheSystemZoneNamesTodayLocally) {
    // Readings on both sides of the call bracket it, so no tolerance for a slow machine is needed.
    const auto before = std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    const std::int64_t now = WallClock::UnixMilliseconds();
    const auto after = std::chrono::duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch());
    EXPECT_GE(now, before.count());
    EXPECT_LE(now, after.count());

    WallClock::Set(LEAP_DAY_LATE);
    // The C library works in whole seconds; the 250 ms dropped here cannot change the date.
    const std::time_t seconds = LEAP_DAY_LATE / 1000;
    std::tm local{};
    ASSERT_NE(localtime_r(&seconds, &local), nullptr);
    char expected[16];
    std::strftime(expected, sizeof(expected), "%Y%m%d", &local);
    EXPECT_EQ(WallClock::LocalDate(), expected);
    const auto left = WallClock::UntilLocalMidnight();
    EXPECT_GT(left.count(), 0);
    EXPECT_LE(left.count(), 25LL * 3600 * 1000);   // a day, or one with an extra summer-time hour

    WallClock::SetUtcOffsetMinutes(0);
    WallClock::UseSystemClock();
    EXPECT_GE(WallClock::UnixMilliseconds(), after.count());
}

TEST_F(WallClockTest, EachWorldStartsOnTheSystemClock) {
    WallClock::Set(0);
    WallClock::SetUtcOffsetMinutes(0);
    EXPECT_EQ(WallClock::LocalDate(), "19700101");
    RestartWorld();
    // Passes only if the stop at 0 is gone, and assumes the machine's own date is later than
    // February 2024.
    EXPECT_GT(WallClock::UnixMilliseconds(), LEAP_DAY_LATE);
}

TEST_F(WallClockTest, TheSystemZoneCountsASummerTimeDayAsItIs) {
    if (!std::filesystem::exists("/usr/share/zoneinfo/America/New_York")) GTEST_SKIP() << "no time-zone data";
    const char* previous = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer from getenv. After that, previous only
    // tells whether TZ was set.
    const std::string saved = previous ? previous : "";
    setenv("TZ", "America/New_York", 1);
    tzset();
    WallClock::Set(1710048600000);   // 2024-03-10 00:30 EST; the clocks skip 02:00 to 03:00 that night
    // Both results are read while the New York zone is in force and compared once the old zone is
    // back.
    const std::string date = WallClock::LocalDate();
    const auto left = WallClock::UntilLocalMidnight();
    if (previous) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    EXPECT_EQ(date, "20240310");
    EXPECT_EQ(left.count(), 22LL * 3600 * 1000 + 1800 * 1000);   // a 23-hour day, half an hour gone
}
