// The barracks panel: a card over a shade with the tabs "兵营" (the deck grid) and "图鉴" (a
// scrolling row of heroes over the detail area), a close button, and with developer keys the bag
// test panel under the deck grid.
#include "game/ui/BingYingPageTemplates.h"

#include "game/match/CharacterLibrarySO.h"
#include "game/match/GameManager.h"
#include "game/ui/BingYingGridItem.h"
#include "game/ui/BingYingPage.h"
#include "game/ui/CharacterBagTestPanel.h"
#include "game/ui/OnceChooseItem.h"
#include "game/ui/StartPageParts.h"
#include "game/ui/TuJianItem.h"
#include "game/ui/UIWidgets.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <string>

namespace game::BingYingPageTemplates {

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using namespace game::StartPageParts;
using game::UIWidgets::AddImage;
using game::UIWidgets::AddLabel;
using game::UIWidgets::AddRect;

constexpr Vector2 BUTTON_POSITION{146.0f, 0.0f};   // right of the pause button, from the bar's left
constexpr Vector2 BUTTON_SIZE{150.0f, 92.0f};
// BuildGridItem, AddTab, AddField and AddBarracks repeat such sizes as literals in their rounded
// boxes, so change both together.
constexpr Vector2 CARD_SIZE{1000.0f, 1340.0f};
constexpr Vector2 CARD_POSITION{0.0f, 120.0f};   // clear of the bag's refresh button below
constexpr float TAB_Y = 540.0f;
constexpr Vector2 TAB_SIZE{260.0f, 100.0f};
// The page reaches from -620 to 480 on the card, and the tabs from 490 to 590, which leaves 10
// between them.
constexpr Vector2 PAGE_POSITION{0.0f, -70.0f};
constexpr Vector2 PAGE_SIZE{940.0f, 1100.0f};
constexpr Vector2 CELL_SIZE{170.0f, 210.0f};
constexpr float CELL_SPACING = 16.0f;
// Five cells and four gaps take 5 * 170 + 4 * 16 = 914 of the page's 940; a sixth column would not
// fit.
constexpr int GRID_COLUMNS = 5;
constexpr float CELL_ICON = 140.0f;
constexpr float ENTRY_SIZE = 150.0f;
constexpr float CODEX_ROW_Y = 430.0f;
constexpr Vector2 PORTRAIT_POSITION{-250.0f, 0.0f};
constexpr Vector2 PORTRAIT_SIZE{380.0f, 520.0f};
// The portrait frame spans -440 to -60 and the texts -40 to 440, so a gap of 20 separates them.
constexpr float DETAIL_X = 200.0f;
constexpr float DETAIL_WIDTH = 480.0f;
constexpr Vector2 FIELD_SIZE{300.0f, 90.0f};
const engine::Color BAR_BUTTON = engine::Color::FromBytes(0x8A, 0x5A, 0x2B);
const engine::Color TAB_CHOSEN = engine::Color::FromBytes(0xE0, 0xA5, 0x26);
const engine::Color TAB_IDLE = engine::Color::FromBytes(0x3A, 0x46, 0x5C);
const engine::Color CELL_COLOR = engine::Color(1.0f, 1.0f, 1.0f, 0.10f);
const engine::Color USED_UP_SHADE = engine::Color(0.0f, 0.0f, 0.0f, 0.6f);
const engine::Color USED_UP_TEXT = engine::Color::FromBytes(0xE2, 0x51, 0x3C);
const engine::Color FIELD_COLOR = engine::Color(0.0f, 0.0f, 0.0f, 0.45f);

// ---- templates ----

void BuildGridItem(GameObject& root) {
    // The cast is unchecked; it relies on Register creating the root with a RectTransform.
    static_cast<RectTransform*>(root.transform())->SetSizeDelta(CELL_SIZE);
    auto* plate = root.AddComponent<engine::Image>();
    plate->SetSprite(engine::Sprites::RoundedBox(170, 210, 20));
    plate->SetType(engine::Image::Type::Sliced);
    plate->SetColor(CELL_COLOR);
    // A cell shows information and reacts to no taps, so its plate stays out of hit testing.
    plate->SetRaycastTarget(false);
    auto* cell = root.AddComponent<BingYingGridItem>();
    engine::Image* icon = AddImage(root, "iconImg", nullptr, engine::Color::white(), {0.0f, 22.0f}, {CELL_ICON, CELL_ICON});
    icon->SetPreserveAspect(true);
    cell->iconImg = icon;
    cell->countText = AddLabel(root, "countText", "", 38, LIGHT_TEXT, {0.0f, -76.0f}, {CELL_SIZE.x, 50.0f});
    // Added last, so the shade and its text cover the icon and the count. Both hang under one
    // object, which the cell switches as a whole.
    RectTransform* usedUp = AddRect(root, "useEndShow", {0.0f, 0.0f}, CELL_SIZE);
    AddImage(*usedUp->gameObject(), "Shade", engine::Sprites::RoundedBox(170, 210, 20), USED_UP_SHADE, {0.0f, 0.0f},
             CELL_SIZE)
        ->SetType(engine::Image::Type::Sliced);
    AddLabel(*usedUp->gameObject(), "Text", "已用完", 40, USED_UP_TEXT, {0.0f, 0.0f}, CELL_SIZE);
    cell->useEndShow = usedUp->gameObject();
    // Needs the three references above; it makes a new cell blank until the deck fills it.
    cell->SetNull();
}

// Plate, button and TuJianItem sit on the root itself, so the whole square can be tapped. The
// picture is empty until BingYingPage passes a hero to Init.
void BuildTuJianItem(GameObject& root) {
    static_cast<RectTransform*>(root.transform())->SetSizeDelta({ENTRY_SIZE, ENTRY_SIZE});
    auto* plate = root.AddComponent<engine::Image>();
    plate->SetSprite(engine::Sprites::RoundedBox(150, 150, 20));
    plate->SetType(engine::Image::Type::Sliced);
    plate->SetColor(CELL_COLOR);
    auto* button = root.AddComponent<engine::Button>();
    button->SetTargetGraphic(plate);
    auto* entry = root.AddComponent<TuJianItem>();
    entry->img1 = AddImage(root, "img1", nullptr, engine::Color::white(), {0.0f, 0.0f}, {130.0f, 130.0f});
    entry->button = button;
}

// ---- the panel ----

// A tab button with its chosen and idle plates under it.
OnceChooseItem* AddTab(GameObject& tabs, const std::string& name, const char* label, float x, GameObject& page) {
    // The plates are added before the label, so the text stays readable over whichever of them is
    // shown.
    RectTransform* rect = AddRect(tabs, name, {x, 0.0f}, TAB_SIZE);
    GameObject& go = *rect->gameObject();
    engine::Image* idle = AddImage(go, "chooseHide", engine::Sprites::RoundedBox(260, 100, 26), TAB_IDLE, {0.0f, 0.0f}, TAB_SIZE);
    idle->SetType(engine::Image::Type::Sliced);
    engine::Image* chosen =
        AddImage(go, "chooseShow", engine::Sprites::RoundedBox(260, 100, 26), TAB_CHOSEN, {0.0f, 0.0f}, TAB_SIZE);
    chosen->SetType(engine::Image::Type::Sliced);
    AddLabel(go, "Text", label, 46, LIGHT_TEXT, {0.0f, 0.0f}, TAB_SIZE);
    // A clear image on the tab itself takes the taps, so the hit area does not depend on which
    // plate is visible.
    auto* hit = go.AddComponent<engine::Image>();
    hit->SetColor(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    auto* tab = go.AddComponent<OnceChooseItem>();
    auto* button = go.AddComponent<engine::Button>();
    // The two plates already show the state, so the button adds no tint of its own.
    button->SetTransition(engine::Selectable::Transition::None);
    tab->chooseBtn = button;
    tab->chooseShow = chosen->gameObject();
    tab->chooseHide = idle->gameObject();
    tab->showPage = &page;
    return tab;
}

// Creates just the empty grid and tells the barracks where it is and which template to use;
// RefreshDisplay makes the cells later.
void BuildDeckPage(GameObject& page, BingYingPage& barracks) {
    // The grid spans -190 to 510 on the page. Three rows take 3 * 210 + 2 * 16 = 662 of its 700.
    RectTransform* grid = AddRect(page, "Grid", {0.0f, 160.0f}, {PAGE_SIZE.x, 700.0f});
    auto* layout = grid->gameObject()->AddComponent<engine::GridLayoutGroup>();
    layout->SetCellSize(CELL_SIZE);
    layout->SetSpacing({CELL_SPACING, CELL_SPACING});
    layout->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
    layout->SetConstraintCount(GRID_COLUMNS);
    layout->SetChildAlignment(engine::TextAnchor::UpperCenter);
    barracks.bingYingGridItemShowParent = grid;
    barracks.gridItemTemplate = GridItem;
}

// Builds the hero row and the detail area. The row starts empty and is filled by InitTuJian; the
// detail fields are filled through SetNameAndDescriptstion.
void BuildCodexPage(GameObject& page, BingYingPage& barracks) {
    // The row is 20 taller than an entry, which leaves 10 above and below.
    RectTransform* view = AddRect(page, "List", {0.0f, CODEX_ROW_Y}, {PAGE_SIZE.x, ENTRY_SIZE + 20.0f});
    view->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color(0.0f, 0.0f, 0.0f, 0.25f));
    // The view itself clips the entries; there is no separate viewport object as in the avatar
    // list.
    view->gameObject()->AddComponent<engine::Mask>();
    RectTransform* content = AddRect(*view->gameObject(), "Content", {0.0f, 0.0f}, {0.0f, ENTRY_SIZE});
    // Fixed to the left edge, so the row grows to the right with the number of heroes.
    content->SetAnchorMin({0.0f, 0.5f});
    content->SetAnchorMax({0.0f, 0.5f});
    content->SetPivot({0.0f, 0.5f});
    content->SetAnchoredPosition({0.0f, 0.0f});
    auto* row = content->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    // Five entries need 20 + 5 * 150 + 4 * 12 = 818 and fit into 940; six need 980, and from there
    // on the row scrolls.
    row->SetPadding({10, 10, 0, 0});
    row->SetSpacing(12.0f);
    row->SetChildAlignment(engine::TextAnchor::MiddleLeft);
    // Entries keep the size from BuildTuJianItem, since the layout neither resizes nor spreads
    // them.
    row->SetChildControlWidth(false);
    row->SetChildControlHeight(false);
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    content->gameObject()->AddComponent<engine::ContentSizeFitter>()->SetHorizontalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    scroll->SetContent(content);
    scroll->SetHorizontal(true);
    scroll->SetVertical(false);
    // The row stops at its ends instead of being dragged past them.
    scroll->SetMovementType(engine::ScrollRect::MovementType::Clamped);
    barracks.tuJianItemParent = content;
    barracks.tuJianItemTemplate = TuJianEntry;

    AddImage(page, "PortraitFrame", engine::Sprites::RoundedBox(380, 520, 28), engine::Color(1.0f, 1.0f, 1.0f, 0.08f),
             PORTRAIT_POSITION, PORTRAIT_SIZE)
        ->SetType(engine::Image::Type::Sliced);
    // The portrait is 20 smaller than the frame in both directions, so 10 of the frame shows on
    // each side, and it is added later in order to lie on top.
    engine::Image* portrait = AddImage(page, "selectedHeroImage", nullptr, engine::Color::white(), PORTRAIT_POSITION,
                                       PORTRAIT_SIZE - Vector2(20.0f, 20.0f));
    portrait->SetPreserveAspect(true);
    barracks.selectedHeroImage = portrait;
    barracks.tuJian_heroName = AddLabel(page, "tuJian_heroName", "", 56, GOLD, {DETAIL_X, 220.0f}, {DETAIL_WIDTH, 80.0f});
    barracks.tujian_name = AddLabel(page, "tujian_name", "", 44, LIGHT_TEXT, {DETAIL_X, 130.0f}, {DETAIL_WIDTH, 70.0f});
    engine::Text* description =
        AddLabel(page, "tujian_description", "", 34, DIM_TEXT, {DETAIL_X, -110.0f}, {DETAIL_WIDTH, 380.0f});
    description->SetAlignment(engine::TextAnchor::UpperLeft);
    // Descriptions are shown as written; angle brackets are not read as formatting.
    description->SetSupportRichText(false);
    barracks.tujian_description = description;
}

// The plate carries the input field and takes the taps; text and hint are its children. The caller
// gets the field to wire into its own component.
engine::InputField* AddField(GameObject& parent, const std::string& name, const char* hint, Vector2 position) {
    engine::Image* plate =
        AddImage(parent, name, engine::Sprites::RoundedBox(300, 90, 18), FIELD_COLOR, position, FIELD_SIZE);
    plate->SetType(engine::Image::Type::Sliced);
    plate->SetRaycastTarget(true);
    GameObject& go = *plate->gameObject();
    auto* field = go.AddComponent<engine::InputField>();
    // The text is 24 narrower than the plate, so it keeps 12 from either side.
    field->textComponent = AddLabel(go, "Text", "", 38, LIGHT_TEXT, {0.0f, 0.0f}, FIELD_SIZE - Vector2(24.0f, 0.0f));
    // Typed characters must appear as they are and not act as formatting tags.
    field->textComponent->SetSupportRichText(false);
    field->placeholder = AddLabel(go, "Placeholder", hint, 34, DIM_TEXT, {0.0f, 0.0f}, FIELD_SIZE)->gameObject();
    field->SetCharacterLimit(32);
    return field;
}

// Under the deck grid: the id and level fields, the add button and the result.
void BuildTestPanel(GameObject& deckPage) {
    // The panel spans -540 to -240 on the page, which keeps it 50 below the grid's lower edge at
    // -190.
    RectTransform* root = AddRect(deckPage, "CharacterBagTestPanel", {0.0f, -390.0f}, {PAGE_SIZE.x, 300.0f});
    GameObject& go = *root->gameObject();
    AddImage(go, "Plate", engine::Sprites::RoundedBox(940, 300, 24), engine::Color(1.0f, 1.0f, 1.0f, 0.06f), {0.0f, 0.0f},
             {PAGE_SIZE.x, 300.0f})
        ->SetType(engine::Image::Type::Sliced);
    AddLabel(go, "Title", "角色背包测试", 34, DIM_TEXT, {0.0f, 110.0f}, {600.0f, 50.0f});
    auto* panel = go.AddComponent<CharacterBagTestPanel>();
    // The first field spans -450 to -150, the second -130 to 170 and the button 190 to 450, with
    // gaps of 20. A wider control has to move its neighbours.
    panel->characterIdInput = AddField(go, "characterIdInput", "角色ID", {-300.0f, 20.0f});
    panel->levelInput = AddField(go, "levelInput", "等级", {20.0f, 20.0f});
    panel->addButton = UIWidgets::AddButton(go, "addButton", "加入背包", {320.0f, 20.0f}, {260.0f, 100.0f}, CONFIRM_GREEN);
    engine::Text* result = AddLabel(go, "resultText", "", 34, LIGHT_TEXT, {0.0f, -95.0f}, {900.0f, 60.0f});
    result->SetSupportRichText(false);
    panel->resultText = result;
}

// The roster's heroes in its order.
std::vector<std::string> ShippedHeroes() {
    // A missing or unloadable library gives an empty list; the codex then makes no entries and
    // chooses none.
    if (!engine::Assets::Exists(CharacterLibrarySO::ResourcePath)) return {};
    const std::shared_ptr<const CharacterLibrarySO> library = engine::Assets::Load<CharacterLibrarySO>(CharacterLibrarySO::ResourcePath);
    return library ? library->characters : std::vector<std::string>();
}

}  // namespace

// Builds the hidden panel under the HUD root and its open button on the top bar. The barracks
// component is created early because the page builders write their references into it, and the
// tabs come after the two pages they switch.
void AddBarracks(GameObject& hudRoot, GameObject& topBar) {
    RectTransform* panelRect = AddRect(hudRoot, HudBarracksPanel, {0.0f, 0.0f}, {0.0f, 0.0f});
    UIWidgets::Stretch(*panelRect);
    GameObject& panel = *panelRect->gameObject();
    panel.AddComponent<engine::Image>()->SetColor(SHADE);
    auto* barracks = panel.AddComponent<BingYingPage>();
    engine::Image* cardImage = AddImage(panel, "Card", engine::Sprites::RoundedBox(1000, 1340, 44), PANEL_COLOR,
                                        CARD_POSITION, CARD_SIZE);
    cardImage->SetType(engine::Image::Type::Sliced);
    cardImage->SetRaycastTarget(true);
    GameObject& card = *cardImage->gameObject();

    // Both pages occupy the same area of the card, so one of them has to be hidden at a time.
    GameObject& deckPage = *AddRect(card, "DeckPage", PAGE_POSITION, PAGE_SIZE)->gameObject();
    GameObject& codexPage = *AddRect(card, "CodexPage", PAGE_POSITION, PAGE_SIZE)->gameObject();
    GameObject& tabs = *AddRect(card, "Tabs", {0.0f, TAB_Y}, {CARD_SIZE.x, TAB_SIZE.y})->gameObject();
    // Kept as the start tab, which Open chooses each time; the codex tab needs no reference in the
    // barracks.
    barracks->startChooseItem = AddTab(tabs, "DeckTab", "兵营", -150.0f, deckPage);
    AddTab(tabs, "CodexTab", "图鉴", 150.0f, codexPage);
    BuildDeckPage(deckPage, *barracks);
    BuildCodexPage(codexPage, *barracks);
    // Read once while the HUD is built; later changes to the library do not reach this list.
    barracks->yingLings = ShippedHeroes();
    // The setting defaults to off, and then the test panel is not created at all.
    if (engine::Settings::GetBool(GameManager::DeveloperKeysSetting, false)) BuildTestPanel(deckPage);
    // Matches the deck as start tab until a tab is chosen.
    codexPage.SetActive(false);

    // The centre lies at 500 - 60 = 440 and 670 - 60 = 610. With a radius of 45 the button stays
    // 15 inside the card's edges.
    engine::Button* close = UIWidgets::AddRoundButton(card, "CloseButton", "×",
                                                      {CARD_SIZE.x / 2.0f - 60.0f, CARD_SIZE.y / 2.0f - 60.0f}, 90.0f,
                                                      CLOSE_RED, 56);
    close->onClick.Add(barracks, &BingYingPage::Close);

    // Placed at zero first, because the position is meant from the bar's left edge and anchors and
    // pivot are set below. The button then covers 146 to 296 from that edge.
    engine::Button* open = UIWidgets::AddButton(topBar, "BingYingButton", "兵营", {0.0f, 0.0f}, BUTTON_SIZE, BAR_BUTTON);
    auto* openRect = static_cast<RectTransform*>(open->transform());
    openRect->SetAnchorMin({0.0f, 0.5f});
    openRect->SetAnchorMax({0.0f, 0.5f});
    openRect->SetPivot({0.0f, 0.5f});
    openRect->SetAnchoredPosition(BUTTON_POSITION);
    open->onClick.Add(barracks, &BingYingPage::Open);
    // Hidden once everything is wired. The open button lies outside the panel and so stays usable.
    panel.SetActive(false);
}

// Has to run before the barracks is first opened, since its cells and entries are instantiated by
// these paths. The RectTransform root is what the casts in both builders expect.
void Register() {
    engine::Templates::RegisterWithRoot<RectTransform>(GridItem, BuildGridItem);
    engine::Templates::RegisterWithRoot<RectTransform>(TuJianEntry, BuildTuJianItem);
}

}  // namespace game::BingYingPageTemplates
