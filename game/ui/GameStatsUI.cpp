/*
 * Mirrors the statistics manager's figures into up to four texts. Start subscribes to the
 * manager's update event and fills the texts at once; later events and RefreshStats end in the
 * same UpdateDisplay.
 */
#include "game/ui/GameStatsUI.h"

#include "game/online/GameStatsManager.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace game {

void GameStatsUI::Start() {
    GameStatsManager* stats = GameStatsManager::Instance();
    if (stats == nullptr) {
        engine::Log::Warning("[GameStatsUI] GameStatsManager.Instance 为空，统计数据将无法显示", this);
        return;
    }
    stats->OnStatsUpdated.Add(this, &GameStatsUI::OnStatsUpdated);
    // Set only after subscribing, so OnDestroy does nothing when Start found no manager.
    listening_ = true;
    UpdateDisplay(stats->WinRate(), stats->DailyWins(), stats->DailyLosses());
}

void GameStatsUI::OnDestroy() {
    if (!listening_) return;
    listening_ = false;
    // Fetched again because the manager may be gone by now.
    if (GameStatsManager* stats = GameStatsManager::Instance()) stats->OnStatsUpdated.Remove(this, &GameStatsUI::OnStatsUpdated);
}

void GameStatsUI::OnStatsUpdated(std::string winRate, int wins, int losses) { UpdateDisplay(winRate, wins, losses); }

void GameStatsUI::RefreshStats() {
    // Without a manager the texts keep their last values.
    if (const GameStatsManager* stats = GameStatsManager::Instance()) {
        UpdateDisplay(stats->WinRate(), stats->DailyWins(), stats->DailyLosses());
    }
}

void GameStatsUI::UpdateDisplay(const std::string& winRate, int wins, int losses) {
    if (winRateText) winRateText->SetText(engine::Format(winRateFormat, winRate));
    if (dailyWinsText) dailyWinsText->SetText(engine::Format(winsFormat, wins));
    if (dailyLossesText) dailyLossesText->SetText(engine::Format(lossesFormat, losses));
    if (totalGamesText) {
        // Widened before adding, so two large int counts cannot overflow; 3 wins and 2 losses give
        // "今日总局: 5".
        totalGamesText->SetText(engine::Format(totalFormat, static_cast<long long>(wins) + static_cast<long long>(losses)));
    }
}

}  // namespace game
