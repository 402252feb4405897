/*
 * Builds the in-match HUD and the unit-detail panel in code and registers the battle scene's
 * templates under their paths. Register pairs each path with a builder, which receives a root that
 * already has a RectTransform and hangs the children and components on it. Hud and
 * CharacterDetailPanel store the widgets that change during play in the fields of GameInUI and
 * CharactorDataUI, while some other parts are tied to their users by object name or child path
 * alone. Pages lists just the templates that the page manager opens as pages.
 */
#include "game/ui/MatchPageTemplates.h"

#include "game/ui/CharactorDataUI.h"
#include "game/ui/GameInUI.h"
#include "game/ui/UIGameFail.h"
#include "game/ui/UIGameVictory.h"
#include "game/ui/UIPause.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/render/RenderMode.h"
#include "engine/ui/Button.h"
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

// The cast is unchecked, so the object must have been made with a RectTransform, as
// CreateWith<RectTransform> and RegisterWithRoot<RectTransform> do for every object passed in
// here.
RectTransform* Rect(GameObject& go) { return static_cast<RectTransform*>(go.transform()); }

// Anchors in opposite corners with zero offsets make the rectangle equal to its parent's and let
// it follow the parent's size. It overwrites both offsets, so an inset has to be set after this
// call.
void Stretch(RectTransform& rect) {
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({1.0f, 1.0f});
    rect.SetOffsetMin({0.0f, 0.0f});
    rect.SetOffsetMax({0.0f, 0.0f});
}

// The HUD: the wave counter at the top, the coin counter with its coin at the lower left. It sits
// over the board, so nothing in it takes clicks except what a later part adds.
constexpr float REFERENCE_WIDTH = 1080.0f;
// The sizes and margins below are in units of this 1080 by 1920 layout; the CanvasScaler added in
// Hud scales them to the real screen.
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

// Adds an empty label as a child; the caller still has to place its rectangle. Labels give up
// their raycast target so that a text lying over a button or the board does not swallow the click.
engine::Text* AddLabel(GameObject& parent, const std::string& name, int fontSize, engine::TextAnchor alignment) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, &parent);
    auto* text = go->AddComponent<engine::Text>();
    text->SetFontSize(fontSize);
    text->SetAlignment(alignment);
    text->SetColor(HUD_TEXT);
    text->SetRaycastTarget(false);
    return text;
}

// The object names "CoinBar" and "CoinText" together form the path HudCoinText, so renaming either
// one means changing that constant too.
void CoinBar(GameObject& root) {
    GameObject* bar = GameObject::CreateWith<RectTransform>("CoinBar", &root);
    RectTransform* rect = Rect(*bar);
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({0.0f, 0.0f});
    rect->SetPivot({0.0f, 0.0f});
    rect->SetSizeDelta({COIN_BAR_WIDTH, COIN_BAR_HEIGHT});
    // Anchors and pivot all sit in the lower left corner, so this is the distance between the two
    // corners: the bar spans 40 to 340 across and 500 to 590 up.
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
    // Half the bar's height, 45, puts the icon's pivot in the middle of the 90 by 90 square at the
    // bar's left end.
    iconRect->SetAnchoredPosition({COIN_BAR_HEIGHT / 2.0f, 0.0f});
    auto* coin = icon->AddComponent<engine::Image>();
    coin->SetSprite(engine::Sprites::Circle(COIN_ICON_PIXELS));
    coin->SetColor(COIN_GOLD);
    coin->SetRaycastTarget(false);

    engine::Text* amount = AddLabel(*bar, "CoinText", COIN_FONT_SIZE, engine::TextAnchor::MiddleLeft);
    RectTransform* amountRect = Rect(*amount->gameObject());
    Stretch(*amountRect);
    // Has to follow Stretch, which zeroes the offsets. The text starts at 90, right of the coin's
    // square, and keeps 300 - 90 = 210 units of width.
    amountRect->SetOffsetMin({COIN_BAR_HEIGHT, 0.0f});
    amount->SetText("0");
}

// The unit-detail panel: a dark card docked over the enemy half below the top bar, so the bag, the
// coin counter and the refresh button stay free. The portrait on the left; on the right the name
// and level, the name, attack, attack speed and the top level; the skill's name and description
// across the bottom; a close button in the corner.
constexpr float DETAIL_WIDTH = 1000.0f;
// Must hold the skill block at the bottom: it starts at SKILL_TOP 390, the name takes 62 and the
// description 100, which ends at 552 of 560. Raising any of these heights means raising this one.
constexpr float DETAIL_HEIGHT = 560.0f;
constexpr float DETAIL_TOP = 150.0f;   // below the top bar
constexpr float DETAIL_LINE_HEIGHT = 62.0f;
constexpr float DETAIL_MARGIN = 30.0f;
constexpr float PORTRAIT_WIDTH = 220.0f;
constexpr float PORTRAIT_HEIGHT = 330.0f;
// Margin, portrait, margin: 30 + 220 + 30 = 280. With the right margin of 30 this leaves 690 of
// the card's 1000 for the text lines.
constexpr float TEXT_LEFT = DETAIL_MARGIN * 2.0f + PORTRAIT_WIDTH;
// The same sum downwards, 30 + 330 + 30 = 390, so the skill block begins one margin below the
// portrait.
constexpr float SKILL_TOP = DETAIL_MARGIN * 2.0f + PORTRAIT_HEIGHT;
constexpr float SKILL_DESCRIPTION_HEIGHT = 100.0f;
constexpr float CLOSE_SIZE = 72.0f;
constexpr int DETAIL_TITLE_FONT_SIZE = 50;
constexpr int DETAIL_FONT_SIZE = 38;
constexpr int SKILL_DESCRIPTION_FONT_SIZE = 32;
const engine::Color DETAIL_BACKGROUND(0.07f, 0.08f, 0.12f, 0.92f);
const engine::Color CLOSE_COLOR = engine::Color::FromBytes(0xC8, 0x4B, 0x3C);
const engine::Color SKILL_COLOR = engine::Color::FromBytes(0xFF, 0xD8, 0x6A);

// A text anchored to the card's top, from `left` to the right margin, `top` below the top edge.
engine::Text* DetailText(GameObject& panel, const std::string& name, int fontSize, float left, float top, float height) {
    engine::Text* text = AddLabel(panel, name, fontSize, engine::TextAnchor::MiddleLeft);
    RectTransform* rect = Rect(*text->gameObject());
    rect->SetAnchorMin({0.0f, 1.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetPivot({0.0f, 1.0f});
    // Offsets grow upwards from the anchored top edge, so distances below it are negated. With
    // left 280, top 92 and height 62 the corners are (280, -154) and (-30, -92).
    rect->SetOffsetMin({left, -top - height});
    rect->SetOffsetMax({-DETAIL_MARGIN, -top});
    // Lets text taller than its row still be drawn; the skill description switches this back to
    // Truncate.
    text->SetVerticalOverflow(engine::Text::VerticalWrapMode::Overflow);
    return text;
}

engine::Text* DetailLine(GameObject& panel, const std::string& name, int fontSize, int line) {
    return DetailText(panel, name, fontSize, TEXT_LEFT, DETAIL_MARGIN + DETAIL_LINE_HEIGHT * static_cast<float>(line),
                      DETAIL_LINE_HEIGHT);
}

// Serves both as the builder of the CharacterDetail template and as a plain helper that Hud calls
// on a child of its own. The root must have a RectTransform and comes out inactive, with a
// CharactorDataUI whose fields are set.
void CharacterDetailPanel(GameObject& root) {
    RectTransform* rect = Rect(root);
    rect->SetAnchorMin({0.5f, 1.0f});
    rect->SetAnchorMax({0.5f, 1.0f});
    rect->SetPivot({0.5f, 1.0f});
    rect->SetSizeDelta({DETAIL_WIDTH, DETAIL_HEIGHT});
    rect->SetAnchoredPosition({0.0f, -DETAIL_TOP});
    auto* background = root.AddComponent<engine::Image>();
    background->SetSprite(engine::Sprites::RoundedBox(static_cast<int>(DETAIL_WIDTH), static_cast<int>(DETAIL_HEIGHT), 32));
    background->SetType(engine::Image::Type::Sliced);
    background->SetColor(DETAIL_BACKGROUND);

    // The button is not stored in a field of the panel; the shared constant CloseButtonName is
    // what identifies it, and no click handler is attached here.
    GameObject* close = GameObject::CreateWith<RectTransform>(CharactorDataUI::CloseButtonName, &root);
    RectTransform* closeRect = Rect(*close);
    closeRect->SetAnchorMin({1.0f, 1.0f});
    closeRect->SetAnchorMax({1.0f, 1.0f});
    closeRect->SetPivot({1.0f, 1.0f});
    closeRect->SetSizeDelta({CLOSE_SIZE, CLOSE_SIZE});
    // Insets the button by 15 from the corner, so it covers 15 to 87 from the top and right. The
    // title line runs into that area, but labels take no raycasts, so the click still reaches the
    // button.
    closeRect->SetAnchoredPosition({-DETAIL_MARGIN / 2.0f, -DETAIL_MARGIN / 2.0f});
    auto* closeImage = close->AddComponent<engine::Image>();
    closeImage->SetSprite(engine::Sprites::Circle(static_cast<int>(CLOSE_SIZE)));
    closeImage->SetColor(CLOSE_COLOR);
    close->AddComponent<engine::Button>()->SetTargetGraphic(closeImage);

    auto* panel = root.AddComponent<CharactorDataUI>();
    GameObject* portrait = GameObject::CreateWith<RectTransform>("Portrait", &root);
    RectTransform* portraitRect = Rect(*portrait);
    portraitRect->SetAnchorMin({0.0f, 1.0f});
    portraitRect->SetAnchorMax({0.0f, 1.0f});
    portraitRect->SetPivot({0.0f, 1.0f});
    portraitRect->SetSizeDelta({PORTRAIT_WIDTH, PORTRAIT_HEIGHT});
    portraitRect->SetAnchoredPosition({DETAIL_MARGIN, -DETAIL_MARGIN});
    panel->characterImage = portrait->AddComponent<engine::Image>();
    panel->characterImage->SetRaycastTarget(false);
    panel->characterImage->SetPreserveAspect(true);
    // An enabled image without a sprite would show as a plain box, so the portrait stays off;
    // whoever sets the sprite must enable it as well.
    panel->characterImage->SetEnabled(false);

    panel->nameLevelText = DetailLine(root, "NameLevel", DETAIL_TITLE_FONT_SIZE, 0);
    panel->nameText = DetailLine(root, "Name", DETAIL_FONT_SIZE, 1);
    // The caption and its value share one line and the same rectangle: the caption keeps the left
    // alignment from DetailText, the value is switched to the right afterwards.
    DetailLine(root, "AttackLabel", DETAIL_FONT_SIZE, 2)->SetText("攻击");
    panel->attackText = DetailLine(root, "Attack", DETAIL_FONT_SIZE, 2);
    panel->attackText->SetAlignment(engine::TextAnchor::MiddleRight);
    DetailLine(root, "AttackSpeedLabel", DETAIL_FONT_SIZE, 3)->SetText("攻速");
    panel->attackSpeedText = DetailLine(root, "AttackSpeed", DETAIL_FONT_SIZE, 3);
    panel->attackSpeedText->SetAlignment(engine::TextAnchor::MiddleRight);
    panel->maxLevelText = DetailLine(root, "MaxLevel", DETAIL_FONT_SIZE, 4);
    panel->skillNameText = DetailText(root, "SkillName", DETAIL_FONT_SIZE, DETAIL_MARGIN, SKILL_TOP, DETAIL_LINE_HEIGHT);
    panel->skillNameText->SetColor(SKILL_COLOR);
    panel->skillDescriptsText = DetailText(root, "SkillDescription", SKILL_DESCRIPTION_FONT_SIZE, DETAIL_MARGIN,
                                           SKILL_TOP + DETAIL_LINE_HEIGHT, SKILL_DESCRIPTION_HEIGHT);
    panel->skillDescriptsText->SetAlignment(engine::TextAnchor::UpperLeft);
    // The description has just 100 units at the card's bottom, so extra lines are cut instead of
    // running out over the card's edge.
    panel->skillDescriptsText->SetVerticalOverflow(engine::Text::VerticalWrapMode::Truncate);
    root.SetActive(false);
}

void Hud(GameObject& root) {
    auto* canvas = root.AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(HUD_SORTING_ORDER);
    auto* scaler = root.AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({REFERENCE_WIDTH, REFERENCE_HEIGHT});
    // Buttons on this canvas get their clicks through this raycaster.
    root.AddComponent<engine::GraphicRaycaster>();
    auto* hud = root.AddComponent<GameInUI>();

    engine::Text* wave = AddLabel(root, "WaveText", WAVE_FONT_SIZE, engine::TextAnchor::MiddleCenter);
    RectTransform* waveRect = Rect(*wave->gameObject());
    waveRect->SetAnchorMin({0.0f, 1.0f});
    waveRect->SetAnchorMax({1.0f, 1.0f});
    waveRect->SetPivot({0.5f, 1.0f});
    // The anchors span the whole width, so a width delta of 0 means full width. The label covers
    // 40 to 130 below the top edge and ends 20 above the detail panel at 150.
    waveRect->SetSizeDelta({0.0f, WAVE_HEIGHT});
    waveRect->SetAnchoredPosition({0.0f, -WAVE_TOP_MARGIN});
    hud->waveText = wave;
    CoinBar(root);
    AddHudControls(root, *hud);
    // Created after the other HUD parts, so as the last sibling it is drawn over them when shown.
    GameObject* detail = GameObject::CreateWith<RectTransform>("CharactorDataUI", &root);
    CharacterDetailPanel(*detail);
    hud->charactorDataUI = detail->GetComponent<CharactorDataUI>();
}

}  // namespace

// Has to run before anything instantiates one of these paths.
void Register() {
    engine::Templates::RegisterWithRoot<RectTransform>(GameHud, Hud);
    engine::Templates::RegisterWithRoot<RectTransform>(ItemTip, BuildItemTip);
    engine::Templates::RegisterWithRoot<RectTransform>(CharacterDetail, CharacterDetailPanel);
    engine::Templates::RegisterWithRoot<RectTransform>(Pause, BuildPausePage);
    engine::Templates::RegisterWithRoot<RectTransform>(LootIcon, BuildLootIcon);
    // A builder takes nothing but the root, so the lambdas bind the victory flag and both result
    // pages share one function.
    engine::Templates::RegisterWithRoot<RectTransform>(
        GameVictory, [](GameObject& root) { BuildResultPage(root, true); });
    engine::Templates::RegisterWithRoot<RectTransform>(
        GameFail, [](GameObject& root) { BuildResultPage(root, false); });
}

// The HUD, the tip, the detail panel and the loot icon are templates but not pages, so they are
// left out here.
std::vector<PageTemplate> Pages() {
    return {PageTemplate::Of<UIGameVictory>(GameVictory), PageTemplate::Of<UIGameFail>(GameFail),
            PageTemplate::Of<UIPause>(Pause)};
}

}  // namespace game::MatchPageTemplates
