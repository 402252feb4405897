// The HUD's controls: the top bar with the pause button and the opponent's two prop rows (three
// icons each, the largest preset), the player's two active-prop buttons right of the refresh
// button, the ad button left of it, and its four passive-prop icons right of the coin counter;
// and the prop tip. Every prop button
// is a plate with the prop's icon and a radial cooldown fill over it.
#include "game/match/BoardPropTemplates.h"
#include "game/ui/AI_ActivePropBtnUI.h"
#include "game/ui/AI_PassivePropBtnUI.h"
#include "game/ui/BingYingPageTemplates.h"
#include "game/ui/GameInUI.h"
#include "game/ui/ItemTipAutoDestroy.h"
#include "game/ui/ItemTipView.h"
#include "game/ui/MatchPageTemplates.h"
#include "game/ui/Player_ActivePropBtnUI.h"
#include "game/ui/Player_PassivePropBtnUI.h"
#include "game/ui/ShovelAdButton.h"
#include "game/ui/UIWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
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

const engine::Color PLATE_COLOR = engine::Color::FromBytes(0x24, 0x2C, 0x3A);
// The reddish plate tells the opponent's props from the player's blue-grey ones.
const engine::Color AI_PLATE_COLOR = engine::Color::FromBytes(0x4A, 0x22, 0x22);
// At 0.6 alpha the icon stays visible through the cooldown shade.
const engine::Color COOLDOWN_COLOR(0.0f, 0.0f, 0.0f, 0.6f);
const engine::Color PAUSE_COLOR = engine::Color::FromBytes(0x3A, 0x46, 0x5C);
const engine::Color PAUSE_BARS = engine::Color::FromBytes(0xF4, 0xF1, 0xEA);
const engine::Color TOP_BAR_COLOR(0.05f, 0.06f, 0.08f, 0.55f);
const engine::Color TIP_BACKGROUND(0.05f, 0.06f, 0.09f, 0.94f);

// The top bar spans the screen above the board.
constexpr float TOP_BAR_HEIGHT = 110.0f;
// Fits the 110-high bar with 9 to spare above and below.
constexpr float PAUSE_SIZE = 92.0f;
constexpr float PAUSE_LEFT = 30.0f;
constexpr float PAUSE_BAR_WIDTH = 16.0f;
constexpr float PAUSE_BAR_HEIGHT = 48.0f;
// Measured between the inner edges of the two bars, not between their centres.
constexpr float PAUSE_BAR_GAP = 20.0f;
// Also the most props the HUD can show per opponent row, because GameInUI binds props to existing
// children and creates none.
constexpr int AI_ROW_SIZE = 3;
constexpr float AI_ICON = 70.0f;
constexpr float AI_SPACING = 8.0f;
constexpr float AI_ROW_GAP = 24.0f;
constexpr float AI_RIGHT = 30.0f;
// Beside the refresh button (x 330 to 750, y 100 to 230): two active props, the shop's capacity.
constexpr int ACTIVE_ROW_SIZE = 2;
constexpr float ACTIVE_BUTTON = 124.0f;
constexpr float ACTIVE_SPACING = 16.0f;
// Two buttons and one gap are 2 * 124 + 16 = 264 wide, so the row covers x 776 to 1040, 26 past
// the refresh button. Its y range, 103 to 227, shares that button's centre at 165.
constexpr Vector2 ACTIVE_ROW_ORIGIN{776.0f, 103.0f};
// Right of the coin counter (x 40 to 340, y 500 to 590): four passive slots.
constexpr int PASSIVE_ROW_SIZE = 4;
constexpr float PASSIVE_ICON = 80.0f;
constexpr float PASSIVE_SPACING = 14.0f;
// Four icons and three gaps are 4 * 80 + 3 * 14 = 362 wide, so the row covers x 372 to 734, 32
// past the counter; y 505 to 585 shares the counter's centre at 545.
constexpr Vector2 PASSIVE_ROW_ORIGIN{372.0f, 505.0f};
constexpr float ICON_INSET = 0.12f;   // of the plate on each side
constexpr int PLATE_CORNER = 18;

// Left of the refresh button; the holder stays active while the button itself shows and hides.
constexpr Vector2 AD_BUTTON_ORIGIN{120.0f, 103.0f};
// Covers x 120 to 300, which leaves 30 before the refresh button. The height equals ACTIVE_BUTTON
// and the origin has the same y, so a change to one side should be matched on the other.
constexpr Vector2 AD_BUTTON_SIZE{180.0f, 124.0f};
constexpr float AD_ICON = 84.0f;
constexpr int AD_COUNT_FONT_SIZE = 40;
constexpr int AD_MARK_FONT_SIZE = 26;
const engine::Color AD_BUTTON_COLOR = engine::Color::FromBytes(0xD6, 0x89, 0x10);
const engine::Color AD_TEXT = engine::Color::FromBytes(0xFF, 0xF8, 0xEA);
constexpr const char* SHOVEL_ICON = "Art/Board/Shovel";
constexpr const char* SHIELD_ICON = "Art/Items/ShieldFront";

constexpr float TIP_WIDTH = 520.0f;
constexpr int TIP_PADDING = 22;
constexpr float TIP_SPACING = 10.0f;
constexpr int TIP_NAME_FONT_SIZE = 40;
constexpr int TIP_DESCRIPTION_FONT_SIZE = 32;

// The cast is unchecked: the object must have been created with a RectTransform, as every object
// made here is. BuildItemTip relies on its caller for the root.
RectTransform* Rect(GameObject& go) { return static_cast<RectTransform*>(go.transform()); }

// A rectangle whose lower left corner sits at `origin` of its parent's lower left.
RectTransform* BottomLeftRect(GameObject& parent, const std::string& name, Vector2 origin, Vector2 size) {
    RectTransform* rect = Rect(*GameObject::CreateWith<RectTransform>(name, &parent));
    rect->SetAnchorMin({0.0f, 0.0f});
    // With both anchors on one point, the size delta is the actual size and does not follow the
    // parent's.
    rect->SetAnchorMax({0.0f, 0.0f});
    rect->SetPivot({0.0f, 0.0f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(origin);
    return rect;
}

// The width is count sizes plus count - 1 gaps: 3 icons of 70 with spacing 8 give 226. The count
// must be at least 1, as 0 would give a negative width.
RectTransform* Row(GameObject& parent, const std::string& name, Vector2 origin, int count, float size, float spacing) {
    RectTransform* row = BottomLeftRect(parent, name, origin,
                                        {size * static_cast<float>(count) + spacing * static_cast<float>(count - 1), size});
    auto* layout = row->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    layout->SetSpacing(spacing);
    // The layout only places the children. Control and expansion are off on both axes, so each
    // button keeps the size PropButton gave it and the gaps stay exactly at the spacing.
    layout->SetChildControlWidth(false);
    layout->SetChildControlHeight(false);
    layout->SetChildForceExpandWidth(false);
    layout->SetChildForceExpandHeight(false);
    return row;
}

// A plate taking clicks, the icon inside it and the cooldown fill over the icon.
template <class TButton>
void PropButton(GameObject& row, int index, float size, const engine::Color& plateColor) {
    // Names count from 1, while the creation order sets the child index by which GameInUI pairs
    // buttons with props. The name also appears in its warning about a missing component.
    GameObject* go = GameObject::CreateWith<RectTransform>("Prop" + std::to_string(index + 1), &row);
    Rect(*go)->SetSizeDelta({size, size});
    auto* plate = go->AddComponent<engine::Image>();
    plate->SetSprite(engine::Sprites::RoundedBox(static_cast<int>(size), static_cast<int>(size), PLATE_CORNER));
    plate->SetType(engine::Image::Type::Sliced);
    plate->SetColor(plateColor);
    // Must sit on the row's direct child, since GameInUI looks for the component there and not
    // deeper.
    auto* button = go->AddComponent<TButton>();
    button->tipTemplate = ItemTip;
    // The inset is taken off both sides, leaving 0.76 of the plate: a 124 plate gets an icon of
    // about 94.
    const float inner = size * (1.0f - 2.0f * ICON_INSET);
    button->iconImage = UIWidgets::AddImage(*go, "Icon", nullptr, engine::Color::white(), {0.0f, 0.0f}, {inner, inner});
    button->iconImage->SetPreserveAspect(true);
    // There is no sprite yet, and an enabled image without one would draw as a white block.
    button->iconImage->SetEnabled(false);
    // Added after the icon so that it is drawn on top, and as large as the plate so that the shade
    // covers the rim too.
    engine::Image* fill = UIWidgets::AddImage(*go, "CoolDown", engine::Sprites::RoundedBox(static_cast<int>(size),
                                              static_cast<int>(size), PLATE_CORNER), COOLDOWN_COLOR, {0.0f, 0.0f},
                                              {size, size});
    fill->SetType(engine::Image::Type::Filled);
    fill->SetFillMethod(engine::Image::FillMethod::Radial360);
    fill->SetFillOrigin(static_cast<int>(engine::Image::Origin360::Top));
    // The shade runs counter-clockwise from the top, so as the amount falls from 1 to 0 the clear
    // part opens clockwise, like a clock hand.
    fill->SetFillClockwise(false);
    fill->SetFillAmount(0.0f);
    button->coolDownSP = fill;
    go->SetActive(false);   // shown once a prop is bound to it
}

// Returns the row itself, whose direct children are the buttons; this is what the HUD keeps as a
// row parent.
template <class TButton>
RectTransform* PropRow(GameObject& parent, const std::string& name, Vector2 origin, int count, float size, float spacing,
                       const engine::Color& plateColor) {
    RectTransform* row = Row(parent, name, origin, count, size, spacing);
    for (int i = 0; i < count; ++i) PropButton<TButton>(*row->gameObject(), i, size, plateColor);
    return row;
}

// Only builds the control. The click is wired in GameInUI::Start, through the pointer that
// AddHudControls stores in pause_bn.
engine::Button* PauseButton(GameObject& topBar) {
    RectTransform* rect = Rect(*GameObject::CreateWith<RectTransform>("PauseButton", &topBar));
    rect->SetAnchorMin({0.0f, 0.5f});
    rect->SetAnchorMax({0.0f, 0.5f});
    // The left-middle pivot puts the circle at x 30 to 122 and keeps it centred in the bar
    // whatever the bar's height.
    rect->SetPivot({0.0f, 0.5f});
    rect->SetSizeDelta({PAUSE_SIZE, PAUSE_SIZE});
    rect->SetAnchoredPosition({PAUSE_LEFT, 0.0f});
    GameObject& go = *rect->gameObject();
    auto* image = go.AddComponent<engine::Image>();
    image->SetSprite(engine::Sprites::Circle(static_cast<int>(PAUSE_SIZE)));
    image->SetColor(PAUSE_COLOR);
    auto* button = go.AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    // Half a gap plus half a bar: (20 + 16) / 2 = 18, so each bar runs from 10 to 26 away from the
    // centre.
    const float offset = (PAUSE_BAR_GAP + PAUSE_BAR_WIDTH) / 2.0f;
    UIWidgets::AddImage(go, "BarLeft", nullptr, PAUSE_BARS, {-offset, 0.0f}, {PAUSE_BAR_WIDTH, PAUSE_BAR_HEIGHT});
    UIWidgets::AddImage(go, "BarRight", nullptr, PAUSE_BARS, {offset, 0.0f}, {PAUSE_BAR_WIDTH, PAUSE_BAR_HEIGHT});
    return button;
}

// The component goes on the holder and the visible button on a child, so hiding the child does not
// deactivate the component that has to show it again.
void AdButton(GameObject& root) {
    RectTransform* holder = BottomLeftRect(root, "ShovelAdButton", AD_BUTTON_ORIGIN, AD_BUTTON_SIZE);
    auto* ad = holder->gameObject()->AddComponent<ShovelAdButton>();
    GameObject* go = GameObject::CreateWith<RectTransform>("AdButton", holder->gameObject());
    UIWidgets::Stretch(*Rect(*go));
    auto* plate = go->AddComponent<engine::Image>();
    plate->SetSprite(engine::Sprites::RoundedBox(static_cast<int>(AD_BUTTON_SIZE.x), static_cast<int>(AD_BUTTON_SIZE.y),
                                                 PLATE_CORNER));
    plate->SetType(engine::Image::Type::Sliced);
    plate->SetColor(AD_BUTTON_COLOR);
    ad->adButton = go->AddComponent<engine::Button>();
    ad->adButton->SetTargetGraphic(plate);
    // A quarter of the width to the left, -45, centres the icon in the left half; 84 wide, it
    // stays within that half's 90. The two labels mirror this on the right.
    ad->shovelImage = UIWidgets::AddImage(*go, "Icon", engine::Sprites::Load(SHOVEL_ICON), engine::Color::white(),
                                          {-AD_BUTTON_SIZE.x / 4.0f, 0.0f}, {AD_ICON, AD_ICON});
    ad->shovelImage->SetPreserveAspect(true);
    // Starts empty and is kept in the component, which can then fill it; the "广告" mark below is
    // fixed text and is not kept.
    ad->rewardCountText = UIWidgets::AddLabel(*go, "Count", "", AD_COUNT_FONT_SIZE, AD_TEXT,
                                              {AD_BUTTON_SIZE.x / 4.0f, 10.0f}, {AD_BUTTON_SIZE.x / 2.0f, 60.0f});
    UIWidgets::AddLabel(*go, "AdMark", "广告", AD_MARK_FONT_SIZE, AD_TEXT, {AD_BUTTON_SIZE.x / 4.0f, -34.0f},
                        {AD_BUTTON_SIZE.x / 2.0f, 40.0f});
    // Each reward is a template paired with its icon, so the two must be changed together. The
    // shovel's icon is also the picture the button starts with.
    ad->shovelRewardTemplate = BoardPropTemplates::ChanZi;
    ad->shovelRewardIcon = engine::Sprites::Load(SHOVEL_ICON);
    ad->shieldRewardTemplate = BoardPropTemplates::ShieldBarrier;
    ad->shieldRewardIcon = engine::Sprites::Load(SHIELD_ICON);
    go->SetActive(false);
}

}  // namespace

// Fills the HUD's fields as it builds the controls. It has to run before the HUD's Start, which
// wires the pause button once and skips any row whose parent is still unset.
void AddHudControls(GameObject& root, GameInUI& hud) {
    RectTransform* topBar = Rect(*GameObject::CreateWith<RectTransform>("TopBar", &root));
    topBar->SetAnchorMin({0.0f, 1.0f});
    topBar->SetAnchorMax({1.0f, 1.0f});
    topBar->SetPivot({0.5f, 1.0f});
    // The anchors span the parent's width, so a size delta of 0 means exactly as wide as the
    // parent; only the height is a real size.
    topBar->SetSizeDelta({0.0f, TOP_BAR_HEIGHT});
    topBar->SetAnchoredPosition({0.0f, 0.0f});
    auto* bar = topBar->gameObject()->AddComponent<engine::Image>();
    bar->SetColor(TOP_BAR_COLOR);
    // The bar is only a backdrop and lets touches through; the pause button and the prop plates
    // have images of their own to catch them.
    bar->SetRaycastTarget(false);
    hud.pause_bn = PauseButton(*topBar->gameObject());

    // The opponent's rows at the bar's right end: actives, then passives.
    const float aiRowWidth = AI_ICON * AI_ROW_SIZE + AI_SPACING * (AI_ROW_SIZE - 1);
    // Centres the icons in the bar: (110 - 70) / 2 = 20 above and below.
    const float aiY = (TOP_BAR_HEIGHT - AI_ICON) / 2.0f;
    // The x of 0 is provisional, because the row is created against the bar's left end and moved
    // to the right end below.
    RectTransform* aiActive = PropRow<AI_ActivePropBtnUI>(*topBar->gameObject(), "AIActiveItems", {0.0f, aiY},
                                                          AI_ROW_SIZE, AI_ICON, AI_SPACING, AI_PLATE_COLOR);
    RectTransform* aiPassive = PropRow<AI_PassivePropBtnUI>(*topBar->gameObject(), "AIPassiveItems", {0.0f, aiY},
                                                            AI_ROW_SIZE, AI_ICON, AI_SPACING, AI_PLATE_COLOR);
    // Anchor and pivot both go to the lower right, so x then measures from the bar's right edge to
    // the row's right edge and is negative inwards. The positions must be set after this.
    for (RectTransform* row : {aiActive, aiPassive}) {
        row->SetAnchorMin({1.0f, 0.0f});
        row->SetAnchorMax({1.0f, 0.0f});
        row->SetPivot({1.0f, 0.0f});
    }
    aiPassive->SetAnchoredPosition({-AI_RIGHT, aiY});
    // Steps over the passive row and the gap: -30 - 226 - 24 = -280, so the actives cover -506 to
    // -280 and the passives -256 to -30 from the right edge.
    aiActive->SetAnchoredPosition({-AI_RIGHT - aiRowWidth - AI_ROW_GAP, aiY});
    hud.AIActiveItemUIParent = aiActive;
    hud.AIPassiveItemUIParent = aiPassive;

    hud.ActiveItemUIParent = PropRow<Player_ActivePropBtnUI>(root, "ActiveItems", ACTIVE_ROW_ORIGIN, ACTIVE_ROW_SIZE,
                                                             ACTIVE_BUTTON, ACTIVE_SPACING, PLATE_COLOR);
    hud.PassiveItemUIParent = PropRow<Player_PassivePropBtnUI>(root, "PassiveItems", PASSIVE_ROW_ORIGIN,
                                                               PASSIVE_ROW_SIZE, PASSIVE_ICON, PASSIVE_SPACING, PLATE_COLOR);
    AdButton(root);
    BingYingPageTemplates::AddBarracks(root, *topBar->gameObject());
}

// Builds a tip of fixed width whose height follows its text: the layout stacks the two texts and
// the fitter sizes the root to what they need.
void BuildItemTip(GameObject& root) {
    RectTransform* rect = Rect(root);
    // The 100 is only a starting height, which the fitter replaces. The width stays 520, leaving
    // 476 for text inside the padding of 22.
    rect->SetSizeDelta({TIP_WIDTH, 100.0f});
    auto* background = root.AddComponent<engine::Image>();
    background->SetSprite(engine::Sprites::RoundedBox(static_cast<int>(TIP_WIDTH), 100, 20));
    background->SetType(engine::Image::Type::Sliced);
    background->SetColor(TIP_BACKGROUND);
    auto* layout = root.AddComponent<engine::VerticalLayoutGroup>();
    layout->SetPadding({TIP_PADDING, TIP_PADDING, TIP_PADDING, TIP_PADDING});
    layout->SetSpacing(TIP_SPACING);
    layout->SetChildControlWidth(true);
    layout->SetChildControlHeight(true);
    layout->SetChildForceExpandWidth(true);
    // Without this, spare height would be shared out and push the texts apart.
    layout->SetChildForceExpandHeight(false);
    auto* fitter = root.AddComponent<engine::ContentSizeFitter>();
    fitter->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    auto* view = root.AddComponent<ItemTipView>();
    // The order matters: the vertical layout stacks children as created, so the name comes above
    // the description. The name string also decides which field of the view receives the text.
    for (const auto& [name, fontSize] : {std::pair{"Name", TIP_NAME_FONT_SIZE}, std::pair{"Description", TIP_DESCRIPTION_FONT_SIZE}}) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, &root);
        auto* text = go->AddComponent<engine::Text>();
        text->SetFontSize(fontSize);
        text->SetAlignment(engine::TextAnchor::UpperLeft);
        // The texts do not take touches themselves.
        text->SetRaycastTarget(false);
        (std::string(name) == "Name" ? view->itemNameText : view->itemDescriptionText) = text;
    }
    root.AddComponent<ItemTipAutoDestroy>();
}

}  // namespace game::MatchPageTemplates
