// The login notice, the daily reward and the season result pages, the builders the start page's
// pages share, and the registration of all of them.
#include "game/ui/LobbyPageTemplates.h"

#include "game/ui/LobbyPageParts.h"
#include "game/ui/StartPageParts.h"
#include "game/ui/UIDailyReward.h"
#include "game/ui/UINotice.h"
#include "game/ui/UIRank.h"
#include "game/ui/UISeasonResult.h"
#include "game/ui/UISetting.h"
#include "game/ui/UIWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

namespace game::LobbyPageTemplates {

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using namespace game::StartPageParts;
using game::UIWidgets::AddImage;
using game::UIWidgets::AddLabel;
using game::UIWidgets::AddRect;

constexpr int TITLE_FONT_SIZE = 64;
constexpr float TITLE_FROM_TOP = 90.0f;
constexpr int CARD_CORNER_RADIUS = 48;
constexpr Vector2 WIDE_BUTTON_SIZE{380.0f, 130.0f};
constexpr float STAR_SIZE = 96.0f;
constexpr float STAR_STEP = 116.0f;
// AddStarRow centres its stars with a fixed offset of 2, the middle index of five, so a different
// count needs that offset changed too.
constexpr int STAR_COUNT = 5;
const engine::Color CARD_EDGE = engine::Color::FromBytes(0xE0, 0xA5, 0x26);
const engine::Color NOTICE_TEXT = engine::Color::FromBytes(0xE8, 0xE4, 0xDA);

constexpr Vector2 NOTICE_CARD_SIZE{900.0f, 1200.0f};
constexpr Vector2 NOTICE_VIEW_SIZE{800.0f, 850.0f};
constexpr Vector2 DAILY_CARD_SIZE{860.0f, 900.0f};
constexpr Vector2 SEASON_CARD_SIZE{900.0f, 1000.0f};
// The height doubles as the distance between the old and new rank names in the season result.
constexpr Vector2 LEVEL_WINDOW_SIZE{640.0f, 100.0f};

// Five star slots with five stars over them; the stars' parent holds nothing else.
RectTransform* AddStarRow(GameObject& parent, Vector2 position) {
    // The row is 580 wide, with star centres at -232, -116, 0, 116 and 232.
    RectTransform* row = AddRect(parent, "StarRow", position, {STAR_STEP * STAR_COUNT, STAR_SIZE});
    const std::shared_ptr<engine::Sprite> slot = engine::Sprites::Load("Art/UI/StarSlot");
    const std::shared_ptr<engine::Sprite> star = engine::Sprites::Load("Art/UI/Star");
    for (int i = 0; i < STAR_COUNT; ++i) {
        AddImage(*row->gameObject(), "Slot" + std::to_string(i), slot, engine::Color::white(),
                 {(static_cast<float>(i) - 2.0f) * STAR_STEP, 0.0f}, {STAR_SIZE, STAR_SIZE});
    }
    // Added after the slots so the stars draw over them. It shares the row's size and centre, so
    // the same offsets put each star exactly on its slot.
    RectTransform* stars = AddRect(*row->gameObject(), "starParent", {0.0f, 0.0f}, row->sizeDelta());
    for (int i = 0; i < STAR_COUNT; ++i) {
        AddImage(*stars->gameObject(), "Star" + std::to_string(i), star, GOLD,
                 {(static_cast<float>(i) - 2.0f) * STAR_STEP, 0.0f}, {STAR_SIZE, STAR_SIZE});
    }
    // The stars' parent goes back to the page, not the row, so the page can work on the stars
    // without meeting the slots.
    return stars;
}

// ---- the notice ----

void NoticePage(GameObject& root) {
    auto* page = root.AddComponent<UINotice>();
    GameObject* card = LobbyPageParts::AddShadeAndCard(root, {0.0f, 0.0f}, NOTICE_CARD_SIZE, "公告");
    // With layout on, the content takes its height from the text, so a long notice scrolls instead
    // of being cut off.
    RectTransform* content =
        LobbyPageParts::AddVerticalScroll(*card, "Scroll", {0.0f, 10.0f}, NOTICE_VIEW_SIZE, true, 0.0f);
    engine::Text* text = AddLabel(*content->gameObject(), "content", "暂无公告", 42, NOTICE_TEXT, {0.0f, 0.0f},
                                  {NOTICE_VIEW_SIZE.x, 60.0f});
    text->SetAlignment(engine::TextAnchor::UpperLeft);
    // Markup in a notice is shown as typed and not interpreted.
    text->SetSupportRichText(false);
    text->SetLineSpacing(1.2f);
    page->content = text;
    // Buttons on these cards are centred 110 above the bottom edge; here that is -600 + 110 = -490
    // from the card's centre.
    engine::Button* ok = UIWidgets::AddButton(*card, "ConfirmBn", "知道了", {0.0f, -NOTICE_CARD_SIZE.y / 2.0f + 110.0f},
                                              WIDE_BUTTON_SIZE, CONFIRM_GREEN);
    // The handler holds a Ref and tests it before use, where a captured raw pointer could outlive
    // the page.
    const engine::Ref<UINotice> notice = page;
    ok->onClick.Add([notice] {
        if (notice) notice->Close();
    });
}

// ---- the daily reward ----

void DailyRewardPage(GameObject& root) {
    auto* page = root.AddComponent<UIDailyReward>();
    GameObject* card = LobbyPageParts::AddShadeAndCard(root, {0.0f, 0.0f}, DAILY_CARD_SIZE, "每日奖励");
    page->rankText = AddLabel(*card, "rankText", "", 56, GOLD, {0.0f, 220.0f}, {700.0f, 80.0f});
    // The page receives the inner star parent here, while the slots behind it stay in place as the
    // empty background.
    page->starParent = AddStarRow(*card, {0.0f, 100.0f});
    RectTransform* reward = AddRect(*card, "Reward", {0.0f, -70.0f}, {600.0f, 140.0f});
    AddImage(*reward->gameObject(), "Coin", engine::Sprites::Load("Art/UI/Coin"), engine::Color::white(),
             {-120.0f, 0.0f}, {120.0f, 120.0f});
    engine::Text* coins = AddLabel(*reward->gameObject(), "rewardCoinsText", "0", 72, LIGHT_TEXT, {90.0f, 0.0f},
                                   {260.0f, 110.0f});
    // The label spans -40 to 220 and the coin ends at -60, so left alignment keeps the number
    // beside the coin however many digits it has.
    coins->SetAlignment(engine::TextAnchor::MiddleLeft);
    page->rewardCoinsText = coins;
    // Only the reference is handed over; no click handler is attached here, unlike the notice's
    // button.
    page->closeButton = UIWidgets::AddButton(*card, "closeButton", "领取", {0.0f, -DAILY_CARD_SIZE.y / 2.0f + 110.0f},
                                             WIDE_BUTTON_SIZE, CONFIRM_GREEN);
}

// ---- the season result ----

void SeasonResultPage(GameObject& root) {
    auto* page = root.AddComponent<UISeasonResult>();
    // The title is left empty at first because the page needs the label itself, to replace the
    // season placeholder in its text.
    GameObject* card = LobbyPageParts::AddShadeAndCard(root, {0.0f, 0.0f}, SEASON_CARD_SIZE, "");
    // The name must match the one AddShadeAndCard gives its label; renaming it there breaks this
    // lookup.
    engine::Text* title = card->transform()->Find("Title")->gameObject()->GetComponent<engine::Text>();
    title->SetText(SeasonTitle);
    page->titleText = title;

    // The old name above the new one in a window one line high: the list scrolls the new one in.
    RectTransform* window = AddRect(*card, "LevelWindow", {0.0f, 170.0f}, LEVEL_WINDOW_SIZE);
    // The mask clips to this image's shape, and the image also stays visible as the dark strip
    // behind the name.
    window->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color(0.0f, 0.0f, 0.0f, 0.25f));
    window->gameObject()->AddComponent<engine::Mask>()->SetShowMaskGraphic(true);
    // This is the part that moves; the window around it stays still and clips.
    RectTransform* list = AddRect(*window->gameObject(), "levelContent", {0.0f, 0.0f}, LEVEL_WINDOW_SIZE);
    page->oldRankText = AddLabel(*list->gameObject(), "oldRankText", "", 60, DIM_TEXT, {0.0f, 0.0f}, LEVEL_WINDOW_SIZE);
    // Starts one window height down, at -100, where the mask hides it. Moving the list up by 100
    // brings it in exactly as the old name leaves.
    page->newRankText =
        AddLabel(*list->gameObject(), "newRankText", "", 60, GOLD, {0.0f, -LEVEL_WINDOW_SIZE.y}, LEVEL_WINDOW_SIZE);
    page->levelContent = list;
    page->starParent = AddStarRow(*card, {0.0f, 10.0f});
    page->closeButton = UIWidgets::AddButton(*card, "closeButton", "确定", {0.0f, -SEASON_CARD_SIZE.y / 2.0f + 110.0f},
                                             WIDE_BUTTON_SIZE, CONFIRM_GREEN);
}

}  // namespace

}  // namespace game::LobbyPageTemplates

namespace game::LobbyPageParts {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// Siblings draw in the order they are added, so the shade, the edge and the card must be created
// in this sequence. The title is a child of the card, and callers add their own content to the
// returned card in the same way.
GameObject* AddShadeAndCard(GameObject& root, Vector2 position, Vector2 size, const std::string& title) {
    UIWidgets::AddPanel(root, StartPageParts::SHADE);
    // The rim is a second box behind the card, 12 larger on each axis so that 6 shows on every
    // side. Its radius grows by the same 6, from 48 to 54, which keeps the rim equally wide around
    // the corners.
    engine::Image* edge = UIWidgets::AddImage(
        root, "CardEdge",
        engine::Sprites::RoundedBox(static_cast<int>(size.x) + 12, static_cast<int>(size.y) + 12,
                                    LobbyPageTemplates::CARD_CORNER_RADIUS + 6),
        LobbyPageTemplates::CARD_EDGE, position, {size.x + 12.0f, size.y + 12.0f});
    // Slicing keeps the rounded corners undistorted if the box is drawn at a size other than its
    // sprite's.
    edge->SetType(engine::Image::Type::Sliced);
    engine::Image* card = UIWidgets::AddImage(
        root, "Card",
        engine::Sprites::RoundedBox(static_cast<int>(size.x), static_cast<int>(size.y),
                                    LobbyPageTemplates::CARD_CORNER_RADIUS),
        StartPageParts::PANEL_COLOR, position, size);
    card->SetType(engine::Image::Type::Sliced);
    // The card catches clicks that miss its controls, so they stop at the card.
    card->SetRaycastTarget(true);
    // Placed from the card's centre: a card 1200 high puts the title at 600 - 90 = 510. It is 200
    // narrower than the card, leaving 100 free on either side.
    engine::Text* label = UIWidgets::AddLabel(*card->gameObject(), "Title", title, LobbyPageTemplates::TITLE_FONT_SIZE,
                                              StartPageParts::GOLD, {0.0f, size.y / 2.0f - LobbyPageTemplates::TITLE_FROM_TOP},
                                              {size.x - 200.0f, 100.0f});
    label->SetFontStyle(engine::FontStyle::Bold);
    return card->gameObject();
}

// Builds three nested levels: the view takes the drags, the viewport clips, and the content moves
// inside it. Callers add their rows to the returned content.
RectTransform* AddVerticalScroll(GameObject& parent, const std::string& name, Vector2 position, Vector2 size, bool layout,
                                 float spacing) {
    RectTransform* view = UIWidgets::AddRect(parent, name, position, size);
    // Clear, but it takes the drags that start between rows.
    view->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    RectTransform* viewport = UIWidgets::AddRect(*view->gameObject(), "Viewport", {0.0f, 0.0f}, {0.0f, 0.0f});
    // Fills the view, so a later resize of the view carries the viewport along.
    UIWidgets::Stretch(*viewport);
    viewport->gameObject()->AddComponent<engine::Mask>();

    RectTransform* content = UIWidgets::AddRect(*viewport->gameObject(), "Content", {0.0f, 0.0f}, {0.0f, 0.0f});
    // Anchors and pivot on the top edge make the content grow downwards, so its first row stays at
    // the top when rows are added.
    content->SetAnchorMin({0.0f, 1.0f});
    content->SetAnchorMax({1.0f, 1.0f});
    content->SetPivot({0.5f, 1.0f});
    content->SetAnchoredPosition({0.0f, 0.0f});
    // With the anchors spread sideways, a width of 0 means exactly as wide as the viewport. The
    // height starts at 0 and comes from the fitter below, or from the caller when layout is off.
    content->SetSizeDelta({0.0f, 0.0f});
    if (layout) {
        auto* group = content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
        group->SetSpacing(spacing);
        group->SetChildAlignment(engine::TextAnchor::UpperCenter);
        // The group sets each child's width and height, so sizes given to rows at creation do not
        // last. Width is stretched to the content, while height stays at what the row prefers.
        group->SetChildControlWidth(true);
        group->SetChildControlHeight(true);
        group->SetChildForceExpandWidth(true);
        group->SetChildForceExpandHeight(false);
        // Sums the rows into the content's height, which gives the scroll view its range. The
        // width is left to the anchors.
        content->gameObject()->AddComponent<engine::ContentSizeFitter>()->SetVerticalFit(
            engine::ContentSizeFitter::FitMode::PreferredSize);
    }
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->SetContent(content);
    scroll->SetViewport(viewport);
    // The content is as wide as the viewport, so there is nothing to scroll sideways.
    scroll->SetHorizontal(false);
    scroll->SetVertical(true);
    // A drag may pull past either end, and the content then springs back.
    scroll->SetMovementType(engine::ScrollRect::MovementType::Elastic);
    return content;
}

}  // namespace game::LobbyPageParts

namespace game::LobbyPageTemplates {

// Binds each template path to the function that builds it on a root with a RectTransform. This has
// to happen before anything instantiates one of these paths.
void Register() {
    engine::Templates::RegisterWithRoot<RectTransform>(Notice, NoticePage);
    engine::Templates::RegisterWithRoot<RectTransform>(DailyReward, DailyRewardPage);
    engine::Templates::RegisterWithRoot<RectTransform>(SeasonResult, SeasonResultPage);
    engine::Templates::RegisterWithRoot<RectTransform>(Rank, LobbyPageParts::BuildRankPage);
    // The leaderboard's row is a template but no page, so it is absent from Pages().
    engine::Templates::RegisterWithRoot<RectTransform>(RankItem, LobbyPageParts::BuildRankItem);
    engine::Templates::RegisterWithRoot<RectTransform>(Setting, LobbyPageParts::BuildSettingPage);
}

// Pairs each page class with its path. A new page needs an entry here as well as in Register, and
// the class must be the component its builder adds to the root.
std::vector<PageTemplate> Pages() {
    return {PageTemplate::Of<UINotice>(Notice),           PageTemplate::Of<UIDailyReward>(DailyReward),
            PageTemplate::Of<UISeasonResult>(SeasonResult), PageTemplate::Of<UIRank>(Rank),
            PageTemplate::Of<UISetting>(Setting)};
}

}  // namespace game::LobbyPageTemplates
