/*
 * Checks the rules for energy, win rates, days and seasons, time text and rank codes against
 * literal results. Times are passed in as fixed values, so no test here reads the clock. Energy
 * travels as a count plus an anchor time, and the anchor carries partial progress from one call to
 * the next.
 */
#include "tools/game-service/ServiceRules.h"

#include <gtest/gtest.h>

using namespace gameservice;

namespace {

constexpr std::int64_t T0 = 1751363400;   // 2025-07-01T09:50:00Z

TEST(ServiceRules, RecoversOneEnergyPerIntervalUpToTheMaximum) {
    ServiceRules rules;   // 30 maximum, one per 300 s
    struct Row {
        const char* name;
        int energy;
        std::int64_t elapsed;
        int expectedEnergy;
        std::int64_t expectedAnchor;   // relative to T0
    };
    // Below the maximum the anchor moves by whole intervals: 301 s gives one energy and moves it
    // 300, so the spare second still counts. From 25, filling up takes 1500 s; at 5000 s the
    // anchor jumps to the current time and nothing is banked.
    const Row rows[] = {
        {"no time passed", 10, 0, 10, 0},
        {"just short of one interval", 10, 299, 10, 0},
        {"one interval, progress into the next kept", 10, 301, 11, 300},
        {"three intervals", 10, 900, 13, 900},
        {"reaches the maximum and the anchor follows the clock", 25, 5000, 30, 5000},
        {"at the maximum nothing is stored up", 30, 10000, 30, 10000},
        {"above the maximum (a gain) stays and does not recover", 45, 900, 45, 900},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const EnergyState s = RecoverEnergy({row.energy, T0}, T0 + row.elapsed, rules);
        EXPECT_EQ(row.expectedEnergy, s.energy);
        EXPECT_EQ(T0 + row.expectedAnchor, s.anchor);
    }
}

TEST(ServiceRules, ClockGoingBackRestartsTheIntervalInsteadOfWaitingForTheOldTime) {
    ServiceRules rules;
    const EnergyState s = RecoverEnergy({10, T0}, T0 - 3600, rules);
    EXPECT_EQ(10, s.energy);
    EXPECT_EQ(T0 - 3600, s.anchor);
    // With the anchor now at T0 - 3600, 300 s is enough; the old anchor would have needed 3900 s.
    EXPECT_EQ(11, RecoverEnergy(s, T0 - 3600 + 300, rules).energy);
}

TEST(ServiceRules, NextRecoveryIsOneIntervalAfterTheAnchorAndNoneWhenFull) {
    ServiceRules rules;
    EXPECT_EQ(T0 + 300, NextEnergyRecovery({29, T0}, rules));
    EXPECT_EQ(0, NextEnergyRecovery({30, T0}, rules));
}

TEST(ServiceRules, WinRateTextHasTwoDecimalsRoundedHalfAwayFromZero) {
    struct Row {
        int wins, losses;
        const char* expected;
    };
    // 1 of 32 is exactly 3.125%, a tie that rounding to even would turn into 3.12%. Negative
    // counts act as zero, so 3 and -1 give 3 of 3.
    const Row rows[] = {{0, 0, "0.00%"}, {1, 2, "33.33%"}, {2, 1, "66.67%"}, {5, 0, "100.00%"},
                        {1, 31, "3.13%"}, {-3, 4, "0.00%"}, {3, -1, "100.00%"}, {7, 3, "70.00%"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(row.expected, WinRateText(row.wins, row.losses));
    }
}

TEST(ServiceRules, DaysAndSeasonsFollowTheLocalDay) {
    const std::int64_t lateUtc = 1751327999;   // 2025-06-30T23:59:59Z
    EXPECT_EQ(DayNumber(lateUtc, 0) + 1, DayNumber(lateUtc + 1, 0));
    EXPECT_EQ(202506, SeasonIdAt(lateUtc, 0));
    EXPECT_EQ(202507, SeasonIdAt(lateUtc + 1, 0));
    // At UTC+8 that second is already July 1st morning.
    EXPECT_EQ(202507, SeasonIdAt(lateUtc, 480));
    // The offset is in minutes: 480 turns 23:59:59 into 07:59:59 of the next day.
    EXPECT_EQ(DayNumber(lateUtc + 1, 0), DayNumber(lateUtc, 480));
    EXPECT_EQ(202412, SeasonIdAt(1735689599, 0));   // 2024-12-31T23:59:59Z
    EXPECT_EQ("2025年7月赛季", SeasonName(202507));
}

TEST(ServiceRules, FormatsUtcTimes) {
    EXPECT_EQ("2025-07-01T09:50:00Z", FormatUtc(T0));
    EXPECT_EQ("1970-01-01T00:00:00Z", FormatUtc(0));
    EXPECT_EQ("2024-02-29T12:00:00Z", FormatUtc(1709208000));
}

TEST(ServiceRules, RankCodesAndTheSeasonReset) {
    int group = 0, level = 0;
    EXPECT_TRUE(ParseRankCode("00020003", group, level));
    EXPECT_EQ(2, group);
    EXPECT_EQ(3, level);
    // Four digits of group, then four of level, both starting at 1; each entry breaks the length,
    // digit or non-zero rule.
    for (const char* bad : {"0002003", "000200030", "0002000a", "00000001", "00010000", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseRankCode(bad, group, level));
    }
    EXPECT_EQ("00020003", MakeRankCode(2, 3));
    // The reset drops one group, but not below group 1, and restarts at level 1.
    EXPECT_EQ("00020001", SeasonResetRank("00030004"));
    EXPECT_EQ("00010001", SeasonResetRank("00010003"));
    EXPECT_EQ("00010001", SeasonResetRank("garbage"));
}

}  // namespace
