#pragma once
// The barracks panel of the match HUD with its "兵营" button, the deck cell and the codex entry.
// With developer keys the panel also holds the bag test panel.

namespace engine {
class GameObject;
}

namespace game::BingYingPageTemplates {

inline constexpr const char* GridItem = "UI/BingYingGridItem";
inline constexpr const char* TuJianEntry = "UI/TuJianItem";
// Children of the HUD by path.
inline constexpr const char* HudBarracksButton = "TopBar/BingYingButton";
inline constexpr const char* HudBarracksPanel = "BingYingPage";

// Adds the hidden panel to the HUD's root and its opening button to the HUD's top bar.
void AddBarracks(engine::GameObject& hudRoot, engine::GameObject& topBar);

// Registers the templates above in the current world.
void Register();

}  // namespace game::BingYingPageTemplates
