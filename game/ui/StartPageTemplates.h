#pragma once
// The templates of the pages of the login scene: for now the start page, a full-screen page with
// the "开始游戏" button. Placeholder looks.

#include "game/ui/UIManager.h"

#include <vector>

namespace game::StartPageTemplates {

inline constexpr const char* GameStart = "UI/UIGameStart";
// Children by path.
inline constexpr const char* StartButton = "StartButton";

// Registers the templates above in the current world.
void Register();
// The pages as the page manager lists them.
std::vector<PageTemplate> Pages();

}  // namespace game::StartPageTemplates
