#include "game/ui/MatchPageTemplates.h"

#include "game/ui/GameInUI.h"
#include "game/ui/UIGameFail.h"
#include "game/ui/UIGameVictory.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/render/RenderMode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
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

// The HUD: the wave counter at the top, the coin counter with its coin at the lower left. It sits
// over the board, so nothing in it takes clicks except what a later part adds.
constexpr float REFERENCE_WIDTH = 1080.0f;
constexpr float REFERENCE_HEIGHT = 1920.0f;
constexpr int HUD_SORTING_ORDER = 100;
constexpr int WAVE_FONT_SIZE = 64;
constexpr int COIN_FONT_SIZE = 56;
constexpr float WAVE_TOP_MARGIN = 40.0f;
constexpr float WAVE_HEIGHT = 90.0f;
constexpr float COIN_BAR_WIDTH = 300.0f;
constexpr float COIN_BAR_HEIGHT = 90.0f;
constexpr float COIN_BAR_X = 40.0f;
constexpr float COIN_BAR_Y = 500.0f;
constexpr int COIN_ICON_PIXELS = 64;
const engine::Color HUD_TEXT = engine::Color::FromBytes(0xFF, 0xF6, 0xE0);
const engine::Color COIN_GOLD = engine::Color::FromBytes(0xF5, 0xC2, 0x42);
const engine::Color BAR_BACKGROUND(0.05f, 0.06f, 0.08f, 0.6f);

engine::Text* AddLabel(GameObject& parent, const std::string& name, int fontSize, engine::TextAnchor alignment) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, &parent);
    auto* text = go->AddComponent<engine::Text>();
    text->SetFontSize(fontSize);
    text->SetAlignment(alignment);
    text->SetColor(HUD_TEXT);
    text->SetRaycastTarget(false);
    return text;
}

void CoinBar(GameObject& root) {
    GameObject* bar = GameObject::CreateWith<RectTransform>("CoinBar", &root);
    RectTransform* rect = Rect(*bar);
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({0.0f, 0.0f});
    rect->SetPivot({0.0f, 0.0f});
    rect->SetSizeDelta({COIN_BAR_WIDTH, COIN_BAR_HEIGHT});
    rect->SetAnchoredPosition({COIN_BAR_X, COIN_BAR_Y});
    auto* background = bar->AddComponent<engine::Image>();
    background->SetSprite(engine::Sprites::RoundedBox(static_cast<int>(COIN_BAR_WIDTH), static_cast<int>(COIN_BAR_HEIGHT), 40));
    background->SetType(engine::Image::Type::Sliced);
    background->SetColor(BAR_BACKGROUND);
    background->SetRaycastTarget(false);

    GameObject* icon = GameObject::CreateWith<RectTransform>("CoinIcon", bar);
    RectTransform* iconRect = Rect(*icon);
    iconRect->SetAnchorMin({0.0f, 0.5f});
    iconRect->SetAnchorMax({0.0f, 0.5f});
    iconRect->SetSizeDelta({static_cast<float>(COIN_ICON_PIXELS), static_cast<float>(COIN_ICON_PIXELS)});
    iconRect->SetAnchoredPosition({COIN_BAR_HEIGHT / 2.0f, 0.0f});
    auto* coin = icon->AddComponent<engine::Image>();
    coin->SetSprite(engine::Sprites::Circle(COIN_ICON_PIXELS));
    coin->SetColor(COIN_GOLD);
    coin->SetRaycastTarget(false);

    engine::Text* amount = AddLabel(*bar, "CoinText", COIN_FONT_SIZE, engine::TextAnchor::MiddleLeft);
    RectTransform* amountRect = Rect(*amount->gameObject());
    Stretch(*amountRect);
    amountRect->SetOffsetMin({COIN_BAR_HEIGHT, 0.0f});
    amount->SetText("0");
}

void Hud(GameObject& root) {
    auto* canvas = root.AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(HUD_SORTING_ORDER);
    auto* scaler = root.AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({REFERENCE_WIDTH, REFERENCE_HEIGHT});
    root.AddComponent<engine::GraphicRaycaster>();
    auto* hud = root.AddComponent<GameInUI>();

    engine::Text* wave = AddLabel(root, "WaveText", WAVE_FONT_SIZE, engine::TextAnchor::MiddleCenter);
    RectTransform* waveRect = Rect(*wave->gameObject());
    waveRect->SetAnchorMin({0.0f, 1.0f});
    waveRect->SetAnchorMax({1.0f, 1.0f});
    waveRect->SetPivot({0.5f, 1.0f});
    waveRect->SetSizeDelta({0.0f, WAVE_HEIGHT});
    waveRect->SetAnchoredPosition({0.0f, -WAVE_TOP_MARGIN});
    hud->waveText = wave;
    CoinBar(root);
}

}  // namespace

void Register() {
    engine::Templates::RegisterWithRoot<RectTransform>(GameHud, Hud);
    engine::Templates::RegisterWithRoot<RectTransform>(
        GameVictory, [](GameObject& root) { ResultPage<UIGameVictory>(root, VICTORY_COLOR); });
    engine::Templates::RegisterWithRoot<RectTransform>(
        GameFail, [](GameObject& root) { ResultPage<UIGameFail>(root, DEFEAT_COLOR); });
}

std::vector<PageTemplate> Pages() {
    return {PageTemplate::Of<UIGameVictory>(GameVictory), PageTemplate::Of<UIGameFail>(GameFail)};
}

}  // namespace game::MatchPageTemplates
