#pragma once
// Four texts with the player's match statistics: the win rate, today's wins, today's losses and
// today's total. Filled when it starts and whenever the statistics change. A block placed on a
// page (the leaderboard), not a page of its own.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class Text;
}

namespace game {

class GameStatsUI : public engine::Component {
public:
    // Each text that is set is filled from its format, {0} being the value.
    void UpdateDisplay(const std::string& winRate, int wins, int losses);
    // Fills the texts from the current statistics.
    void RefreshStats();

    engine::Ref<engine::Text> winRateText;       // optional
    engine::Ref<engine::Text> dailyWinsText;     // optional
    engine::Ref<engine::Text> dailyLossesText;   // optional
    engine::Ref<engine::Text> totalGamesText;    // optional
    std::string winRateFormat = "胜率: {0}";
    std::string winsFormat = "今日胜: {0}";
    std::string lossesFormat = "今日负: {0}";
    std::string totalFormat = "今日总局: {0}";

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnStatsUpdated(std::string winRate, int wins, int losses);

    bool listening_ = false;
};

}  // namespace game
