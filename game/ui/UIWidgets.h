#pragma once
// Small builders for the placeholder look of the pages outside the match: a full-screen panel,
// a centred label and a rounded button with a label. Positions are anchored to the parent's
// centre, in canvas units of the 1080x1920 reference screen.

#include "engine/core/Math.h"

#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game::UIWidgets {

void Stretch(engine::RectTransform& rect);
// A full-screen image of one colour that takes the clicks that reach it.
engine::Image* AddPanel(engine::GameObject& root, const engine::Color& color);
engine::Text* AddLabel(engine::GameObject& parent, const std::string& name, const std::string& text, int fontSize,
                       const engine::Color& color, engine::Vector2 position, engine::Vector2 size);
// The label is the button's child "Text".
engine::Button* AddButton(engine::GameObject& parent, const std::string& name, const std::string& text,
                          engine::Vector2 position, engine::Vector2 size, const engine::Color& color);

}  // namespace game::UIWidgets
