#pragma once
// The templates of the battle scene's pages and HUD: the two result pages (ResultPageTemplate.cpp),
// the pause page with its loot icon (PausePageTemplate.cpp),
// the in-match HUD (wave counter, coin counter, the hidden unit-detail panel) and the unit-detail
// panel.

#include "game/ui/UIManager.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace game {
class GameInUI;
}

namespace game::MatchPageTemplates {

inline constexpr const char* GameVictory = "UI/UIGameVictory";
inline constexpr const char* GameFail = "UI/UIGameFail";
inline constexpr const char* GameHud = "UI/GameInUI";
// The unit-detail panel on its own, as pages outside the match make their copy of it.
inline constexpr const char* CharacterDetail = "UI/角色详情弹窗";
// A prop tip: the name and the description, wrapping at a fixed width.
inline constexpr const char* ItemTip = "UI/ItemTip";
inline constexpr const char* Pause = "UI/UIPause";
inline constexpr const char* LootIcon = "UI/UIPauseWeaponItem";
// The loot icon's frames by weapon grade (generated art).
inline constexpr const char* LootFrameWhite = "Art/UI/Loot/WhiteFrame";
inline constexpr const char* LootFrameGreen = "Art/UI/Loot/GreenFrame";
inline constexpr const char* LootFrameBlue = "Art/UI/Loot/BlueFrame";
inline constexpr const char* LootFramePurple = "Art/UI/Loot/PurpleFrame";
inline constexpr const char* LootFrameOrange = "Art/UI/Loot/OrangeFrame";
// Children of the HUD by path.
inline constexpr const char* HudCoinText = "CoinBar/CoinText";
inline constexpr const char* HudActiveItems = "ActiveItems";
inline constexpr const char* HudPassiveItems = "PassiveItems";
inline constexpr const char* HudAIActiveItems = "TopBar/AIActiveItems";
inline constexpr const char* HudAIPassiveItems = "TopBar/AIPassiveItems";
inline constexpr const char* HudPauseButton = "TopBar/PauseButton";

// Builds a result page (UIGameVictory or UIGameFail) into a template root.
void BuildResultPage(engine::GameObject& root, bool victory);

// The HUD's pause button and prop rows (HudTemplate.cpp), set into the HUD's fields; the tip.
void AddHudControls(engine::GameObject& root, GameInUI& hud);
void BuildItemTip(engine::GameObject& root);
// Builds the pause page (PausePageTemplate.cpp) and its loot icon.
void BuildPausePage(engine::GameObject& root);
void BuildLootIcon(engine::GameObject& root);

// Registers the templates above in the current world.
void Register();
// The result pages and the pause page as the page manager lists them.
std::vector<PageTemplate> Pages();

}  // namespace game::MatchPageTemplates
