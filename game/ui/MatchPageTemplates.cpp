#include "game/ui/MatchPageTemplates.h"

#include "game/ui/UIGameFail.h"
#include "game/ui/UIGameVictory.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>

namespace game::MatchPageTemplates {

namespace {

using engine::GameObject;
using engine::RectTransform;

const engine::Color SHADE(0.0f, 0.0f, 0.0f, 0.72f);
const engine::Color VICTORY_COLOR = engine::Color::FromBytes(0xFF, 0xD8, 0x6A);
const engine::Color DEFEAT_COLOR = engine::Color::FromBytes(0xC8, 0xD0, 0xDC);
constexpr int TITLE_FONT_SIZE = 120;
constexpr float TITLE_HEIGHT = 200.0f;
constexpr float TITLE_Y = 260.0f;

RectTransform* Rect(GameObject& go) { return static_cast<RectTransform*>(go.transform()); }

void Stretch(RectTransform& rect) {
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({1.0f, 1.0f});
    rect.SetOffsetMin({0.0f, 0.0f});
    rect.SetOffsetMax({0.0f, 0.0f});
}

engine::Text* AddTitle(GameObject& parent, const engine::Color& color) {
    GameObject* go = GameObject::CreateWith<RectTransform>("Title", &parent);
    RectTransform* rect = Rect(*go);
    rect->SetAnchorMin({0.0f, 0.5f});
    rect->SetAnchorMax({1.0f, 0.5f});
    rect->SetSizeDelta({0.0f, TITLE_HEIGHT});
    rect->SetAnchoredPosition({0.0f, TITLE_Y});
    auto* text = go->AddComponent<engine::Text>();
    text->SetFontSize(TITLE_FONT_SIZE);
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    text->SetColor(color);
    text->SetRaycastTarget(false);
    return text;
}

// A full-screen shade that takes every click, so the board cannot be played under the result.
template <class TPage>
void ResultPage(GameObject& root, const engine::Color& titleColor) {
    Stretch(*Rect(root));
    auto* shade = root.AddComponent<engine::Image>();
    shade->SetColor(SHADE);
    auto* page = root.AddComponent<TPage>();
    page->titleText = AddTitle(root, titleColor);
}

}  // namespace

void Register() {
    engine::Templates::RegisterWithRoot<RectTransform>(
        GameVictory, [](GameObject& root) { ResultPage<UIGameVictory>(root, VICTORY_COLOR); });
    engine::Templates::RegisterWithRoot<RectTransform>(
        GameFail, [](GameObject& root) { ResultPage<UIGameFail>(root, DEFEAT_COLOR); });
}

std::vector<PageTemplate> Pages() {
    return {PageTemplate::Of<UIGameVictory>(GameVictory), PageTemplate::Of<UIGameFail>(GameFail)};
}

}  // namespace game::MatchPageTemplates
