#pragma once
// The templates of the battle scene's pages and HUD: the two result pages (ResultPageTemplate.cpp),
// the in-match HUD (wave counter, coin counter, the hidden unit-detail panel) and the unit-detail
// panel.

#include "game/ui/UIManager.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace game::MatchPageTemplates {

inline constexpr const char* GameVictory = "UI/UIGameVictory";
inline constexpr const char* GameFail = "UI/UIGameFail";
inline constexpr const char* GameHud = "UI/GameInUI";
// The unit-detail panel on its own, as pages outside the match make their copy of it.
inline constexpr const char* CharacterDetail = "UI/角色详情弹窗";
// Children of the HUD by path.
inline constexpr const char* HudCoinText = "CoinBar/CoinText";

// Builds a result page (UIGameVictory or UIGameFail) into a template root.
void BuildResultPage(engine::GameObject& root, bool victory);

// Registers the templates above in the current world.
void Register();
// The result pages as the page manager lists them.
std::vector<PageTemplate> Pages();

}  // namespace game::MatchPageTemplates
