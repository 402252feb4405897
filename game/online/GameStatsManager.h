#pragma once
// The player's match statistics for this run: the win rate as a ready-made text and today's wins
// and losses, all as the game service last sent them. Records each finished match with the
// service and tells its listeners whenever the numbers change. Keeps nothing on the device.

#include "engine/core/Delegate.h"

#include <string>

namespace game {

class GameStatsManager {
public:
    // The one instance, created on first use; nullptr only when no world exists.
    static GameStatsManager* Instance();

    GameStatsManager() = default;
    GameStatsManager(const GameStatsManager&) = delete;
    GameStatsManager& operator=(const GameStatsManager&) = delete;

    const std::string& WinRate() const { return winRate_; }
    int DailyWins() const { return dailyWins_; }
    int DailyLosses() const { return dailyLosses_; }

    // Posts the result with the login key; skipped (with a log line) without a client or a login.
    void RecordGameResult(bool isWin);
    void OnGameWin() { RecordGameResult(true); }
    void OnGameLose() { RecordGameResult(false); }

    // Takes the service's values as they come (an empty text reads as "0.00%").
    void UpdateStatsFromServer(const std::string& serverWinRate, int serverDailyWins, int serverDailyLosses);
    // Recomputes the win rate from career totals; today's counts stay.
    void UpdateWinRateFromTotals(int serverTotalWins, int serverTotalLosses);
    // "33.33%" for 1 win and 2 losses; negative totals count as 0; "0.00%" without matches.
    static std::string CalculateWinRateText(int totalWins, int totalLosses);

    // (winRate, dailyWins, dailyLosses) after every change.
    engine::CallbackList<std::string, int, int> OnStatsUpdated;

private:
    void RaiseUpdated();
    void HandleRecordReply(const std::string& reply);

    std::string winRate_ = "0.00%";
    int dailyWins_ = 0;
    int dailyLosses_ = 0;
};

}  // namespace game
