#pragma once
// The local game service's rules that depend only on numbers and the clock: days, seasons,
// energy recovery, the win-rate text and the rank code. Pure functions, safe on any thread.

#include <cstdint>
#include <string>

namespace gameservice {

// Tunables of the service's rules; every one can be changed from the settings.
struct ServiceRules {
    int energyMax = 30;                  // recovery stops here; gains may go above it
    int energyRecoverySeconds = 300;     // one energy point per interval
    int startCoins = 100;
    int startEnergy = 30;
    int dailyRewardCoins = 50;
    int leaderboardSize = 50;
    int dayOffsetMinutes = 0;            // the service's local day starts at 00:00 of UTC plus this
};

// Days since 1970-01-01 in the service's local day.
std::int64_t DayNumber(std::int64_t unixSeconds, int dayOffsetMinutes);

// Seasons run by calendar month of the local day: the id is year * 100 + month (202507).
int SeasonIdAt(std::int64_t unixSeconds, int dayOffsetMinutes);
// "2025年7月赛季" for 202507.
std::string SeasonName(int seasonId);

// "2025-07-01T08:30:00Z".
std::string FormatUtc(std::int64_t unixSeconds);

// Energy with its recovery anchor (the time the current interval started).
struct EnergyState {
    int energy = 0;
    std::int64_t anchor = 0;
};
// Adds one point per whole interval since the anchor, up to the maximum. At or above the
// maximum the anchor follows the clock, so the first interval starts when energy is spent.
EnergyState RecoverEnergy(EnergyState state, std::int64_t now, const ServiceRules& rules);
// When the next point arrives; 0 while the energy is at or above the maximum.
std::int64_t NextEnergyRecovery(const EnergyState& state, const ServiceRules& rules);

// "66.67%": wins over all matches with two decimals, halves rounded away from zero.
std::string WinRateText(int totalWins, int totalLosses);

// A rank code is 8 digits: the group number then the place in the group, each from 1.
bool ParseRankCode(const std::string& code, int& group, int& level);
std::string MakeRankCode(int group, int level);
// The rank a season end leaves: the first level of the group below (the lowest rank stays).
std::string SeasonResetRank(const std::string& code);

}  // namespace gameservice
