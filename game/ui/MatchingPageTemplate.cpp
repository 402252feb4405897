// The matching page: a shade, "匹配成功", the player's and the opponent's cards with a prop row for
// each kind below them, and "VS" between the cards.
#include "game/ui/StartPageParts.h"
#include "game/ui/UIPiPei.h"
#include "game/ui/UIRoleDataShow.h"
#include "game/ui/UIWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>

namespace game::StartPageParts {

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using game::UIWidgets::AddImage;
using game::UIWidgets::AddLabel;
using game::UIWidgets::AddRect;

constexpr Vector2 CARD_SIZE{420.0f, 600.0f};
// The cards are centred this far left and right of the middle. At 420 wide each covers 70 to 490
// from the centre line, which leaves a gap of 140 between them.
constexpr float CARD_X = 280.0f;
constexpr float CARD_Y = 230.0f;
constexpr float HEAD_SIZE = 220.0f;
constexpr Vector2 ROW_SIZE{420.0f, 72.0f};
// The cards end at 230 - 300 = -70. This row, 72 high, runs from -94 to -166, and the passive row
// from -179 to -251, so neither touches its neighbour. A change of card or row height has to keep
// these gaps.
constexpr float ACTIVE_ROW_Y = -130.0f;
constexpr float PASSIVE_ROW_Y = -215.0f;
const engine::Color PLAYER_FRAME = engine::Color::FromBytes(0x5D, 0xA9, 0xE9);
const engine::Color PLAYER_FILL = engine::Color::FromBytes(0x1F, 0x3F, 0x66);
const engine::Color OPPONENT_FRAME = engine::Color::FromBytes(0xE9, 0x6B, 0x5D);
const engine::Color OPPONENT_FILL = engine::Color::FromBytes(0x5E, 0x1F, 0x1A);
const engine::Color ROW_BACKGROUND = engine::Color(1.0f, 1.0f, 1.0f, 0.08f);
const engine::Color VS_COLOR = engine::Color::FromBytes(0xFF, 0x8A, 0x3D);

engine::Image* AddRoundedImage(GameObject& parent, const std::string& name, const engine::Color& color, Vector2 position,
                               Vector2 size, int radius) {
    // The sprite is generated at the image's own size, with fractions cut off; slicing keeps the
    // corners round if the rectangle is resized later.
    engine::Image* image = AddImage(parent, name,
                                    engine::Sprites::RoundedBox(static_cast<int>(size.x), static_cast<int>(size.y), radius),
                                    color, position, size);
    image->SetType(engine::Image::Type::Sliced);
    return image;
}

// One card: a coloured frame, the side's name, the head icon in a ring, the rank and the win rate.
UIRoleDataShow* BuildCard(GameObject& root, const char* name, const char* side, float x, const engine::Color& frame,
                          const engine::Color& fill) {
    GameObject& card = *AddRoundedImage(root, name, frame, {x, CARD_Y}, CARD_SIZE, 36)->gameObject();
    // The frame is the card's root image, and the fill, 16 smaller both ways, leaves an 8 unit
    // border of it visible. It must be the first child, or it would cover the texts and the head.
    AddRoundedImage(card, "Fill", fill, {0.0f, 0.0f}, {CARD_SIZE.x - 16.0f, CARD_SIZE.y - 16.0f}, 30);
    AddLabel(card, "Side", side, 48, LIGHT_TEXT, {0.0f, 240.0f}, {CARD_SIZE.x, 70.0f});
    auto* show = card.AddComponent<UIRoleDataShow>();
    // Starts without a sprite; the white tint lets the icon set later keep its own colours.
    engine::Image* head =
        AddImage(card, "headIcon", nullptr, engine::Color::white(), {0.0f, 80.0f}, {HEAD_SIZE, HEAD_SIZE});
    head->SetPreserveAspect(true);
    show->headIcon = head;
    // Reaches 8 units past the head on each side and is added after it, so the ring is drawn over
    // the icon's edge.
    AddImage(card, "Ring", engine::Sprites::Ring(static_cast<int>(HEAD_SIZE) + 16, 10), frame, {0.0f, 80.0f},
             {HEAD_SIZE + 16.0f, HEAD_SIZE + 16.0f});
    show->duanweiText = AddLabel(card, "duanweiText", "", 50, GOLD, {0.0f, -90.0f}, {CARD_SIZE.x, 70.0f});
    AddLabel(card, "WinRateLabel", "胜率", 38, DIM_TEXT, {-80.0f, -185.0f}, {140.0f, 60.0f});
    show->shenglvText = AddLabel(card, "shenglvText", "", 42, LIGHT_TEXT, {70.0f, -185.0f}, {200.0f, 60.0f});
    return show;
}

// Returns the rectangle and not the image, because the page keeps the row as the parent for prop
// icons.
RectTransform* AddRow(GameObject& root, const std::string& name, float x, float y) {
    return UIWidgets::RectOf(*AddRoundedImage(root, name, ROW_BACKGROUND, {x, y}, ROW_SIZE, 20)->gameObject());
}

}  // namespace

void BuildMatchingPage(GameObject& root) {
    UIWidgets::AddPanel(root, SHADE);
    AddLabel(root, "Title", "匹配成功", 100, GOLD, {0.0f, 700.0f}, {900.0f, 150.0f});
    auto* page = root.AddComponent<UIPiPei>();
    // The returned component is dropped: the cards are identified by UIPiPei's name constants,
    // while the four rows below are handed over through fields.
    BuildCard(root, UIPiPei::PlayerCardName, "我方", -CARD_X, PLAYER_FRAME, PLAYER_FILL);
    BuildCard(root, UIPiPei::OpponentCardName, "敌方", CARD_X, OPPONENT_FRAME, OPPONENT_FILL);
    // At 260 wide the label's rectangle overlaps both cards by 60, so it is added after them to be
    // drawn on top.
    AddLabel(root, "VS", "VS", 130, VS_COLOR, {0.0f, CARD_Y}, {260.0f, 200.0f})
        ->SetFontStyle(engine::FontStyle::Bold);
    page->playerActiveItemParent = AddRow(root, "playerActiveItemParent", -CARD_X, ACTIVE_ROW_Y);
    page->playerPassiveItemParent = AddRow(root, "playerPassiveItemParent", -CARD_X, PASSIVE_ROW_Y);
    page->enemyActiveItemParent = AddRow(root, "enemyActiveItemParent", CARD_X, ACTIVE_ROW_Y);
    page->enemyPassiveItemParent = AddRow(root, "enemyPassiveItemParent", CARD_X, PASSIVE_ROW_Y);
}

}  // namespace game::StartPageParts
