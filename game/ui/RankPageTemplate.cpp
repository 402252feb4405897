// The leaderboard page: a card with the title, the close button, the statistics line, the list
// of rows and the player's own row below it; and the row template, framed, with the medal or the
// plain place, the avatar, the nickname, the rank name and the stars.
#include "game/ui/GameStatsUI.h"
#include "game/ui/LobbyPageParts.h"
#include "game/ui/LobbyPageTemplates.h"
#include "game/ui/StartPageParts.h"
#include "game/ui/UIMyRankItem.h"
#include "game/ui/UIRank.h"
#include "game/ui/UIRankItem.h"
#include "game/ui/UIWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

namespace game::LobbyPageParts {

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using namespace game::StartPageParts;
using game::UIWidgets::AddImage;
using game::UIWidgets::AddLabel;
using game::UIWidgets::AddRect;

// Positions are measured from the parent's centre, with y pointing up. The list covers y -440 to
// 600 and the own row -640 to -500, which leaves a gap of 60 units for the own row's heading.
// Changing one of these values means checking the others.
constexpr Vector2 CARD_SIZE{1000.0f, 1720.0f};
constexpr Vector2 LIST_POSITION{0.0f, 80.0f};
constexpr Vector2 LIST_SIZE{920.0f, 1040.0f};
constexpr float ROW_SPACING = 14.0f;
constexpr Vector2 ROW_SIZE{920.0f, 140.0f};
constexpr float OWN_ROW_Y = -570.0f;
constexpr float STATS_Y = 680.0f;
// Column centres shared by the list rows and the player's own row, so both line up. A medal spans
// x -440 to -330, the avatar -310 to -200 and the names -190 to 190.
constexpr float PLACE_X = -385.0f;
constexpr float AVATAR_X = -255.0f;
constexpr float AVATAR_SIZE = 110.0f;
constexpr float NAME_X = 0.0f;
constexpr float STARS_X = 330.0f;
// The frames' corners keep their shape at any row size.
constexpr float FRAME_BORDER_PIXELS = 32.0f;
const engine::Color OWN_ROW_TINT = engine::Color::FromBytes(0xFF, 0xE8, 0xB0);

// Builds a second sprite on the loaded one's texture, with the same rect, pivot and scale but with
// a border on each side. Sliced drawing needs those borders to stretch the middle and leave the
// corners alone. A picture that cannot be loaded gives null.
std::shared_ptr<engine::Sprite> FrameSprite(const char* path) {
    const std::shared_ptr<engine::Sprite> loaded = engine::Sprites::Load(path);
    if (!loaded) return nullptr;
    return engine::Sprite::Create(loaded->texture(), loaded->rect(), loaded->pivot(), loaded->pixelsPerUnit(),
                                  {FRAME_BORDER_PIXELS, FRAME_BORDER_PIXELS, FRAME_BORDER_PIXELS, FRAME_BORDER_PIXELS});
}

// Both row builders call this before adding other pieces, so the frame lies beneath them.
engine::Image* AddFrame(GameObject& row, Vector2 size, const engine::Color& tint) {
    engine::Image* frame = AddImage(row, "Frame", FrameSprite(LobbyPageTemplates::RowFrame), tint, {0.0f, 0.0f}, size);
    frame->SetType(engine::Image::Type::Sliced);
    return frame;
}

// A medal with the place number on it.
GameObject* AddMedal(GameObject& row, const std::string& name, const char* sprite) {
    engine::Image* medal = AddImage(row, name, engine::Sprites::Load(sprite), engine::Color::white(), {PLACE_X, 0.0f},
                                    {110.0f, 110.0f});
    // The number is a child of the medal, so hiding the medal hides it too. It starts empty and
    // sits 12 units below the medal's centre.
    engine::Text* number = AddLabel(*medal->gameObject(), "Text", "", 44, engine::Color::FromBytes(0x2A, 0x1C, 0x05),
                                    {0.0f, -12.0f}, {100.0f, 60.0f});
    number->SetFontStyle(engine::FontStyle::Bold);
    return medal->gameObject();
}

// Puts a dark disc of 110 units behind a picture of 102, which leaves a rim of 4 units all round.
// The picture has no sprite yet; the returned image is what the row component keeps for setting
// one.
engine::Image* AddAvatar(GameObject& row) {
    AddImage(row, "AvatarBack", engine::Sprites::Circle(static_cast<int>(AVATAR_SIZE)), engine::Color(0, 0, 0, 0.35f),
             {AVATAR_X, 0.0f}, {AVATAR_SIZE, AVATAR_SIZE});
    engine::Image* avatar =
        AddImage(row, "avatarImage", nullptr, engine::Color::white(), {AVATAR_X, 0.0f}, {AVATAR_SIZE - 8, AVATAR_SIZE - 8});
    avatar->SetPreserveAspect(true);
    return avatar;
}

// Nickname over rank name, left aligned; then a star and the count.
void AddTexts(GameObject& row, engine::Ref<GameObject>& name, engine::Ref<GameObject>& rankName,
              engine::Ref<GameObject>& stars) {
    engine::Text* nick = AddLabel(row, "nameObject", "", 42, LIGHT_TEXT, {NAME_X, 24.0f}, {380.0f, 56.0f});
    nick->SetAlignment(engine::TextAnchor::MiddleLeft);
    // Nicknames are free text, so markup in one must appear as plain characters and not change the
    // style.
    nick->SetSupportRichText(false);
    // A nickname wider than its 380 units runs on along the line; wrapped, it would drop into the
    // rank name just below.
    nick->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
    engine::Text* rank = AddLabel(row, "rankNameObject", "", 34, GOLD, {NAME_X, -30.0f}, {380.0f, 48.0f});
    rank->SetAlignment(engine::TextAnchor::MiddleLeft);
    AddImage(row, "Star", engine::Sprites::Load("Art/UI/Star"), GOLD, {STARS_X, 0.0f}, {64.0f, 64.0f});
    engine::Text* count = AddLabel(row, "rankStarsObject", "0", 44, LIGHT_TEXT, {STARS_X + 90.0f, 0.0f}, {110.0f, 60.0f});
    count->SetAlignment(engine::TextAnchor::MiddleLeft);
    // The row components refer to the objects and not to their Text components.
    name = nick->gameObject();
    rankName = rank->gameObject();
    stars = count->gameObject();
}

void BuildStats(GameObject& card) {
    RectTransform* block = AddRect(card, "GameStatsUI", {0.0f, STATS_Y}, {920.0f, 60.0f});
    auto* stats = block->gameObject()->AddComponent<GameStatsUI>();
    engine::Text* texts[4];
    const char* names[] = {"winRateText", "dailyWinsText", "dailyLossesText", "totalGamesText"};
    // The offset (i - 1.5) * 230 centres four columns at x -345, -115, 115 and 345. Labels 225
    // wide leave 5 units between neighbours and stay inside the 920 of the block.
    for (int i = 0; i < 4; ++i) {
        texts[i] = AddLabel(*block->gameObject(), names[i], "", 34, DIM_TEXT, {(static_cast<float>(i) - 1.5f) * 230.0f, 0.0f},
                            {225.0f, 56.0f});
    }
    // The indices follow the order of the names array, so reordering that array means changing
    // these four lines as well.
    stats->winRateText = texts[0];
    stats->dailyWinsText = texts[1];
    stats->dailyLossesText = texts[2];
    stats->totalGamesText = texts[3];
}

// Builds the player's row from the same avatar and text helpers as a list row, but with a numbered
// disc or a text in place of the medals. The disc and the text share one column and neither is
// hidden here; the page receives both, so it can show the one that applies.
void BuildOwnRow(GameObject& card, UIRank& page) {
    RectTransform* row = AddRect(card, "myRankItem", {0.0f, OWN_ROW_Y}, ROW_SIZE);
    AddFrame(*row->gameObject(), ROW_SIZE, OWN_ROW_TINT);
    auto* item = row->gameObject()->AddComponent<UIMyRankItem>();
    engine::Image* place = AddImage(*row->gameObject(), "myRankDisplay", engine::Sprites::Circle(100),
                                    engine::Color::FromBytes(0x2E, 0x6D, 0xA4), {PLACE_X, 0.0f}, {100.0f, 100.0f});
    AddLabel(*place->gameObject(), "Text", "", 40, LIGHT_TEXT, {0.0f, 0.0f}, {100.0f, 60.0f});
    engine::Text* unranked =
        AddLabel(*row->gameObject(), "myUnrankedDisplay", UIRank::UnrankedText, 34, DIM_TEXT, {PLACE_X, 0.0f}, {130.0f, 60.0f});
    item->rankDisplayImage = place;
    item->avatarImage = AddAvatar(*row->gameObject());
    AddTexts(*row->gameObject(), item->nameObject, item->rankNameObject, item->rankStarsObject);
    page.myRankItem = item;
    page.myRankDisplay = place->gameObject();
    page.myUnrankedDisplay = unranked->gameObject();
    // Placed relative to OWN_ROW_Y so that the heading follows the row. At y -470 and 50 high it
    // fits between the list's bottom at -440 and the row's top at -500.
    AddLabel(card, "MyRankTitle", "我的排名", 34, DIM_TEXT, {-360.0f, OWN_ROW_Y + 100.0f}, {220.0f, 50.0f});
}

}  // namespace

void BuildRankPage(GameObject& root) {
    auto* page = root.AddComponent<UIRank>();
    GameObject* card = AddShadeAndCard(root, {0.0f, 0.0f}, CARD_SIZE, "排行榜");
    // Works out at (430, 790), 70 units in from the card's right and top edges.
    page->closebn = UIWidgets::AddRoundButton(*card, "closebn", "×", {CARD_SIZE.x / 2.0f - 70.0f, CARD_SIZE.y / 2.0f - 70.0f},
                                              96.0f, CLOSE_RED, 60);
    BuildStats(*card);
    page->rankContentPa = AddVerticalScroll(*card, "RankList", LIST_POSITION, LIST_SIZE, true, ROW_SPACING);
    // The list is built empty; the page gets the template's name for making its rows.
    page->rankItemTemplate = LobbyPageTemplates::RankItem;
    BuildOwnRow(*card, *page);
}

void BuildRankItem(GameObject& root) {
    auto* rect = static_cast<RectTransform*>(root.transform());
    rect->SetSizeDelta(ROW_SIZE);
    // The minimum equals the preferred height, so a layout that is short of room cannot squeeze a
    // row below 140.
    auto* element = root.AddComponent<engine::LayoutElement>();
    element->SetPreferredHeight(ROW_SIZE.y);
    element->SetMinHeight(ROW_SIZE.y);
    auto* item = root.AddComponent<UIRankItem>();
    item->rankFrameObject = AddFrame(root, ROW_SIZE, engine::Color::white())->gameObject();
    // AddFrame gave the frame a fixed size; stretching ties it to the row, so it follows when the
    // layout changes the row's width.
    UIWidgets::Stretch(*UIWidgets::RectOf(*item->rankFrameObject));
    // The row starts with the plain frame. These three are only loaded here, for the component to
    // swap in.
    item->firstPlaceFrame = FrameSprite(LobbyPageTemplates::GoldRowFrame);
    item->secondPlaceFrame = FrameSprite(LobbyPageTemplates::SilverRowFrame);
    item->thirdPlaceFrame = FrameSprite(LobbyPageTemplates::BronzeRowFrame);
    // The three medals and the plain number all sit at PLACE_X, and none is hidden here. The row
    // component has to leave just one of them visible.
    item->firstRankDisplay = AddMedal(root, "firstRankDisplay", LobbyPageTemplates::GoldMedal);
    item->secondRankDisplay = AddMedal(root, "secondRankDisplay", LobbyPageTemplates::SilverMedal);
    item->thirdRankDisplay = AddMedal(root, "thirdRankDisplay", LobbyPageTemplates::BronzeMedal);
    item->normalRankDisplay =
        AddLabel(root, "normalRankDisplay", "", 48, LIGHT_TEXT, {PLACE_X, 0.0f}, {120.0f, 70.0f})->gameObject();
    item->avatarImage = AddAvatar(root);
    AddTexts(root, item->nameObject, item->rankNameObject, item->rankStarsObject);
}

}  // namespace game::LobbyPageParts
