/*
 * Turns timestamps into day numbers, season ids and UTC text, and computes energy recovery, win
 * rates and rank codes. The calendar functions share one path: seconds are floored to a day
 * number, which is then split into year, month and day. Energy functions keep nothing between
 * calls, so the caller must store the returned state, anchor included, and pass it back next time.
 */
#include "tools/game-service/ServiceRules.h"

#include <algorithm>
#include <cstdio>

namespace gameservice {

namespace {

constexpr std::int64_t SECONDS_PER_DAY = 86400;
constexpr int RANK_PART_MAX = 9999;   // four digits per half of a rank code

// Rounds toward negative infinity, where plain division truncates toward zero: -1 / 86400 gives 0,
// then the nonzero remainder and differing signs make it -1, the day before the epoch.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Civil date of a day number (days since 1970-01-01), proleptic Gregorian.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
    // Counts from 0000-03-01, so the leap day falls at the end of the shifted year.
    days += 719468;
    const std::int64_t era = FloorDiv(days, 146097);
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next civil year.
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace

std::int64_t DayNumber(std::int64_t unixSeconds, int dayOffsetMinutes) {
    return FloorDiv(unixSeconds + static_cast<std::int64_t>(dayOffsetMinutes) * 60, SECONDS_PER_DAY);
}

int SeasonIdAt(std::int64_t unixSeconds, int dayOffsetMinutes) {
    int year = 0, month = 0, day = 0;
    // With an offset of 60, 2025-06-30T23:30Z already falls on 1 July and yields 202507.
    CivilFromDays(DayNumber(unixSeconds, dayOffsetMinutes), year, month, day);
    return year * 100 + month;
}

std::string SeasonName(int seasonId) {
    return std::to_string(seasonId / 100) + "年" + std::to_string(seasonId % 100) + "月赛季";
}

std::string FormatUtc(std::int64_t unixSeconds) {
    const std::int64_t days = FloorDiv(unixSeconds, SECONDS_PER_DAY);
    const std::int64_t secondOfDay = unixSeconds - days * SECONDS_PER_DAY;
    int year = 0, month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day,
                  static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                  static_cast<int>(secondOfDay % 60));
    return text;
}

EnergyState RecoverEnergy(EnergyState state, std::int64_t now, const ServiceRules& rules) {
    // Also keeps a zero interval away from the division below.
    if (state.energy >= rules.energyMax || rules.energyRecoverySeconds <= 0) {
        state.anchor = now;
        return state;
    }
    // A clock that went back restarts the interval instead of waiting for the old time.
    if (now < state.anchor) state.anchor = now;
    const std::int64_t intervals = (now - state.anchor) / rules.energyRecoverySeconds;
    const std::int64_t missing = rules.energyMax - state.energy;
    if (intervals >= missing) {
        state.energy = rules.energyMax;
        state.anchor = now;
    } else {
        state.energy += static_cast<int>(intervals);
        // Moves by whole intervals only, keeping the partial one: with 300 seconds, 700 elapsed
        // add 2 points and leave 100 counted.
        state.anchor += intervals * rules.energyRecoverySeconds;
    }
    return state;
}

std::int64_t NextEnergyRecovery(const EnergyState& state, const ServiceRules& rules) {
    if (state.energy >= rules.energyMax || rules.energyRecoverySeconds <= 0) return 0;
    return state.anchor + rules.energyRecoverySeconds;
}

std::string WinRateText(int totalWins, int totalLosses) {
    const std::int64_t wins = std::max(0, totalWins);
    const std::int64_t total = wins + std::max(0, totalLosses);
    std::int64_t hundredths = 0;   // of a percent
    // Adding half the divisor rounds to nearest: 2 wins and 1 loss give 40003 / 6 = 6667, shown as
    // 66.67%.
    if (total > 0) hundredths = (wins * 10000 * 2 + total) / (2 * total);
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld%%", static_cast<long long>(hundredths / 100),
                  static_cast<long long>(hundredths % 100));
    return text;
}

bool ParseRankCode(const std::string& code, int& group, int& level) {
    if (code.size() != 8) return false;
    // With the length check, this keeps std::stoi from throwing.
    if (!std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    group = std::stoi(code.substr(0, 4));
    level = std::stoi(code.substr(4, 4));
    return group >= 1 && level >= 1;
}

std::string MakeRankCode(int group, int level) {
    char text[16];
    // Clamping holds each half to four digits, so ParseRankCode accepts the result.
    std::snprintf(text, sizeof text, "%04d%04d", std::clamp(group, 1, RANK_PART_MAX),
                  std::clamp(level, 1, RANK_PART_MAX));
    return text;
}

std::string SeasonResetRank(const std::string& code) {
    int group = 1, level = 1;
    if (!ParseRankCode(code, group, level)) return MakeRankCode(1, 1);
    // "00030007" becomes "00020001"; group 1 stays in group 1 but still drops to level 1.
    return MakeRankCode(std::max(1, group - 1), 1);
}

}  // namespace gameservice
