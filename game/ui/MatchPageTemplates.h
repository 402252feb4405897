#pragma once
// The templates of the battle scene's pages: the two result pages, a dark shade with a title.

#include "game/ui/UIManager.h"

#include <vector>

namespace game::MatchPageTemplates {

inline constexpr const char* GameVictory = "UI/UIGameVictory";
inline constexpr const char* GameFail = "UI/UIGameFail";

// Registers the templates above in the current world.
void Register();
// The result pages as the page manager lists them.
std::vector<PageTemplate> Pages();

}  // namespace game::MatchPageTemplates
