// The pause page: a dim full-screen root, the `weapon` panel in the middle with the opponent's and
// the player's loot lists (a title, room for two rows of five icons, "暂无战利品" while empty) and the
// buttons "投降" and "继续"; and the loot icon, a grade frame around the weapon's icon.
#include "game/ui/MatchPageTemplates.h"
#include "game/ui/UIPause.h"
#include "game/ui/UIPauseLootList.h"
#include "game/ui/UIPauseWeaponItem.h"
#include "game/ui/UIWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>

namespace game::MatchPageTemplates {

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using game::UIWidgets::AddButton;
using game::UIWidgets::AddImage;
using game::UIWidgets::AddLabel;
using game::UIWidgets::AddRect;

const engine::Color SHADE(0.0f, 0.0f, 0.0f, 0.6f);
const engine::Color PANEL_COLOR = engine::Color::FromBytes(0x1A, 0x20, 0x2C);
const engine::Color TITLE_COLOR = engine::Color::FromBytes(0xFF, 0xD8, 0x6A);
const engine::Color LIGHT_TEXT = engine::Color::FromBytes(0xF4, 0xF1, 0xEA);
const engine::Color DIM_TEXT = engine::Color::FromBytes(0x8A, 0x92, 0x9E);
const engine::Color SURRENDER_COLOR = engine::Color::FromBytes(0xB8, 0x3A, 0x2E);
const engine::Color CONTINUE_COLOR = engine::Color::FromBytes(0x2E, 0x8B, 0x57);

// Offsets in this panel run from its centre, so its edges are at x = ±450 and y = ±620.
constexpr Vector2 PANEL_SIZE{900.0f, 1240.0f};
constexpr int PANEL_CORNER_RADIUS = 40;
constexpr Vector2 HEADER_POSITION{0.0f, 540.0f};
constexpr int HEADER_FONT_SIZE = 72;
constexpr int LIST_TITLE_FONT_SIZE = 48;
constexpr int EMPTY_FONT_SIZE = 40;
// With a height of 400, the opponent's list covers y from 60 to 460 and the player's from -380 to
// 20. That leaves 40 between the lists, and room for the header above and the buttons below.
constexpr float ENEMY_LIST_Y = 260.0f;
constexpr float PLAYER_LIST_Y = -180.0f;
constexpr Vector2 LIST_SIZE{820.0f, 400.0f};
constexpr float LIST_TITLE_HEIGHT = 80.0f;
// Room for the loot cap of 10: two rows of five.
constexpr int ICON_COLUMNS = 5;
// Five icons need 5 * 140 + 4 * 18 = 772 of the list's width of 820. Two rows need 2 * 140 + 18 =
// 298 of the 320 left under the title; a third row would need 456 and overflow. Check these sums
// when changing the icon size, spacing or list size.
constexpr float ICON_SIZE = 140.0f;
constexpr float ICON_SPACING = 18.0f;
// Leaves a border of 20 on each side of the picture, where the grade frame shows.
constexpr float ICON_PICTURE_SIZE = 100.0f;
// The buttons cover x from -380 to -40 and from 40 to 380, with a gap of 80 between them. Their
// top edge at y = -435 stays below the player's list, which ends at -380.
constexpr Vector2 SURRENDER_POSITION{-210.0f, -500.0f};
constexpr Vector2 CONTINUE_POSITION{210.0f, -500.0f};
constexpr Vector2 BUTTON_SIZE{340.0f, 130.0f};

// Builds one list as a title strip above an items area and hands the parts to the view, which
// receives no icons here. Both lists of the page come from this method and differ only in name,
// title and height on the panel.
UIPauseLootList* LootList(GameObject& panel, const std::string& name, const std::string& title, float y) {
    RectTransform* listRect = AddRect(panel, name, {0.0f, y}, LIST_SIZE);
    GameObject& list = *listRect->gameObject();
    auto* view = list.AddComponent<UIPauseLootList>();
    view->title = title;
    // The title's centre is at (400 - 80) / 2 = 160, so it fills the top strip from y = 120 to
    // 200.
    view->titleText = AddLabel(list, "Title", title, LIST_TITLE_FONT_SIZE, TITLE_COLOR,
                               {0.0f, (LIST_SIZE.y - LIST_TITLE_HEIGHT) / 2.0f}, {LIST_SIZE.x, LIST_TITLE_HEIGHT});
    // The items area is 400 - 80 = 320 high and centred at -40, so it runs from y = -200 to 120
    // and meets the title's lower edge.
    const Vector2 itemsSize{LIST_SIZE.x, LIST_SIZE.y - LIST_TITLE_HEIGHT};
    const Vector2 itemsPosition{0.0f, -LIST_TITLE_HEIGHT / 2.0f};
    // The empty text takes the same rectangle as the icons, so the view needs its object to switch
    // it off once there is loot.
    engine::Text* empty = AddLabel(list, "Empty", "暂无战利品", EMPTY_FONT_SIZE, DIM_TEXT, itemsPosition, itemsSize);
    view->emptyDisplay = empty->gameObject();
    RectTransform* items = AddRect(list, "Items", itemsPosition, itemsSize);
    auto* grid = items->gameObject()->AddComponent<engine::GridLayoutGroup>();
    grid->SetCellSize({ICON_SIZE, ICON_SIZE});
    grid->SetSpacing({ICON_SPACING, ICON_SPACING});
    // The column count is fixed, so the sixth icon starts the second row whatever the spare width.
    grid->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(ICON_COLUMNS);
    grid->SetChildAlignment(engine::TextAnchor::UpperCenter);
    view->itemParent = items;
    return view;
}

}  // namespace

void BuildPausePage(GameObject& root) {
    UIWidgets::AddPanel(root, SHADE);
    auto* page = root.AddComponent<UIPause>();
    RectTransform* panelRect = AddRect(root, "weapon", {0.0f, 0.0f}, PANEL_SIZE);
    GameObject& panel = *panelRect->gameObject();
    auto* background = panel.AddComponent<engine::Image>();
    // The rounded box is made at the panel's own size; slicing keeps its corners from stretching
    // if the panel is resized.
    background->SetSprite(engine::Sprites::RoundedBox(static_cast<int>(PANEL_SIZE.x), static_cast<int>(PANEL_SIZE.y),
                                                      PANEL_CORNER_RADIUS));
    background->SetType(engine::Image::Type::Sliced);
    background->SetColor(PANEL_COLOR);
    AddLabel(panel, "Header", "暂停", HEADER_FONT_SIZE, LIGHT_TEXT, HEADER_POSITION, {PANEL_SIZE.x, 110.0f});
    page->weapon = panelRect;
    // No icon is built with the page; it only receives the template from which loot icons are
    // made.
    page->lootItemTemplate = LootIcon;
    page->enemyLootList = LootList(panel, "EnemyLoot", "敌方战利品", ENEMY_LIST_Y);
    page->playerLootList = LootList(panel, "PlayerLoot", "我方战利品", PLAYER_LIST_Y);
    page->endgame_bn = AddButton(panel, "endgame_bn", "投降", SURRENDER_POSITION, BUTTON_SIZE, SURRENDER_COLOR);
    page->continuegame_bn = AddButton(panel, "continuegame_bn", "继续", CONTINUE_POSITION, BUTTON_SIZE, CONTINUE_COLOR);
    root.SetActive(false);
}

void BuildLootIcon(GameObject& root) {
    // Matches the grid's cell size, so the icon has the same size inside and outside a list.
    UIWidgets::RectOf(root)->SetSizeDelta({ICON_SIZE, ICON_SIZE});
    auto* icon = root.AddComponent<UIPauseWeaponItem>();
    // The frame sits on the root and the picture on a child, so the picture is drawn over the
    // frame.
    auto* frame = root.AddComponent<engine::Image>();
    frame->SetRaycastTarget(false);
    icon->gradeImage = frame;
    // There is no picture yet; the white tint leaves the colours of a later sprite unchanged.
    icon->weaponIcon = AddImage(root, "Icon", nullptr, engine::Color::white(), {0.0f, 0.0f},
                                {ICON_PICTURE_SIZE, ICON_PICTURE_SIZE});
    // A picture that is not square is fitted into the box: one of 200 by 100 is drawn at 100 by
    // 50.
    icon->weaponIcon->SetPreserveAspect(true);
    icon->whiteGradeSprite = engine::Sprites::Load(LootFrameWhite);
    icon->greenGradeSprite = engine::Sprites::Load(LootFrameGreen);
    icon->blueGradeSprite = engine::Sprites::Load(LootFrameBlue);
    icon->purpleGradeSprite = engine::Sprites::Load(LootFramePurple);
    icon->orangeGradeSprite = engine::Sprites::Load(LootFrameOrange);
}

}  // namespace game::MatchPageTemplates
