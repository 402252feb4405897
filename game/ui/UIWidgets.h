#pragma once
// Small builders for the placeholder look of the pages outside the match: a full-screen panel,
// a centred label and a rounded button with a label. Positions are anchored to the parent's
// centre, in canvas units of the 1080x1920 reference screen.

#include "engine/core/Math.h"

#include <memory>
#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Sprite;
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
// A round button of one colour with a label of fontSize under the child "Text".
engine::Button* AddRoundButton(engine::GameObject& parent, const std::string& name, const std::string& text,
                               engine::Vector2 position, float diameter, const engine::Color& color, int fontSize);
// An empty rectangle centred at position.
engine::RectTransform* AddRect(engine::GameObject& parent, const std::string& name, engine::Vector2 position,
                               engine::Vector2 size);
// An image of the sprite (a plain rectangle without one) tinted by color; it takes no clicks.
engine::Image* AddImage(engine::GameObject& parent, const std::string& name, std::shared_ptr<engine::Sprite> sprite,
                        const engine::Color& color, engine::Vector2 position, engine::Vector2 size);
// The rect of an object made by these builders.
engine::RectTransform* RectOf(engine::GameObject& go);

}  // namespace game::UIWidgets
