#pragma once
// Builders shared by the files that make the start page's own pages (LobbyPageTemplates.cpp,
// RankPageTemplate.cpp, SettingPageTemplate.cpp).

#include "engine/core/Math.h"

#include <string>

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace game::LobbyPageParts {

// A full-screen shade that takes every click, and a rounded card of the page colour on it with
// the title near its top. Returns the card.
engine::GameObject* AddShadeAndCard(engine::GameObject& root, engine::Vector2 position, engine::Vector2 size,
                                    const std::string& title);
// A vertical scroll view centred at position: a masked viewport and its content, anchored to the
// top and as tall as its children (laid out top down with the spacing when `layout`).
engine::RectTransform* AddVerticalScroll(engine::GameObject& parent, const std::string& name, engine::Vector2 position,
                                         engine::Vector2 size, bool layout, float spacing);

void BuildRankPage(engine::GameObject& root);
void BuildRankItem(engine::GameObject& root);
void BuildSettingPage(engine::GameObject& root);

}  // namespace game::LobbyPageParts
