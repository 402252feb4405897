// The two result pages: a shade, the picture behind the stars, the banner with the title, the
// masked window in which the old rank name scrolls away for the new one, five star slots and the
// five stars above them, the unlimited-rank panel, the glow, the markers the stars fly from and
// to, and the bottom panel with the two reward buttons. The victory page is gold, the defeat page
// grey.
#include "game/ui/MatchPageTemplates.h"
#include "game/ui/UIGameFail.h"
#include "game/ui/UIGameVictory.h"
#include "game/ui/UIWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

namespace game::MatchPageTemplates {

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using game::UIWidgets::AddImage;
using game::UIWidgets::AddLabel;
using game::UIWidgets::AddRect;

const engine::Color SHADE(0.0f, 0.0f, 0.0f, 0.72f);
const engine::Color STAR_GOLD = engine::Color::FromBytes(0xFF, 0xD2, 0x4A);
const engine::Color LIGHT_TEXT = engine::Color::FromBytes(0xF4, 0xF1, 0xEA);
const engine::Color DOUBLE_COLOR = engine::Color::FromBytes(0xD6, 0x89, 0x10);
const engine::Color RECEIVE_COLOR = engine::Color::FromBytes(0x2E, 0x8B, 0x57);

struct Theme {
    engine::Color banner;
    engine::Color title;
    engine::Color picture;
    engine::Color rankText;
};
const Theme VICTORY_THEME{engine::Color::FromBytes(0xE0, 0xA5, 0x26), engine::Color::FromBytes(0x3A, 0x26, 0x08),
                          engine::Color(1.0f, 0.82f, 0.29f, 0.2f), engine::Color::FromBytes(0xFF, 0xE0, 0x8A)};
const Theme DEFEAT_THEME{engine::Color::FromBytes(0x8A, 0x92, 0x9E), engine::Color::FromBytes(0x1E, 0x22, 0x28),
                         engine::Color(0.75f, 0.78f, 0.82f, 0.16f), engine::Color::FromBytes(0xC8, 0xD0, 0xDC)};

constexpr Vector2 PICTURE_POSITION{0.0f, 360.0f};
constexpr Vector2 PICTURE_SIZE{940.0f, 440.0f};
constexpr Vector2 BANNER_POSITION{0.0f, 650.0f};
constexpr Vector2 BANNER_SIZE{640.0f, 160.0f};
constexpr Vector2 LEVEL_WINDOW_POSITION{0.0f, 470.0f};
constexpr Vector2 LEVEL_WINDOW_SIZE{600.0f, 90.0f};
constexpr Vector2 STAR_ROW_POSITION{0.0f, 300.0f};
constexpr Vector2 STAR_ROW_SIZE{640.0f, 130.0f};
constexpr float STAR_SIZE = 104.0f;
constexpr float STAR_STEP = 124.0f;
constexpr int STAR_COUNT = 5;
constexpr Vector2 NO_LEVEL_CHANGE_SOURCE{0.0f, 80.0f};
constexpr Vector2 BOTTOM_POSITION{0.0f, -520.0f};
constexpr Vector2 BOTTOM_SIZE{900.0f, 220.0f};
constexpr Vector2 RECEIVE_SIZE{380.0f, 140.0f};

// The banner swings in with the title on it.
void BuildFlag(GameObject& root, UIGameResult& page, const Theme& theme) {
    GameObject* flag =
        AddImage(root, "flag", engine::Sprites::Load("Art/UI/Banner"), theme.banner, BANNER_POSITION, BANNER_SIZE)
            ->gameObject();
    engine::Text* title = AddLabel(*flag, "Title", "", 90, theme.title, {0.0f, 8.0f}, BANNER_SIZE);
    title->SetFontStyle(engine::FontStyle::Bold);
    page.flag = flag;
    page.titleText = title;
}

// The old name above the new one in a window one line high: the change scrolls the new one in.
void BuildLevelWindow(GameObject& root, UIGameResult& page, const Theme& theme) {
    RectTransform* window = AddRect(root, "LevelWindow", LEVEL_WINDOW_POSITION, LEVEL_WINDOW_SIZE);
    window->gameObject()->AddComponent<engine::Mask>();
    RectTransform* content = AddRect(*window->gameObject(), "LevelContent", {0.0f, 0.0f}, LEVEL_WINDOW_SIZE);
    page.oldRankText = AddLabel(*content->gameObject(), "oldRankText", "", 60, theme.rankText, {0.0f, 0.0f}, LEVEL_WINDOW_SIZE);
    page.newRankText = AddLabel(*content->gameObject(), "newRankText", "", 60, theme.rankText,
                                {0.0f, -LEVEL_WINDOW_SIZE.y}, LEVEL_WINDOW_SIZE);
    page.LevelContent = content;
}

// The slots come before the star container among the row's children: star i rests on slot i.
void BuildStars(GameObject& root, UIGameResult& page) {
    RectTransform* row = AddRect(root, "StarRow", STAR_ROW_POSITION, STAR_ROW_SIZE);
    const std::shared_ptr<engine::Sprite> slot = engine::Sprites::Load("Art/UI/StarSlot");
    const std::shared_ptr<engine::Sprite> star = engine::Sprites::Load("Art/UI/Star");
    for (int i = 0; i < STAR_COUNT; ++i) {
        AddImage(*row->gameObject(), "Slot" + std::to_string(i), slot, engine::Color::white(),
                 {(static_cast<float>(i) - 2.0f) * STAR_STEP, 0.0f}, {STAR_SIZE, STAR_SIZE});
    }
    RectTransform* container = AddRect(*row->gameObject(), "hasstarpa", {0.0f, 0.0f}, {0.0f, 0.0f});
    UIWidgets::Stretch(*container);
    for (int i = 0; i < STAR_COUNT; ++i) {
        AddImage(*container->gameObject(), "Star" + std::to_string(i), star, STAR_GOLD, {0.0f, 0.0f},
                 {STAR_SIZE, STAR_SIZE});
    }
    page.normalRankStarPanel = row->gameObject();
    page.hasstarpa = container;

    RectTransform* emperor = AddRect(root, "emperorRankStarPanel", STAR_ROW_POSITION, STAR_ROW_SIZE);
    AddImage(*emperor->gameObject(), "Star", star, STAR_GOLD, {-90.0f, 0.0f}, {STAR_SIZE + 16.0f, STAR_SIZE + 16.0f});
    AddLabel(*emperor->gameObject(), "Times", "×", 64, LIGHT_TEXT, {10.0f, 0.0f}, {70.0f, 100.0f});
    engine::Text* count = AddLabel(*emperor->gameObject(), "emperorRankStarCountText", "0", 80, STAR_GOLD,
                                   {130.0f, 0.0f}, {180.0f, 110.0f});
    count->SetAlignment(engine::TextAnchor::MiddleLeft);
    emperor->gameObject()->SetActive(false);
    page.emperorRankStarPanel = emperor->gameObject();
    page.emperorRankStarCountText = count;

    GameObject* glow = AddImage(root, "starillusion", engine::Sprites::Load("Art/UI/Glow"), engine::Color::white(),
                                STAR_ROW_POSITION, {STAR_SIZE * 2.0f, STAR_SIZE * 2.0f})
                           ->gameObject();
    glow->SetActive(false);
    page.starillusion = glow;
    page.maxstarinitpos = AddRect(root, "maxstarinitpos", BANNER_POSITION, {10.0f, 10.0f});
    page.nomaxstarinitpos = AddRect(root, "nomaxstarinitpos", NO_LEVEL_CHANGE_SOURCE, {10.0f, 10.0f});
    page.starcollectpoint = AddRect(root, "starcollectpoint", LEVEL_WINDOW_POSITION, {10.0f, 10.0f});
}

void BuildBottom(GameObject& root, UIGameResult& page) {
    RectTransform* bottom = AddRect(root, "bottom", BOTTOM_POSITION, BOTTOM_SIZE);
    page.DoubleReceiveBn =
        UIWidgets::AddButton(*bottom->gameObject(), "DoubleReceiveBn", "双倍领取", {-210.0f, 0.0f}, RECEIVE_SIZE, DOUBLE_COLOR);
    AddImage(*page.DoubleReceiveBn->gameObject(), "AdMark", engine::Sprites::Load("Art/UI/AdMark"), engine::Color::white(),
             {-RECEIVE_SIZE.x / 2.0f + 10.0f, RECEIVE_SIZE.y / 2.0f - 10.0f}, {64.0f, 64.0f});
    page.ReceiveBn =
        UIWidgets::AddButton(*bottom->gameObject(), "ReceiveBn", "领取", {210.0f, 0.0f}, RECEIVE_SIZE, RECEIVE_COLOR);
    page.bottom = bottom->gameObject();
}

}  // namespace

// A full-screen shade that takes every click, so the board cannot be played under the result. The
// page component comes first: its fields are set as the pieces are built, and it wakes with them.
void BuildResultPage(GameObject& root, bool victory) {
    const Theme& theme = victory ? VICTORY_THEME : DEFEAT_THEME;
    UIWidgets::AddPanel(root, SHADE);
    UIGameResult* page = victory ? static_cast<UIGameResult*>(root.AddComponent<UIGameVictory>())
                                 : static_cast<UIGameResult*>(root.AddComponent<UIGameFail>());
    engine::Image* picture = AddImage(root, "StarPic", engine::Sprites::RoundedBox(940, 440, 60), theme.picture,
                                      PICTURE_POSITION, PICTURE_SIZE);
    picture->SetType(engine::Image::Type::Sliced);
    page->StarPic = picture->gameObject();
    BuildLevelWindow(root, *page, theme);
    BuildStars(root, *page);
    BuildFlag(root, *page, theme);
    BuildBottom(root, *page);
}

}  // namespace game::MatchPageTemplates
