/*
 * Builds the start page in code and registers it together with the avatar entry and the matching
 * page, whose builders come from StartPageParts. GameStartPage runs the Build functions one after
 * another; each adds its part under the root and leaves the references in a Widgets struct. The
 * UIGameStart component is added after them and receives those references, the matching page's
 * template name and the loaded libraries. The order of the calls is also the drawing order, since
 * later siblings lie on top. Pages lists the start page for the page manager.
 */
#include "game/ui/StartPageTemplates.h"

#include "game/ai/AIDifficultyPresetLibrarySO.h"
#include "game/heroes/WeaponLibrarySO.h"
#include "game/props/ItemLibrarySO.h"
#include "game/ui/StartPageParts.h"
#include "game/ui/UIEnergy.h"
#include "game/ui/UIGameStart.h"
#include "game/ui/UIWidgets.h"

#include "engine/anim/SkeletonData.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <string>

namespace game::StartPageTemplates {

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using namespace game::StartPageParts;
using game::UIWidgets::AddImage;
using game::UIWidgets::AddLabel;
using game::UIWidgets::AddRect;
using game::UIWidgets::RectOf;

// These colours serve this page alone; GOLD, SHADE, LIGHT_TEXT and the others that appear below
// without a definition here come from StartPageParts.
const engine::Color PAGE_BACKGROUND = engine::Color::FromBytes(0x14, 0x1C, 0x2B);
const engine::Color STAGE_GLOW = engine::Color(0.36f, 0.55f, 0.85f, 0.35f);
const engine::Color BAR_BACKGROUND(0.04f, 0.06f, 0.1f, 0.78f);
const engine::Color TOP_BAR = engine::Color(0.05f, 0.08f, 0.13f, 0.85f);
const engine::Color FRAME_GOLD = engine::Color::FromBytes(0xE0, 0xA5, 0x26);
const engine::Color SLOT_GREY = engine::Color(1.0f, 1.0f, 1.0f, 0.18f);
const engine::Color PLENTY_GREEN = engine::Color::FromBytes(0x5B, 0xD1, 0x5B);
const engine::Color LOW_RED = engine::Color::FromBytes(0xE2, 0x51, 0x3C);
const engine::Color ENERGY_FILL = engine::Color::FromBytes(0x2F, 0x86, 0xC8);
const engine::Color START_COLOR = engine::Color::FromBytes(0xC8, 0x4B, 0x3C);

constexpr Vector2 PROFILE_POSITION{-400.0f, 810.0f};
constexpr float PROFILE_SIZE = 190.0f;
constexpr Vector2 RANK_NAME_POSITION{-150.0f, 850.0f};
constexpr Vector2 RANK_STARS_POSITION{-150.0f, 780.0f};
constexpr float RANK_STAR_SIZE = 50.0f;
// Must stay above RANK_STAR_SIZE or the stars overlap; 56 against 50 leaves a gap of 6.
constexpr float RANK_STAR_STEP = 56.0f;
constexpr int RANK_STAR_COUNT = 5;
constexpr Vector2 COIN_BAR_POSITION{300.0f, 850.0f};
// The bars are 70 high and their positions 85 apart, so 15 units stay free between coins and
// energy. A change to BAR_SIZE has to keep that in view.
constexpr Vector2 ENERGY_BAR_POSITION{300.0f, 765.0f};
constexpr Vector2 BAR_SIZE{360.0f, 70.0f};
constexpr Vector2 CAROUSEL_POSITION{0.0f, 650.0f};
constexpr Vector2 CAROUSEL_SIZE{1000.0f, 64.0f};
constexpr Vector2 CHARACTER_POSITION{0.0f, -270.0f};
constexpr float CHARACTER_UNITS_PER_SKELETON_UNIT = 330.0f;
constexpr float PAGE_BUTTONS_Y = -560.0f;
constexpr float PAGE_BUTTON_STEP = 200.0f;
constexpr float PAGE_BUTTON_SIZE = 150.0f;
constexpr int PAGE_BUTTON_FONT_SIZE = 44;
constexpr Vector2 START_POSITION{0.0f, -770.0f};
constexpr Vector2 START_SIZE{620.0f, 170.0f};

// What the builders make for the page, handed to the page component at the end.
struct Widgets {
    // The references start empty and are filled by the builders. A new widget needs a field here,
    // a builder that sets it and a line in GameStartPage that copies it to UIGameStart.
    engine::Ref<engine::Button> profile;
    engine::Ref<engine::Image> avatarImage;
    engine::Ref<engine::Text> rankNameText;
    engine::Ref<engine::GameObject> normalRankStarPanel;
    engine::Ref<engine::Transform> rankStarParent;
    engine::Ref<engine::GameObject> emperorRankStarPanel;
    engine::Ref<engine::Text> emperorRankStarCountText;
    engine::Ref<engine::Text> coinText;
    engine::Ref<UIEnergy> uienergy;
    engine::Ref<engine::Text> carouselText;
    engine::Ref<engine::SkeletonGraphic> mainCharacterAnimation;
    engine::Ref<engine::Button> NoticeBn;
    engine::Ref<engine::Button> RankBn;
    engine::Ref<engine::Button> WeaponBn;
    engine::Ref<engine::Button> SettingBn;
    engine::Ref<engine::Button> AvatarSelectBn;
    engine::Ref<engine::Button> StartGameBn;
};

// A dark rounded bar centred at position.
GameObject* AddBar(GameObject& parent, const std::string& name, Vector2 position, Vector2 size) {
    // The box is generated at the bar's own size, and its corner value of 35 is half the height of
    // BAR_SIZE, which gives round ends. Sliced drawing keeps the corners in shape if the rect is
    // resized.
    engine::Image* bar = AddImage(parent, name,
                                  engine::Sprites::RoundedBox(static_cast<int>(size.x), static_cast<int>(size.y), 35),
                                  BAR_BACKGROUND, position, size);
    bar->SetType(engine::Image::Type::Sliced);
    return bar->gameObject();
}

engine::Text* AddLeftLabel(GameObject& parent, const std::string& name, const std::string& text, int fontSize,
                           const engine::Color& color, Vector2 position, Vector2 size) {
    engine::Text* label = AddLabel(parent, name, text, fontSize, color, position, size);
    // The text starts at the left edge of its box, so a growing number extends to the right and
    // its first digit stays put.
    label->SetAlignment(engine::TextAnchor::MiddleLeft);
    return label;
}

// The avatar in a gold ring; the button's first image is the avatar, so pages that set "the
// button's picture" set the avatar.
void BuildProfile(GameObject& root, Widgets& page) {
    RectTransform* profile = AddRect(root, "profile", PROFILE_POSITION, {PROFILE_SIZE, PROFILE_SIZE});
    // At 174 units the avatar leaves 8 free on each side of the 190 rect. The ring drawn over it
    // is 12 wide, so it covers the picture's edge by 4 and no gap shows.
    engine::Image* avatar = AddImage(*profile->gameObject(), "avatarImage", nullptr, engine::Color::white(), {0.0f, 0.0f},
                                     {PROFILE_SIZE - 16.0f, PROFILE_SIZE - 16.0f});
    // The button sits on the parent, which has no graphic of its own, so the avatar has to catch
    // the click for it.
    avatar->SetRaycastTarget(true);
    avatar->SetPreserveAspect(true);
    AddImage(*profile->gameObject(), "Frame", engine::Sprites::Ring(static_cast<int>(PROFILE_SIZE), 12), FRAME_GOLD,
             {0.0f, 0.0f}, {PROFILE_SIZE, PROFILE_SIZE});
    auto* button = profile->gameObject()->AddComponent<engine::Button>();
    button->SetTargetGraphic(avatar);
    page.profile = button;
    page.avatarImage = avatar;
}

// Builds two alternative displays on the same spot: a row of five stars over empty slots, and one
// star with a number beside it. The stars have a parent of their own, so whoever walks the
// children of rankStarParent meets stars and no slots.
void BuildRank(GameObject& root, Widgets& page) {
    page.rankNameText = AddLabel(root, "rankNameText", "", 44, GOLD, RANK_NAME_POSITION, {300.0f, 60.0f});
    RectTransform* normal = AddRect(root, "NormalRankStars", RANK_STARS_POSITION, {300.0f, 60.0f});
    RectTransform* stars = AddRect(*normal->gameObject(), "rankStarParent", {0.0f, 0.0f}, {300.0f, 60.0f});
    const std::shared_ptr<engine::Sprite> star = engine::Sprites::Load("Art/UI/Star");
    const std::shared_ptr<engine::Sprite> slot = engine::Sprites::Load("Art/UI/StarSlot");
    for (int i = 0; i < RANK_STAR_COUNT; ++i) {
        // Subtracting 2 centres a row of five: the offsets run -112, -56, 0, 56, 112. Another
        // RANK_STAR_COUNT needs another middle value here.
        const Vector2 at{(static_cast<float>(i) - 2.0f) * RANK_STAR_STEP, 0.0f};
        // The star parent already exists as a child of this panel, so a slot added now would be
        // drawn over it. Moving slot i to index i puts the slots in front of it in the list: after
        // the loop the order is Slot0 to Slot4, then rankStarParent.
        AddImage(*normal->gameObject(), "Slot" + std::to_string(i), slot, engine::Color::white(), at,
                 {RANK_STAR_SIZE, RANK_STAR_SIZE})
            ->transform()->SetSiblingIndex(i);
        AddImage(*stars->gameObject(), "Star" + std::to_string(i), star, GOLD, at, {RANK_STAR_SIZE, RANK_STAR_SIZE});
    }
    page.normalRankStarPanel = normal->gameObject();
    page.rankStarParent = stars;

    RectTransform* emperor = AddRect(root, "emperorRankStarPanel", RANK_STARS_POSITION, {300.0f, 60.0f});
    AddImage(*emperor->gameObject(), "Star", star, GOLD, {-50.0f, 0.0f}, {56.0f, 56.0f});
    AddLabel(*emperor->gameObject(), "Times", "×", 40, LIGHT_TEXT, {0.0f, 0.0f}, {40.0f, 60.0f});
    page.emperorRankStarCountText =
        AddLeftLabel(*emperor->gameObject(), "emperorRankStarCountText", "0", 44, GOLD, {70.0f, 0.0f}, {100.0f, 60.0f});
    // Starts hidden, because it shares its position with the normal row and both would otherwise
    // be drawn over each other.
    emperor->gameObject()->SetActive(false);
    page.emperorRankStarPanel = emperor->gameObject();
}

void BuildCoinBar(GameObject& root, Widgets& page) {
    GameObject* bar = AddBar(root, "CoinBar", COIN_BAR_POSITION, BAR_SIZE);
    AddImage(*bar, "Coin", engine::Sprites::Load("Art/UI/Coin"), engine::Color::white(), {-145.0f, 0.0f},
             {60.0f, 60.0f});
    // The box reaches from -80 to 140 in the bar, which keeps the number clear of the coin, whose
    // right edge is at -115.
    page.coinText = AddLeftLabel(*bar, "coinText", "0", 42, LIGHT_TEXT, {30.0f, 0.0f}, {220.0f, 60.0f});
}

// Builds the dialog for refilling energy under the page root and writes its buttons and texts into
// the given UIEnergy. It returns the panel inactive; the caller stores it as EnergyUi.
GameObject* BuildEnergyRefillPanel(GameObject& root, UIEnergy& energy) {
    RectTransform* panel = AddRect(root, "EnergyUi", {0.0f, 0.0f}, {0.0f, 0.0f});
    // The rect is created with no size and then stretched over its parent, so the shade covers the
    // page at whatever size that has.
    UIWidgets::Stretch(*panel);
    panel->gameObject()->AddComponent<engine::Image>()->SetColor(SHADE);   // takes the clicks around the card
    GameObject* card = AddImage(*panel->gameObject(), "Card", engine::Sprites::RoundedBox(760, 560, 40), PANEL_COLOR,
                                {0.0f, 80.0f}, {760.0f, 560.0f})
                           ->gameObject();
    card->GetComponent<engine::Image>()->SetType(engine::Image::Type::Sliced);
    // The card takes clicks itself, so one that misses its buttons does not fall through to the
    // shade behind it.
    card->GetComponent<engine::Image>()->SetRaycastTarget(true);
    AddLabel(*card, "Title", "体力补充", 56, GOLD, {0.0f, 190.0f}, {600.0f, 90.0f});
    AddImage(*card, "Energy", engine::Sprites::Load("Art/UI/Energy"), ENERGY_FILL, {0.0f, 70.0f}, {110.0f, 110.0f});
    // The amounts in this caption and the one on the right are plain text. Changing them alters
    // the words and not what UIEnergy grants.
    energy.leftbn = UIWidgets::AddButton(*card, "leftbn", "看广告 +10", {-175.0f, -80.0f}, {310.0f, 120.0f}, UNLOCK_ORANGE);
    AddImage(*energy.leftbn->gameObject(), "AdMark", engine::Sprites::Load("Art/UI/AdMark"), engine::Color::white(),
             {-140.0f, 50.0f}, {56.0f, 56.0f});
    energy.rightbn = UIWidgets::AddButton(*card, "rightbn", "50金币 +5", {175.0f, -80.0f}, {310.0f, 120.0f}, CONFIRM_GREEN);
    for (engine::Button* button : {energy.leftbn.get(), energy.rightbn.get()}) {
        // Finds each button's caption through its child Text. The ad mark added above is an image,
        // so it does not get in the way of this search.
        button->gameObject()->GetComponentInChildren<engine::Text>()->SetFontSize(44);
    }
    energy.leftRemainingText = AddLabel(*card, "leftRemainingText", "", 34, DIM_TEXT, {-175.0f, -185.0f}, {300.0f, 50.0f});
    energy.rightRemainingText = AddLabel(*card, "rightRemainingText", "", 34, DIM_TEXT, {175.0f, -185.0f}, {300.0f, 50.0f});
    // The card's upper right corner is at (380, 280), so a button of 84 centred at (340, 240)
    // fills that corner and stands out by 2 units.
    energy.closeEnergyUi = UIWidgets::AddRoundButton(*card, "Close", "×", {340.0f, 240.0f}, 84.0f, CLOSE_RED, 52);
    panel->gameObject()->SetActive(false);
    return panel->gameObject();
}

void BuildEnergyBar(GameObject& root, Widgets& page) {
    GameObject* bar = AddBar(root, "EnergyBar", ENERGY_BAR_POSITION, BAR_SIZE);
    // The component sits on the bar and not on the refill panel, so it stays active while that
    // panel is hidden.
    auto* energy = bar->AddComponent<UIEnergy>();
    // The service recovers energy over time: the panel's own clock stays off.
    energy->recoveryAmount = 0;
    energy->recoveryIntervalSeconds = 0.0f;
    energy->abundantEnergyThreshold = 20;
    const std::shared_ptr<engine::Sprite> bolt = engine::Sprites::Load("Art/UI/Energy");
    // Both bolts lie on the same spot in different colours. UIEnergy gets a reference to each,
    // along with the threshold that separates plenty from low.
    energy->abundantEnergyDisplay = AddImage(*bar, "Plenty", bolt, PLENTY_GREEN, {-145.0f, 0.0f}, {56.0f, 56.0f})->gameObject();
    energy->insufficientEnergyDisplay = AddImage(*bar, "Low", bolt, LOW_RED, {-145.0f, 0.0f}, {56.0f, 56.0f})->gameObject();

    // The slider spans -110 to 100 in the bar, between the bolt, which ends at -117, and the plus
    // button, which begins at 122. A wider slider would run into one of them.
    RectTransform* sliderRect = AddRect(*bar, "energySlider", {-5.0f, 0.0f}, {210.0f, 30.0f});
    AddImage(*sliderRect->gameObject(), "Background", engine::Sprites::RoundedBox(210, 30, 15), SLOT_GREY, {0.0f, 0.0f},
             {210.0f, 30.0f})
        ->SetType(engine::Image::Type::Sliced);
    RectTransform* fillArea = AddRect(*sliderRect->gameObject(), "Fill Area", {0.0f, 0.0f}, {0.0f, 0.0f});
    UIWidgets::Stretch(*fillArea);
    // The fill has no size of its own: the Slider sets its extent inside the stretched fill area
    // according to the value.
    engine::Image* fill = AddImage(*fillArea->gameObject(), "Fill", engine::Sprites::RoundedBox(210, 30, 15), ENERGY_FILL,
                                   {0.0f, 0.0f}, {0.0f, 0.0f});
    fill->SetType(engine::Image::Type::Sliced);
    auto* slider = sliderRect->gameObject()->AddComponent<engine::Slider>();
    slider->SetFillRect(RectOf(*fill->gameObject()));
    // The slider is a display, so the player must not be able to drag the value.
    slider->SetInteractable(false);
    energy->energySlider = slider;
    energy->energyText = AddLabel(*sliderRect->gameObject(), "energyText", "", 30, LIGHT_TEXT, {0.0f, 0.0f}, {210.0f, 40.0f});
    energy->openergyui = UIWidgets::AddRoundButton(*bar, "openergyui", "+", {150.0f, 0.0f}, 56.0f, CONFIRM_GREEN, 44);
    // The panel goes under the page root and not under the bar, because it stretches over its
    // parent and has to cover the whole page.
    energy->EnergyUi = BuildEnergyRefillPanel(root, *energy);
    page.uienergy = energy;
}

void BuildCarousel(GameObject& root, Widgets& page) {
    engine::Image* strip = AddImage(root, "CarouselStrip", engine::Sprites::RoundedBox(1000, 64, 20), BAR_BACKGROUND,
                                    CAROUSEL_POSITION, CAROUSEL_SIZE);
    strip->SetType(engine::Image::Type::Sliced);
    // Clips the line to the strip, so text that scrolls beyond the ends is not drawn over the
    // page.
    strip->gameObject()->AddComponent<engine::Mask>();
    // The width of 10 is a starting value that the size fitter below replaces with the width of
    // the text.
    engine::Text* line = AddLabel(*strip->gameObject(), "carouselText", CarouselBaseText, 36, LIGHT_TEXT, {0.0f, 0.0f},
                                  {10.0f, CAROUSEL_SIZE.y});
    // Keeps the line from wrapping at the narrow box, whose width follows the text and does not
    // limit it.
    line->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
    line->SetAlignment(engine::TextAnchor::MiddleLeft);
    // The label is as wide as its text, so the scroll measures the text itself.
    line->gameObject()->AddComponent<engine::ContentSizeFitter>()->SetHorizontalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    page.carouselText = line;
}

void BuildMainCharacter(GameObject& root, Widgets& page) {
    AddImage(root, "Stage", engine::Sprites::Load("Art/UI/Glow"), STAGE_GLOW, {0.0f, -20.0f}, {980.0f, 980.0f});
    RectTransform* figure = AddRect(root, "mainCharacterAnimation", CHARACTER_POSITION, {600.0f, 600.0f});
    // Without the skeleton asset the page still gets the glow and an empty figure rect, but
    // mainCharacterAnimation stays unset, and UIGameStart receives it that way.
    if (!engine::Assets::Exists(MainCharacterSkeleton)) return;
    auto* graphic = figure->gameObject()->AddComponent<engine::SkeletonGraphic>();
    graphic->SetSkeletonDataAsset(engine::Assets::Load<engine::SkeletonData>(MainCharacterSkeleton));
    // Skeleton units are small next to canvas units: a figure 1.5 units tall is drawn 495 high.
    // Resizing the rect above is not a substitute for changing this scale.
    graphic->SetCanvasUnitsPerUnit(CHARACTER_UNITS_PER_SKELETON_UNIT);
    graphic->SetUnscaledTime(true);   // pages move while gameplay is held
    page.mainCharacterAnimation = graphic;
}

void BuildPageButtons(GameObject& root, Widgets& page) {
    struct Entry {
        const char* name;
        const char* text;
        engine::Color color;
        // A pointer to the Widgets field that receives the button, so one loop can fill five
        // different fields.
        engine::Ref<engine::Button> Widgets::*field;
    };
    const Entry entries[] = {
        {"NoticeBn", "公告", engine::Color::FromBytes(0x2E, 0x6D, 0xA4), &Widgets::NoticeBn},
        {"RankBn", "排行", engine::Color::FromBytes(0x8E, 0x44, 0xAD), &Widgets::RankBn},
        {"WeaponBn", "武器", engine::Color::FromBytes(0xB0, 0x3A, 0x2E), &Widgets::WeaponBn},
        {"SettingBn", "设置", engine::Color::FromBytes(0x5D, 0x6D, 0x7E), &Widgets::SettingBn},
        {"AvatarSelectBn", "头像", engine::Color::FromBytes(0x16, 0xA0, 0x85), &Widgets::AvatarSelectBn},
    };
    // Centres five buttons: x runs -400, -200, 0, 200, 400, and a size of 150 leaves 50 between
    // neighbours. A sixth entry would need a start of -2.5 steps to stay centred.
    float x = -2.0f * PAGE_BUTTON_STEP;
    for (const Entry& entry : entries) {
        page.*entry.field = UIWidgets::AddRoundButton(root, entry.name, entry.text, {x, PAGE_BUTTONS_Y}, PAGE_BUTTON_SIZE,
                                                      entry.color, PAGE_BUTTON_FONT_SIZE);
        x += PAGE_BUTTON_STEP;
    }
}

// The children are built before the page component, so they wake first and the page's first show
// finds them ready.
void GameStartPage(GameObject& root) {
    // The background comes first so that the parts added after it are drawn over it; the top bar
    // likewise precedes the profile, rank and bars that lie on it.
    UIWidgets::AddPanel(root, PAGE_BACKGROUND);
    Widgets page;
    AddImage(root, "TopBar", engine::Sprites::RoundedBox(1040, 250, 40), TOP_BAR, {0.0f, 810.0f}, {1040.0f, 250.0f})
        ->SetType(engine::Image::Type::Sliced);
    BuildMainCharacter(root, page);
    BuildProfile(root, page);
    BuildRank(root, page);
    BuildCoinBar(root, page);
    BuildEnergyBar(root, page);
    BuildCarousel(root, page);
    BuildPageButtons(root, page);
    page.StartGameBn = UIWidgets::AddButton(root, "StartGameBn", "开始匹配", START_POSITION, START_SIZE, START_COLOR);
    page.StartGameBn->gameObject()->GetComponentInChildren<engine::Text>()->SetFontSize(64);
    // The refill panel lies above the page's buttons.
    page.uienergy->EnergyUi->transform()->SetAsLastSibling();

    auto* start = root.AddComponent<UIGameStart>();
    // Needs the page component, which it wires to the panel. It also runs after the refill panel
    // was moved to the end, so the avatar panel, added as the last child, lies above that one too.
    StartPageParts::BuildAvatarPanel(root, *start);
    start->profile = page.profile;
    start->avatarImage = page.avatarImage;
    start->rankNameText = page.rankNameText;
    start->normalRankStarPanel = page.normalRankStarPanel;
    start->rankStarParent = page.rankStarParent;
    start->emperorRankStarPanel = page.emperorRankStarPanel;
    start->emperorRankStarCountText = page.emperorRankStarCountText;
    start->coinText = page.coinText;
    start->uienergy = page.uienergy;
    start->carouselText = page.carouselText;
    start->mainCharacterAnimation = page.mainCharacterAnimation;
    start->NoticeBn = page.NoticeBn;
    start->RankBn = page.RankBn;
    start->WeaponBn = page.WeaponBn;
    start->SettingBn = page.SettingBn;
    start->AvatarSelectBn = page.AvatarSelectBn;
    start->StartGameBn = page.StartGameBn;
    // Passes a template name and not an object; Register adds the matching page under this same
    // name, so the two must agree.
    start->matchPageTemplate = PiPei;
    start->aiDifficultyPresetLibrary =
        engine::Assets::Load<AIDifficultyPresetLibrarySO>(AIDifficultyPresetLibrarySO::ResourcePath);
    start->itemLibrary = engine::Assets::Load<ItemLibrarySO>(ItemLibrarySO::PropLibraryPath);
    start->weaponLibrary = engine::Assets::Load<WeaponLibrarySO>(WeaponLibrarySO::ResourcePath);
}

}  // namespace

void Register() {
    // RectTransform is the root type for the three templates, because their builders place UI
    // children that are laid out relative to the root's rect.
    engine::Templates::RegisterWithRoot<RectTransform>(GameStart, GameStartPage);
    engine::Templates::RegisterWithRoot<RectTransform>(ProfileItem, StartPageParts::BuildProfileItem);
    engine::Templates::RegisterWithRoot<RectTransform>(PiPei, StartPageParts::BuildMatchingPage);
}

// The avatar entry and the matching page are registered as templates but not listed here;
// UIGameStart gets the matching page by name through matchPageTemplate.
std::vector<PageTemplate> Pages() { return {PageTemplate::Of<UIGameStart>(GameStart)}; }

}  // namespace game::StartPageTemplates
