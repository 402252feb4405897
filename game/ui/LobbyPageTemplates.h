#pragma once
// The templates of the start page's own pages: the login notice, the daily reward, the season
// result, the leaderboard with its row, and the settings page. Each is a card over a shade, drawn
// with our own art on the 1080x1920 reference screen.

#include "game/ui/UIManager.h"

#include <vector>

namespace game::LobbyPageTemplates {

inline constexpr const char* Notice = "UI/UINotice";
inline constexpr const char* DailyReward = "UI/UIDailyReward";
inline constexpr const char* SeasonResult = "UI/UISeasonResult";
inline constexpr const char* Rank = "UI/UIRank";
inline constexpr const char* RankItem = "UI/UIRankItem";
inline constexpr const char* Setting = "UI/UISetting";

// The season result's title; "{sn}" becomes the season's name.
inline constexpr const char* SeasonTitle = "{sn} 结算";
// The leaderboard's medals and row frames (made by art-gen).
inline constexpr const char* GoldMedal = "Art/UI/MedalGold";
inline constexpr const char* SilverMedal = "Art/UI/MedalSilver";
inline constexpr const char* BronzeMedal = "Art/UI/MedalBronze";
inline constexpr const char* RowFrame = "Art/UI/RankFrame";
inline constexpr const char* GoldRowFrame = "Art/UI/RankFrameGold";
inline constexpr const char* SilverRowFrame = "Art/UI/RankFrameSilver";
inline constexpr const char* BronzeRowFrame = "Art/UI/RankFrameBronze";

// Registers the templates above in the current world.
void Register();
// The pages as the page manager lists them.
std::vector<PageTemplate> Pages();

}  // namespace game::LobbyPageTemplates
