/*
 * Builds the weapon page, its two card kinds and its hero slot in code, and files each builder
 * under a template name. Register hands the builders to the engine's template registry.
 * WeaponPageRoot puts UIWeapon on the root and passes it to most of the section builders, which
 * make their part of the tree and store in the page the objects it has to reach later. Build order
 * carries meaning: the page component precedes the sections, the page buttons precede the paged
 * list, and the detail panel comes last. Grades run from 0 to 4 throughout and index both the
 * colours and the frame names.
 */
#include "game/ui/WeaponPageTemplates.h"

#include "game/ui/RecycleGradeButtonView.h"
#include "game/ui/StartPageParts.h"
#include "game/ui/UIRecycle.h"
#include "game/ui/UISoliderItem.h"
#include "game/ui/UIWeapon.h"
#include "game/ui/UIWeaponItem.h"
#include "game/ui/UIWeaponShow.h"
#include "game/ui/UIWidgets.h"
#include "game/ui/UiWeaponScrollView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <array>
#include <string>

namespace game::WeaponPageTemplates {

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using namespace game::StartPageParts;
using game::UIWidgets::AddImage;
using game::UIWidgets::AddLabel;
using game::UIWidgets::AddRect;

const engine::Color PAGE_BACKGROUND = engine::Color::FromBytes(0x16, 0x1B, 0x26);
const engine::Color TOP_BAR = engine::Color(0.05f, 0.08f, 0.13f, 0.9f);
const engine::Color AREA_COLOR = engine::Color(1.0f, 1.0f, 1.0f, 0.06f);
const engine::Color CARD_COLOR = engine::Color::FromBytes(0x26, 0x30, 0x44);
const engine::Color NAV_BLUE = engine::Color::FromBytes(0x2E, 0x6D, 0xA4);
const engine::Color SELL_ORANGE = engine::Color::FromBytes(0xD6, 0x89, 0x10);
const engine::Color COUNT_BACK = engine::Color(0.0f, 0.0f, 0.0f, 0.6f);
// Indexed by grade, in the same order as FRAME_NAMES, so a change of order in one needs the same
// change in the other. They tint the sell buttons and the grade circles of the detail panel; the
// fragment mark borrows entry 3.
const std::array<engine::Color, 5> GRADE_COLORS = {
    engine::Color::FromBytes(0xEC, 0xF0, 0xF1), engine::Color::FromBytes(0x2E, 0xCC, 0x71),
    engine::Color::FromBytes(0x34, 0x98, 0xDB), engine::Color::FromBytes(0x9B, 0x59, 0xB6),
    engine::Color::FromBytes(0xFF, 0x9A, 0x1A)};
// The grade frames the pause page's loot list shows too.
const std::array<const char*, 5> FRAME_NAMES = {"WhiteFrame", "GreenFrame", "BlueFrame", "PurpleFrame", "OrangeFrame"};

constexpr Vector2 CARD_SIZE{200.0f, 196.0f};
constexpr Vector2 SLOT_SIZE{240.0f, 176.0f};
// Taken as centres with their sizes, the three areas stack down the page without overlap: the hero
// grid spans y 750 to 190, the bag 180 to -520 and the sell panel -535 to -915. Moving or resizing
// one means checking its neighbours.
constexpr Vector2 HERO_GRID_POSITION{0.0f, 470.0f};
constexpr Vector2 HERO_GRID_SIZE{1040.0f, 560.0f};
constexpr Vector2 DISTRICT_POSITION{0.0f, -170.0f};
constexpr Vector2 DISTRICT_SIZE{1040.0f, 700.0f};
constexpr Vector2 RECYCLE_POSITION{0.0f, -725.0f};
constexpr Vector2 RECYCLE_SIZE{1040.0f, 380.0f};

// Grade must be 0 to 4, because the array index is not checked. Grade 2, for example, loads
// "Art/UI/Loot/BlueFrame".
std::shared_ptr<engine::Sprite> Frame(int grade) {
    return engine::Sprites::Load(std::string("Art/UI/Loot/") + FRAME_NAMES[static_cast<size_t>(grade)]);
}

// Works on any type that has the five frame members by these names, so the card, the hero slot and
// the detail panel can share it without a common base. Call it before building a frame image,
// since those images take whiteGradeFrame as their starting sprite.
template <class T>
void SetFrames(T& owner) {
    owner.whiteGradeFrame = Frame(0);
    owner.greenGradeFrame = Frame(1);
    owner.blueGradeFrame = Frame(2);
    owner.purpleGradeFrame = Frame(3);
    owner.orangeGradeFrame = Frame(4);
}

// The cast is unchecked. It holds because Register asks for a RectTransform root for each template
// whose builder comes here.
RectTransform* RootRect(GameObject& root, Vector2 size) {
    auto* rect = static_cast<RectTransform*>(root.transform());
    rect->SetSizeDelta(size);
    return rect;
}

// A card: dark back (the ray target), grade frame, icon, count at the top right, name below.
void BuildCard(GameObject& root, bool fragment) {
    RootRect(root, CARD_SIZE);
    auto* back = root.AddComponent<engine::Image>();
    back->SetSprite(engine::Sprites::RoundedBox(static_cast<int>(CARD_SIZE.x), static_cast<int>(CARD_SIZE.y), 20));
    back->SetType(engine::Image::Type::Sliced);
    back->SetColor(CARD_COLOR);
    back->SetRaycastTarget(true);
    root.AddComponent<engine::CanvasGroup>();
    auto* card = root.AddComponent<UIWeaponItem>();
    // Has to come before the frame image below, which starts out with the white frame just stored
    // here.
    SetFrames(*card);
    card->gradeFrameImage = AddImage(root, "GradeFrame", card->whiteGradeFrame, engine::Color::white(), {0.0f, 18.0f},
                                     {150.0f, 150.0f});
    card->iconImage = AddImage(root, "Icon", nullptr, engine::Color::white(), {0.0f, 18.0f}, {118.0f, 118.0f});
    // Keeps the weapon's proportions inside the square box, so a long weapon is not stretched to
    // fill it.
    card->iconImage->SetPreserveAspect(true);
    if (fragment) {
        // The fragment is drawn broken: a crack over the icon and a corner mark.
        AddImage(root, "Crack", engine::Sprites::Load("Art/UI/WeaponPage/Crack"), engine::Color::white(), {0.0f, 18.0f},
                 {150.0f, 150.0f});
        // Sits opposite the count badge: the mark covers x -90 to -26 and the count 10 to 94, both
        // at y 52 to 92, so neither hides the other on a card 200 wide.
        GameObject* mark = AddImage(root, "FragmentMark", engine::Sprites::RoundedBox(64, 40, 12), GRADE_COLORS[3],
                                    {-58.0f, 72.0f}, {64.0f, 40.0f})
                               ->gameObject();
        AddLabel(*mark, "Text", "碎片", 24, LIGHT_TEXT, {0.0f, 0.0f}, {64.0f, 40.0f});
    }
    // A separate image added before the text, so the number stays readable where the badge
    // overlaps the icon and its frame.
    AddImage(root, "CountBack", engine::Sprites::RoundedBox(84, 40, 14), COUNT_BACK, {52.0f, 72.0f}, {84.0f, 40.0f});
    card->countText = AddLabel(root, "countText", "", 28, LIGHT_TEXT, {52.0f, 72.0f}, {84.0f, 40.0f});
    card->weaponNameText = AddLabel(root, "weaponNameText", "", 28, LIGHT_TEXT, {0.0f, -74.0f}, {190.0f, 40.0f});
}

// A hero slot: the frame is the slot's own image; the hero's head, its name and the weapon in a
// grade frame.
void BuildSlot(GameObject& root) {
    RootRect(root, SLOT_SIZE);
    auto* frame = root.AddComponent<engine::Image>();
    frame->SetSprite(engine::Sprites::Load("Art/UI/WeaponPage/SlotFrame"));
    frame->SetRaycastTarget(true);
    // Lives on the slot's own root beside UISoliderItem and is handed to it in the last line of
    // this method.
    auto* need = root.AddComponent<NeedWeaponType>();
    need->maxLevelThreeFrameSprite = engine::Sprites::Load("Art/UI/WeaponPage/SlotFrameLevel3");
    auto* slot = root.AddComponent<UISoliderItem>();
    SetFrames(*slot);
    // Despite its name, sliderImg receives the hero's picture. It has no sprite yet, and the name
    // below it is empty too; both are filled once the slot is given a hero.
    slot->sliderImg = AddImage(root, "HeroImage", nullptr, engine::Color::white(), {-52.0f, 14.0f}, {112.0f, 112.0f});
    slot->nameText = AddLabel(root, "HeroName", "", 28, LIGHT_TEXT, {-52.0f, -62.0f}, {130.0f, 40.0f});
    AddImage(root, "WeaponSocket", engine::Sprites::RoundedBox(96, 96, 18), engine::Color(0.0f, 0.0f, 0.0f, 0.35f),
             {62.0f, 0.0f}, {96.0f, 96.0f});
    // The slot gets no direct reference to this frame. It is reachable as the parent of weaponImg,
    // so the weapon image has to stay its child.
    engine::Image* weaponFrame =
        AddImage(root, "WeaponFrame", slot->whiteGradeFrame, engine::Color::white(), {62.0f, 0.0f}, {100.0f, 100.0f});
    slot->weaponImg = AddImage(*weaponFrame->gameObject(), "weaponImg", nullptr, engine::Color::white(), {0.0f, 0.0f},
                               {78.0f, 78.0f});
    slot->weaponImg->SetPreserveAspect(true);
    // Hiding the frame hides the weapon image inside it as well, which leaves the dark socket to
    // show an empty place. Showing a weapon therefore means activating this object, not just
    // setting the sprite of weaponImg.
    weaponFrame->gameObject()->SetActive(false);
    slot->needWeaponType = need;
}

// The column count is fixed, so more children add rows downwards and never widen the grid. The
// caller must size the area for the rows it expects.
engine::GridLayoutGroup* AddGrid(GameObject& area, Vector2 cell, Vector2 spacing, int columns) {
    auto* grid = area.AddComponent<engine::GridLayoutGroup>();
    grid->SetCellSize(cell);
    grid->SetSpacing(spacing);
    grid->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
    grid->SetConstraintCount(columns);
    grid->SetChildAlignment(engine::TextAnchor::UpperCenter);
    return grid;
}

void BuildTopBar(GameObject& root, UIWeapon& page) {
    // AddImage returns the new image, so the type can be set in the same statement.
    AddImage(root, "TopBar", engine::Sprites::RoundedBox(1040, 150, 36), TOP_BAR, {0.0f, 862.0f}, {1040.0f, 150.0f})
        ->SetType(engine::Image::Type::Sliced);
    AddLabel(root, "Title", "武器", 60, GOLD, {-340.0f, 862.0f}, {260.0f, 90.0f});
    AddImage(root, "CoinIcon", engine::Sprites::Load("Art/UI/Coin"), engine::Color::white(), {60.0f, 862.0f},
             {64.0f, 64.0f});
    page.coin = AddLabel(root, "coin", "0", 46, LIGHT_TEXT, {210.0f, 862.0f}, {220.0f, 70.0f});
    // Left aligned so that the number grows away from the coin: the icon ends at x 92 and the text
    // box begins at 100.
    page.coin->SetAlignment(engine::TextAnchor::MiddleLeft);
    page.CloseBn = UIWidgets::AddRoundButton(root, "CloseBn", "×", {440.0f, 862.0f}, 96.0f, CLOSE_RED, 60);
}

void BuildBag(GameObject& root, UIWeapon& page) {
    RectTransform* district = AddRect(root, "WeaponDistrict", DISTRICT_POSITION, DISTRICT_SIZE);
    // The back belongs to the district and not to Content, because the grid would otherwise
    // arrange it as one of the cards.
    AddImage(*district->gameObject(), "Back", engine::Sprites::RoundedBox(1040, 700, 36), AREA_COLOR, {0.0f, 0.0f},
             DISTRICT_SIZE)
        ->SetType(engine::Image::Type::Sliced);
    page.WeaponDistrict = district;
    // Raised by 40 so that its top meets the district's top (40 + 310 = 350). The spare 80 units
    // fall at the bottom, where the page buttons sit.
    RectTransform* content = AddRect(*district->gameObject(), "Content", {0.0f, 40.0f}, {900.0f, 620.0f});
    // Four cards take 4 * 200 + 3 * 20 = 860 of the 900 width, and three rows take 3 * 196 + 2 *
    // 16 = 620, the full height. That is twelve cards, the itemsPerPage of UiWeaponScrollView;
    // change the card size, the spacing or that number together.
    AddGrid(*content->gameObject(), CARD_SIZE, {20.0f, 16.0f}, 4);
    page.WeaponPa = content;
    page.previousPageButton =
        UIWidgets::AddButton(*district->gameObject(), "PreviousPage", "上一页", {-300.0f, -300.0f}, {220.0f, 76.0f}, NAV_BLUE);
    page.nextPageButton =
        UIWidgets::AddButton(*district->gameObject(), "NextPage", "下一页", {300.0f, -300.0f}, {220.0f, 76.0f}, NAV_BLUE);
    // Placeholder text in the "page/pages" form, shown until the list writes its own.
    page.pageText = AddLabel(*district->gameObject(), "PageText", "1/1", 40, LIGHT_TEXT, {0.0f, -300.0f}, {200.0f, 70.0f});
    // Made after the buttons so it finds them on the page when it wakes.
    auto* list = district->gameObject()->AddComponent<UiWeaponScrollView>();
    // The list and the page share this one rect; the page holds it as WeaponPa.
    list->content = content;
}

void BuildHeroGrid(GameObject& root, UIWeapon& page) {
    RectTransform* area = AddRect(root, "SoliderArea", HERO_GRID_POSITION, HERO_GRID_SIZE);
    AddImage(*area->gameObject(), "Back", engine::Sprites::RoundedBox(1040, 560, 36), AREA_COLOR, {0.0f, 0.0f},
             HERO_GRID_SIZE)
        ->SetType(engine::Image::Type::Sliced);
    // The grid is a child of its own, so the back image beside it is not laid out as a slot. The
    // page is given this inner rect, not the area around it. Four slots take 4 * 240 + 3 * 14 =
    // 1002 of its 1010 width.
    RectTransform* grid = AddRect(*area->gameObject(), "SoliderPa", {0.0f, 0.0f}, {1010.0f, 544.0f});
    AddGrid(*grid->gameObject(), SLOT_SIZE, {14.0f, 12.0f}, 4);
    page.SoliderPa = grid;
}

// The detail panel in the middle of the page, hidden until a card is clicked.
void BuildWeaponShow(GameObject& root, UIWeapon& page) {
    engine::Image* panel = AddImage(root, "WeaponShowUI", engine::Sprites::RoundedBox(820, 860, 40), PANEL_COLOR,
                                    {0.0f, 40.0f}, {820.0f, 860.0f});
    panel->SetType(engine::Image::Type::Sliced);
    // The panel lies over parts of the hero grid and the bag, so it takes the clicks that land on
    // it instead of letting them through to the cards behind.
    panel->SetRaycastTarget(true);
    GameObject& go = *panel->gameObject();
    auto* show = go.AddComponent<UIWeaponShow>();
    SetFrames(*show);
    show->weaponGradeFrame = AddImage(go, "weaponGradeFrame", show->whiteGradeFrame, engine::Color::white(),
                                      {0.0f, 230.0f}, {240.0f, 240.0f});
    show->weaponIcon = AddImage(go, "weaponIcon", nullptr, engine::Color::white(), {0.0f, 230.0f}, {190.0f, 190.0f});
    show->weaponIcon->SetPreserveAspect(true);
    show->weaponname = AddLabel(go, "weaponname", "", 56, GOLD, {0.0f, 60.0f}, {700.0f, 80.0f});
    RectTransform* row = AddRect(go, "weaponqualitysPa", {0.0f, -40.0f}, {700.0f, 80.0f});
    // The row's leading child is the marker; the five grade slots follow it.
    show->weaponqualitySign = UIWidgets::RectOf(
        *AddImage(*row->gameObject(), "weaponqualitySign", engine::Sprites::Ring(90, 8), GOLD, {-260.0f, 0.0f},
                  {96.0f, 96.0f})
             ->gameObject());
    // The circles are 130 apart and centred on the row: grade 0 stands at -260, grade 2 at 0 and
    // grade 4 at 260.
    for (int grade = 0; grade < 5; ++grade) {
        GameObject* slot = AddImage(*row->gameObject(), std::string("Grade") + std::to_string(grade),
                                    engine::Sprites::Circle(64), GRADE_COLORS[static_cast<size_t>(grade)],
                                    {-260.0f + 130.0f * static_cast<float>(grade), 0.0f}, {64.0f, 64.0f})
                               ->gameObject();
        AddLabel(*slot, "Text", UIRecycle::GradeLabels[static_cast<size_t>(grade)], 30, engine::Color::FromBytes(0x20, 0x20, 0x20),
                 {0.0f, 0.0f}, {64.0f, 64.0f});
    }
    show->weaponqualitysPa = row;
    AddLabel(go, "AttackLabel", "攻击", 40, DIM_TEXT, {-220.0f, -140.0f}, {200.0f, 60.0f});
    show->weaponattack = AddLabel(go, "weaponattack", "", 44, LIGHT_TEXT, {40.0f, -140.0f}, {300.0f, 60.0f});
    show->weapondesc = AddLabel(go, "weapondesc", "", 36, LIGHT_TEXT, {0.0f, -270.0f}, {700.0f, 180.0f});
    show->closeButton = UIWidgets::AddRoundButton(go, "Close", "×", {360.0f, 380.0f}, 84.0f, CLOSE_RED, 52);
    // Switched off once its children and references are in place, so the page opens with the panel
    // closed.
    go.SetActive(false);
    // The page is given the game object rather than the UIWeaponShow on it, so this is also what
    // gets switched on and off.
    page.WeaponShowUI = &go;
}

// Takes no page, unlike the other sections: nothing is stored in UIWeapon here, and UIRecycle
// holds all the references the panel needs.
void BuildRecycle(GameObject& root) {
    engine::Image* panel = AddImage(root, "UIRecycle", engine::Sprites::RoundedBox(1040, 380, 36), AREA_COLOR,
                                    RECYCLE_POSITION, RECYCLE_SIZE);
    panel->SetType(engine::Image::Type::Sliced);
    GameObject& go = *panel->gameObject();
    AddLabel(go, "Title", "按品质出售", 36, DIM_TEXT, {-360.0f, 145.0f}, {300.0f, 50.0f});
    std::array<engine::Ref<GameObject>, 5> buttons;
    // Object names count from 1 and grades from 0, so grade 0 is "recyclebn1". The buttons stand
    // 200 apart from x -400 to 400 and are 170 wide, which leaves gaps of 30.
    for (int grade = 0; grade < 5; ++grade) {
        engine::Button* button = UIWidgets::AddButton(go, std::string("recyclebn") + std::to_string(grade + 1),
                                                      UIRecycle::GradeLabels[static_cast<size_t>(grade)],
                                                      {-400.0f + 200.0f * static_cast<float>(grade), 50.0f},
                                                      {170.0f, 110.0f}, GRADE_COLORS[static_cast<size_t>(grade)]);
        // Relies on AddButton having put a text under the button; the label is used at once
        // without a null check.
        auto* label = button->gameObject()->GetComponentInChildren<engine::Text>();
        label->SetColor(engine::Color::FromBytes(0x20, 0x20, 0x20));
        auto* view = button->gameObject()->AddComponent<RecycleGradeButtonView>();
        view->button = button;
        view->gradeText = label;
        GameObject* marker = AddImage(*button->gameObject(), "Selected", engine::Sprites::Load("Art/UI/WeaponPage/Check"),
                                      engine::Color::white(), {60.0f, 34.0f}, {52.0f, 52.0f})
                                 ->gameObject();
        // No grade is marked when the panel is first built. The view keeps the marker so it can
        // show the selection.
        marker->SetActive(false);
        view->selectedDisplay = marker;
        buttons[static_cast<size_t>(grade)] = button->gameObject();
    }
    AddImage(go, "CoinIcon", engine::Sprites::Load("Art/UI/Coin"), engine::Color::white(), {-420.0f, -110.0f},
             {60.0f, 60.0f});
    engine::Text* worth = AddLabel(go, "GainCoinNum", "0", 46, GOLD, {-250.0f, -110.0f}, {260.0f, 70.0f});
    worth->SetAlignment(engine::TextAnchor::MiddleLeft);
    engine::Button* sell = UIWidgets::AddButton(go, "SellBn", "出售", {300.0f, -110.0f}, {300.0f, 110.0f}, SELL_ORANGE);
    auto* recycle = go.AddComponent<UIRecycle>();
    recycle->GainCoinNum = worth;
    recycle->sellButton = sell;
    // The fields count from 1 and the array from 0, so recyclebn1 is the lowest grade and
    // recyclebn5 the highest.
    recycle->recyclebn1 = buttons[0];
    recycle->recyclebn2 = buttons[1];
    recycle->recyclebn3 = buttons[2];
    recycle->recyclebn4 = buttons[3];
    recycle->recyclebn5 = buttons[4];
}

void WeaponPageRoot(GameObject& root) {
    UIWidgets::AddPanel(root, PAGE_BACKGROUND);
    // The page component comes first: the paged list and the cards find it when they wake.
    auto* page = root.AddComponent<UIWeapon>();
    // These are template names, not objects. They must be the same constants Register uses, or the
    // page would ask for a template nobody filed.
    page->weaponItemTemplate = WeaponCard;
    page->fragmentItemTemplate = FragmentCard;
    page->soliderItemTemplate = SoliderSlot;
    BuildTopBar(root, *page);
    BuildHeroGrid(root, *page);
    BuildBag(root, *page);
    BuildRecycle(root);
    // Built after the other sections so that it is drawn over them.
    BuildWeaponShow(root, *page);
}

}  // namespace

// The registry calls a builder with the root alone, so the two card kinds wrap BuildCard in
// lambdas that fix the fragment flag. The RectTransform root asked for here is what RootRect
// depends on.
void Register() {
    engine::Templates::RegisterWithRoot<RectTransform>(WeaponPage, WeaponPageRoot);
    engine::Templates::RegisterWithRoot<RectTransform>(WeaponCard, [](GameObject& root) { BuildCard(root, false); });
    engine::Templates::RegisterWithRoot<RectTransform>(FragmentCard, [](GameObject& root) { BuildCard(root, true); });
    engine::Templates::RegisterWithRoot<RectTransform>(SoliderSlot, BuildSlot);
}

// The cards and the hero slot are left out because they are parts placed inside the page, not
// pages to open.
std::vector<PageTemplate> Pages() { return {PageTemplate::Of<UIWeapon>(WeaponPage)} ; }

}  // namespace game::WeaponPageTemplates
