#pragma once
// Builders of the start page's templates, shared by StartPageTemplates.cpp and the files that
// build its larger parts (AvatarPanelTemplate.cpp, MatchingPageTemplate.cpp).

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace game {
class UIGameStart;
}

namespace game::StartPageParts {

// The hidden avatar panel "SelectProfile" as the last child of the page, wired to the page.
void BuildAvatarPanel(engine::GameObject& page, UIGameStart& start);
// The avatar panel's entry: picture, unlock condition and padlock overlay.
void BuildProfileItem(engine::GameObject& root);
// The matching page: shade, title, both cards with their prop rows, "VS".
void BuildMatchingPage(engine::GameObject& root);

// The look shared by the login scene's pages.
inline const engine::Color PANEL_COLOR = engine::Color::FromBytes(0x1B, 0x24, 0x35);
inline const engine::Color GOLD = engine::Color::FromBytes(0xFF, 0xD2, 0x4A);
inline const engine::Color LIGHT_TEXT = engine::Color::FromBytes(0xF4, 0xF1, 0xEA);
inline const engine::Color DIM_TEXT = engine::Color::FromBytes(0xB8, 0xC2, 0xD0);
inline const engine::Color SHADE = engine::Color(0.0f, 0.0f, 0.0f, 0.72f);
inline const engine::Color CLOSE_RED = engine::Color::FromBytes(0xC8, 0x4B, 0x3C);
inline const engine::Color CONFIRM_GREEN = engine::Color::FromBytes(0x2E, 0x8B, 0x57);
inline const engine::Color UNLOCK_ORANGE = engine::Color::FromBytes(0xD6, 0x89, 0x10);

}  // namespace game::StartPageParts
