/*
 * Builds simple UI objects in code: each builder creates a child with a RectTransform, places it
 * around the parent's centre and adds the components it needs. AddPanel differs, as it dresses the
 * given root itself. The buttons are composed from an image as the click surface and a label from
 * AddLabel stretched over it. The returned pointers are for further setup by the caller.
 */
#include "game/ui/UIWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game::UIWidgets {

namespace {

using engine::GameObject;
using engine::RectTransform;

constexpr int BUTTON_CORNER_RADIUS = 40;
constexpr int BUTTON_FONT_SIZE = 56;
const engine::Color BUTTON_TEXT = engine::Color::FromBytes(0xFF, 0xF8, 0xEA);

// The cast is unchecked: the object's transform must be a RectTransform, as it is for objects made
// with CreateWith<RectTransform>.
RectTransform* Rect(GameObject& go) { return static_cast<RectTransform*>(go.transform()); }

// Both anchors meet in the parent's centre, so the size delta is the full size. A size of {200,
// 100} stays 200 by 100 however large the parent is.
void Centre(RectTransform& rect, engine::Vector2 position, engine::Vector2 size) {
    rect.SetAnchorMin({0.5f, 0.5f});
    rect.SetAnchorMax({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
}

}  // namespace

// With anchors in opposite corners and zero offsets, the rect follows its parent's size.
void Stretch(RectTransform& rect) {
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({1.0f, 1.0f});
    rect.SetOffsetMin({0.0f, 0.0f});
    rect.SetOffsetMax({0.0f, 0.0f});
}

engine::Image* AddPanel(GameObject& root, const engine::Color& color) {
    Stretch(*Rect(root));
    auto* image = root.AddComponent<engine::Image>();
    image->SetColor(color);
    return image;
}

engine::Text* AddLabel(GameObject& parent, const std::string& name, const std::string& text, int fontSize,
                       const engine::Color& color, engine::Vector2 position, engine::Vector2 size) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, &parent);
    Centre(*Rect(*go), position, size);
    auto* label = go->AddComponent<engine::Text>();
    label->SetFontSize(fontSize);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetColor(color);
    // Lets clicks pass through the text to the button or panel beneath it.
    label->SetRaycastTarget(false);
    // A line taller than its rect still shows.
    label->SetVerticalOverflow(engine::Text::VerticalWrapMode::Overflow);
    label->SetText(text);
    return label;
}

engine::Button* AddButton(GameObject& parent, const std::string& name, const std::string& text,
                          engine::Vector2 position, engine::Vector2 size, const engine::Color& color) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, &parent);
    Centre(*Rect(*go), position, size);
    auto* image = go->AddComponent<engine::Image>();
    // The box is made for the button's own size, with fractions cut off by the casts. Sliced
    // drawing keeps the corners in shape if the rect changes later.
    image->SetSprite(engine::Sprites::RoundedBox(static_cast<int>(size.x), static_cast<int>(size.y), BUTTON_CORNER_RADIUS));
    image->SetType(engine::Image::Type::Sliced);
    image->SetColor(color);
    auto* button = go->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    engine::Text* label = AddLabel(*go, "Text", text, BUTTON_FONT_SIZE, BUTTON_TEXT, {0.0f, 0.0f}, size);
    // Replaces the fixed centred rect from AddLabel, so the text area keeps matching the button
    // when it is resized.
    Stretch(*Rect(*label->gameObject()));
    return button;
}

// Works like AddButton, but one diameter serves as both width and height, and the circle needs no
// slicing.
engine::Button* AddRoundButton(GameObject& parent, const std::string& name, const std::string& text,
                               engine::Vector2 position, float diameter, const engine::Color& color, int fontSize) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, &parent);
    Centre(*Rect(*go), position, {diameter, diameter});
    auto* image = go->AddComponent<engine::Image>();
    image->SetSprite(engine::Sprites::Circle(static_cast<int>(diameter)));
    image->SetColor(color);
    auto* button = go->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    engine::Text* label = AddLabel(*go, "Text", text, fontSize, BUTTON_TEXT, {0.0f, 0.0f}, {diameter, diameter});
    Stretch(*Rect(*label->gameObject()));
    return button;
}

RectTransform* AddRect(GameObject& parent, const std::string& name, engine::Vector2 position, engine::Vector2 size) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, &parent);
    Centre(*Rect(*go), position, size);
    return Rect(*go);
}

engine::Image* AddImage(GameObject& parent, const std::string& name, std::shared_ptr<engine::Sprite> sprite,
                        const engine::Color& color, engine::Vector2 position, engine::Vector2 size) {
    RectTransform* rect = AddRect(parent, name, position, size);
    auto* image = rect->gameObject()->AddComponent<engine::Image>();
    // The pointer was taken by value, so it can be moved on instead of copied.
    image->SetSprite(std::move(sprite));
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

// Gives callers the file-local Rect, with the same condition on the object's transform.
RectTransform* RectOf(GameObject& go) { return Rect(go); }

}  // namespace game::UIWidgets
