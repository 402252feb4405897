/*
 * Builds the shop page and its item card in code and registers both as templates. The page builder
 * lays out a shop panel, a lottery panel, a strip of owned items, a tip and two tabs; the helpers
 * collect what they make in a Widgets value, which is copied into the page component once all the
 * children exist. Cards are not placed on the page here: it receives the card template's name.
 * Children are added from back to front, so the order of the calls also decides what covers what.
 */
#include "game/ui/ShopPageTemplates.h"

#include "game/props/ItemLibrarySO.h"
#include "game/ui/MysteriousShopItemView.h"
#include "game/ui/MysteriousShopLotteryItemView.h"
#include "game/ui/MysteriousShopOwnedItemSlot.h"
#include "game/ui/StartPageParts.h"
#include "game/ui/UIMystericalShop.h"
#include "game/ui/UIWidgets.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>

namespace game::ShopPageTemplates {

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using namespace game::StartPageParts;
using game::UIWidgets::AddImage;
using game::UIWidgets::AddLabel;
using game::UIWidgets::AddRect;

const engine::Color CARD_COLOR = engine::Color::FromBytes(0x26, 0x31, 0x46);
const engine::Color STRIP_COLOR = engine::Color(0.04f, 0.06f, 0.1f, 0.78f);
const engine::Color TAB_COLOR = engine::Color::FromBytes(0x2B, 0x38, 0x50);
const engine::Color TIP_COLOR = engine::Color(0.05f, 0.06f, 0.09f, 0.94f);
const engine::Color SOLD_GREY = engine::Color::FromBytes(0x8A, 0x90, 0x99);
const engine::Color LOTTERY_GOLD = engine::Color::FromBytes(0xD6, 0x89, 0x10);

// Heights on the page, measured from its centre: the window covers y -740 to 820, the panels -300
// to 600 and the owned strip -705 to -415. A taller panel would run into the strip.
constexpr Vector2 WINDOW_POSITION{0.0f, 40.0f};
constexpr Vector2 WINDOW_SIZE{1020.0f, 1560.0f};
constexpr Vector2 PANEL_POSITION{0.0f, 150.0f};
constexpr Vector2 PANEL_SIZE{980.0f, 900.0f};
// Three cards with two gaps take 3 * 300 + 2 * 20 = 940 of the row's 980 units; a fourth would not
// fit.
constexpr Vector2 CARD_SIZE{300.0f, 480.0f};
constexpr float CARD_SPACING = 20.0f;
constexpr float SLOT_SIZE = 120.0f;
constexpr float SLOT_STEP = 140.0f;
constexpr int PASSIVE_SLOT_COUNT = 4;
// Distance between cell centres both ways. Cells of 200 by 220 leave gaps of 40 across and 20
// down, and the draw button, 200 wide, clears the cells around it.
constexpr float CELL_STEP = 240.0f;
constexpr Vector2 CELL_SIZE{200.0f, 220.0f};
constexpr Vector2 LOTTERY_CENTRE{0.0f, 40.0f};

// What the builders make for the page, handed to the page component at the end.
struct Widgets {
    engine::Ref<engine::Image> shopTabIcon;
    engine::Ref<engine::Image> lotteryTabIcon;
    engine::Ref<engine::RectTransform> shopPanel;
    engine::Ref<engine::RectTransform> lotteryPanel;
    engine::Ref<engine::Transform> shopItemParent;
    engine::Ref<engine::RectTransform> itemtip;
    engine::Ref<engine::Text> itemTipName;
    engine::Ref<engine::Text> itemTipDescription;
    std::vector<engine::Ref<MysteriousShopLotteryItemView>> lotteryItems;
    engine::Ref<engine::Button> lotteryButton;
};

engine::Image* AddRoundedImage(GameObject& parent, const std::string& name, const engine::Color& color, Vector2 position,
                               Vector2 size, int radius) {
    // The sprite is made at the image's own size, with fractions cut off. Sliced drawing keeps the
    // corner radius if the image is resized later.
    engine::Image* image = AddImage(parent, name,
                                    engine::Sprites::RoundedBox(static_cast<int>(size.x), static_cast<int>(size.y), radius),
                                    color, position, size);
    image->SetType(engine::Image::Type::Sliced);
    return image;
}

// The card: frame and icon, name, description and the buy button with its two displays.
void BuildShopItem(GameObject& root) {
    // The cast relies on Register, which gives the template a RectTransform as its root.
    static_cast<RectTransform*>(root.transform())->SetSizeDelta(CARD_SIZE);
    AddRoundedImage(root, "Background", CARD_COLOR, {0.0f, 0.0f}, CARD_SIZE, 28);
    auto* view = root.AddComponent<MysteriousShopItemView>();
    engine::Image* frame = AddImage(root, "QualityBackground", engine::Sprites::Load(PropFrameRare), engine::Color::white(),
                                    {0.0f, 115.0f}, {200.0f, 200.0f});
    view->qualityBackground = frame;
    view->itemIcon = AddImage(*frame->gameObject(), "ItemIcon", nullptr, engine::Color::white(), {0.0f, 0.0f}, {140.0f, 140.0f});
    view->itemNameText = AddLabel(root, "ItemName", "", 38, LIGHT_TEXT, {0.0f, -25.0f}, {280.0f, 50.0f});
    engine::Text* description = AddLabel(root, "ItemDescription", "", 22, DIM_TEXT, {0.0f, -110.0f}, {270.0f, 110.0f});
    description->SetAlignment(engine::TextAnchor::UpperLeft);
    // The description's box ends at y -165, exactly where the buy button begins, so text that is
    // too long has to be cut off there.
    description->SetVerticalOverflow(engine::Text::VerticalWrapMode::Truncate);
    view->itemDescriptionText = description;

    engine::Button* buy = UIWidgets::AddButton(root, "BuyButton", "", {0.0f, -200.0f}, {240.0f, 70.0f}, CONFIRM_GREEN);
    // AddButton makes a label even for an empty text. It must be found and removed before the
    // price and the sold-out text are added, because the search takes the first Text it meets and
    // could then pick one of those.
    GameObject* label = buy->gameObject()->GetComponentInChildren<engine::Text>()->gameObject();
    engine::Object::DestroyImmediate(label);
    view->selectButton = buy;
    // Coin and price share one parent, so a single switch hides both.
    RectTransform* buying = AddRect(*buy->gameObject(), "Buying", {0.0f, 0.0f}, {240.0f, 70.0f});
    view->purchaseTypeImage =
        AddImage(*buying->gameObject(), "Coin", engine::Sprites::Load(Coin), engine::Color::white(), {-55.0f, 0.0f}, {46.0f, 46.0f});
    view->buyingPriceText = AddLabel(*buying->gameObject(), "Price", "0", 36, LIGHT_TEXT, {25.0f, 0.0f}, {120.0f, 60.0f});
    view->buyingDisplay = buying->gameObject();
    engine::Text* sold = AddLabel(*buy->gameObject(), "SoldOut", "已售罄", 34, SOLD_GREY, {0.0f, 0.0f}, {240.0f, 60.0f});
    // The sold-out text covers the same area as the price, so it starts hidden and a new card
    // shows its price.
    sold->gameObject()->SetActive(false);
    view->soldOutDisplay = sold->gameObject();
}

engine::Button* AddTab(GameObject& parent, const std::string& name, const std::string& text, Vector2 position,
                       engine::Ref<engine::Image>& icon, const char* iconPath) {
    // Returns the button and passes its icon back through the reference parameter, because the
    // page keeps both: the button for clicks and the icon for changing its picture.
    engine::Button* tab = UIWidgets::AddButton(parent, name, text, position, {300.0f, 100.0f}, TAB_COLOR);
    engine::Text* label = tab->gameObject()->GetComponentInChildren<engine::Text>();
    label->SetFontSize(44);
    label->SetAlignment(engine::TextAnchor::MiddleRight);
    // Pulls the label's right edge in by 60. The text is aligned to that edge, which leaves the
    // left part of the tab to the icon, at x -115 to -45.
    static_cast<RectTransform*>(label->transform())->SetOffsetMax({-60.0f, 0.0f});
    icon = AddImage(*tab->gameObject(), "Icon", engine::Sprites::Load(iconPath), engine::Color::white(), {-80.0f, 0.0f},
                    {70.0f, 70.0f});
    return tab;
}

void BuildTip(GameObject& root, Widgets& shop) {
    engine::Image* tip = AddRoundedImage(root, "itemtip", TIP_COLOR, {0.0f, 0.0f}, {460.0f, 170.0f}, 20);
    auto* rect = static_cast<RectTransform*>(tip->transform());
    // With the pivot at the middle of the bottom edge, the tip grows upwards from wherever it is
    // placed and stays centred over that point.
    rect->SetPivot({0.5f, 0.0f});
    shop.itemtip = rect;
    shop.itemTipName = AddLabel(*tip->gameObject(), "itemTipName", "", 34, LIGHT_TEXT, {0.0f, 50.0f}, {420.0f, 50.0f});
    engine::Text* description = AddLabel(*tip->gameObject(), "itemTipDescription", "", 22, DIM_TEXT, {0.0f, -25.0f},
                                         {420.0f, 100.0f});
    description->SetAlignment(engine::TextAnchor::UpperLeft);
    shop.itemTipDescription = description;
}

// A slot: the frame, the icon inside it and a small delete button at its corner.
void AddSlot(GameObject& group, int index, Vector2 position) {
    // The faint Empty box is not handed to the slot component, unlike the frame, the icon and the
    // delete button, so it serves as the slot's fixed background.
    RectTransform* rect = AddRect(group, "Slot" + std::to_string(index), position, {SLOT_SIZE, SLOT_SIZE});
    AddImage(*rect->gameObject(), "Empty", engine::Sprites::RoundedBox(120, 120, 18), engine::Color(1.0f, 1.0f, 1.0f, 0.12f),
             {0.0f, 0.0f}, {SLOT_SIZE, SLOT_SIZE})
        ->SetType(engine::Image::Type::Sliced);
    auto* slot = rect->gameObject()->AddComponent<MysteriousShopOwnedItemSlot>();
    engine::Image* frame = AddImage(*rect->gameObject(), "Frame", nullptr, engine::Color::white(), {0.0f, 0.0f},
                                    {SLOT_SIZE, SLOT_SIZE});
    engine::Image* icon = AddImage(*frame->gameObject(), "Icon", nullptr, engine::Color::white(), {0.0f, 0.0f}, {90.0f, 90.0f});
    icon->SetPreserveAspect(true);
    icon->SetRaycastTarget(true);   // the hover tip
    slot->itemImage = icon;
    slot->qualityBackground = frame;
    // Centred at (50, 50) and 44 wide, the button reaches 72, which is 12 units past the slot's
    // edge. The next slot starts at 80, so the two do not touch.
    slot->deleteButton = UIWidgets::AddRoundButton(*rect->gameObject(), "Delete", "×", {50.0f, 50.0f}, 44.0f, CLOSE_RED, 30);
    // Called last, when the slot's three fields are set, so that every slot starts out empty.
    slot->HideItem();
}

// Takes no Widgets value, so no reference to the slots is recorded here. Look for searches through
// the object tree before renaming the two groups or changing the order of their slots.
void BuildOwnedStrip(GameObject& root) {
    AddRoundedImage(root, "OwnedStrip", STRIP_COLOR, {0.0f, -560.0f}, {980.0f, 290.0f}, 30);
    RectTransform* active = AddRect(root, "主动道具", {-320.0f, -580.0f}, {300.0f, 220.0f});
    AddLabel(*active->gameObject(), "Label", "主动道具", 32, GOLD, {0.0f, 90.0f}, {300.0f, 44.0f});
    // The count comes from the page class, but the offset of 0.5 centres exactly two slots, at x
    // -70 and 70. Another count needs another offset.
    for (int i = 0; i < UIMystericalShop::MaxActiveItemCount; ++i) {
        AddSlot(*active->gameObject(), i, {(static_cast<float>(i) - 0.5f) * SLOT_STEP, -10.0f});
    }
    RectTransform* passive = AddRect(root, "被动道具", {180.0f, -580.0f}, {580.0f, 220.0f});
    AddLabel(*passive->gameObject(), "Label", "被动道具", 32, GOLD, {0.0f, 90.0f}, {580.0f, 44.0f});
    // Four slots land at x -210, -70, 70 and 210. With their width of 120 they take 540 of the
    // group's 580 units.
    for (int i = 0; i < PASSIVE_SLOT_COUNT; ++i) {
        AddSlot(*passive->gameObject(), i, {(static_cast<float>(i) - 1.5f) * SLOT_STEP, -10.0f});
    }
}

void BuildShopPanel(GameObject& root, Widgets& shop) {
    RectTransform* panel = AddRect(root, "shopPanel", PANEL_POSITION, PANEL_SIZE);
    shop.shopPanel = panel;
    RectTransform* parent = AddRect(*panel->gameObject(), "shopItemParent", {0.0f, 60.0f}, {980.0f, CARD_SIZE.y});
    auto* row = parent->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    row->SetSpacing(CARD_SPACING);
    row->SetChildAlignment(engine::TextAnchor::MiddleCenter);
    // The row only positions the cards. With size control off they keep the 300 by 480 their
    // template sets, and without forced expansion they stay together in the middle, 20 units
    // apart, however few there are.
    row->SetChildControlWidth(false);
    row->SetChildControlHeight(false);
    row->SetChildForceExpandWidth(false);
    row->SetChildForceExpandHeight(false);
    shop.shopItemParent = parent;
    AddLabel(*panel->gameObject(), "Hint", "每件商品限购一次，购买后带入下一局", 30, DIM_TEXT, {0.0f, -320.0f}, {900.0f, 50.0f});
}

// Eight cells clockwise from the top left around the draw button.
void BuildLotteryPanel(GameObject& root, Widgets& shop) {
    RectTransform* panel = AddRect(root, "lotteryPanel", PANEL_POSITION, PANEL_SIZE);
    shop.lotteryPanel = panel;
    // Offsets from the centre in whole steps. The first, (-1, 1), becomes (-240, 280) and the
    // fourth, (1, 0), becomes (240, 40). The middle place, (0, 0), is left out for the draw
    // button.
    const Vector2 ring[] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
    int index = 0;
    for (const Vector2& place : ring) {
        const Vector2 at{LOTTERY_CENTRE.x + place.x * CELL_STEP, LOTTERY_CENTRE.y + place.y * CELL_STEP};
        RectTransform* cellRect = AddRect(*panel->gameObject(), "Cell" + std::to_string(index++), at, CELL_SIZE);
        auto* cell = cellRect->gameObject()->AddComponent<MysteriousShopLotteryItemView>();
        engine::Image* frame = AddImage(*cellRect->gameObject(), "QualityBackground", engine::Sprites::Load(PropFrameRare),
                                        engine::Color::white(), {0.0f, 15.0f}, {180.0f, 180.0f});
        frame->SetRaycastTarget(true);   // the hover tip
        cell->qualityBackground = frame;
        cell->iconImage = AddImage(*cellRect->gameObject(), "Icon", nullptr, engine::Color::white(), {0.0f, 15.0f}, {120.0f, 120.0f});
        cell->iconImage->SetPreserveAspect(true);
        cell->itemNameText = AddLabel(*cellRect->gameObject(), "Name", "", 28, LIGHT_TEXT, {0.0f, -95.0f}, {220.0f, 40.0f});
        // The list keeps the ring's order, so neighbours in it are neighbours on the panel and the
        // last cell lies next to the first. Keep this when changing the ring, since an index also
        // names a place.
        shop.lotteryItems.emplace_back(cell);
    }
    engine::Button* draw = UIWidgets::AddRoundButton(*panel->gameObject(), "抽奖", "抽奖", LOTTERY_CENTRE, 200.0f, LOTTERY_GOLD, 56);
    AddImage(*draw->gameObject(), "AdMark", engine::Sprites::Load("Art/UI/AdMark"), engine::Color::white(), {60.0f, 60.0f},
             {56.0f, 56.0f});
    shop.lotteryButton = draw;
    AddLabel(*panel->gameObject(), "Hint", "观看广告抽取一件道具，每次进入商店可抽一次", 30, DIM_TEXT, {0.0f, -380.0f},
             {900.0f, 50.0f});
}

// Loads the pictures the page switches between, so it can change a tab icon or a frame without
// knowing any path. The normal tab icons use the same paths as the AddTab calls, so a tab returns
// to the picture it started with.
void SetSprites(UIMystericalShop& shop) {
    shop.coinPurchaseSprite = engine::Sprites::Load(Coin);
    shop.shopTabNormalIcon = engine::Sprites::Load(ShopTabNormal);
    shop.shopTabSelectedIcon = engine::Sprites::Load(ShopTabSelected);
    shop.lotteryTabNormalIcon = engine::Sprites::Load(LotteryTabNormal);
    shop.lotteryTabSelectedIcon = engine::Sprites::Load(LotteryTabSelected);
    shop.lotteryRareQualitySprite = engine::Sprites::Load(PropFrameRare);
    shop.lotteryEpicQualitySprite = engine::Sprites::Load(PropFrameEpic);
    shop.lotteryLegendaryQualitySprite = engine::Sprites::Load(PropFrameLegendary);
    shop.lotteryExcellentQualitySprite = engine::Sprites::Load(PropFrameExcellent);
    shop.weaponWhiteQualitySprite = engine::Sprites::Load(WeaponFrameWhite);
    shop.weaponGreenQualitySprite = engine::Sprites::Load(WeaponFrameGreen);
    shop.weaponBlueQualitySprite = engine::Sprites::Load(WeaponFrameBlue);
    shop.weaponPurpleQualitySprite = engine::Sprites::Load(WeaponFramePurple);
    shop.weaponGoldQualitySprite = engine::Sprites::Load(WeaponFrameGold);
}

// The children are built before the page component, so the page's set-up finds them ready.
void MystericalShopPage(GameObject& root) {
    // The shade and the window come first because everything added later is drawn over them.
    UIWidgets::AddPanel(root, SHADE);
    AddRoundedImage(root, "Window", PANEL_COLOR, WINDOW_POSITION, WINDOW_SIZE, 40);
    AddLabel(root, "Title", "神秘商店", 64, GOLD, {0.0f, 760.0f}, {600.0f, 90.0f});
    engine::Button* close = UIWidgets::AddRoundButton(root, "close", "×", {430.0f, 760.0f}, 96.0f, CLOSE_RED, 60);

    Widgets shopFields;
    // The shop and lottery panels fill the same rectangle and neither is hidden here, so the page
    // component has to show one at a time.
    BuildShopPanel(root, shopFields);
    BuildLotteryPanel(root, shopFields);
    BuildOwnedStrip(root);
    BuildTip(root, shopFields);
    engine::Button* shopTab = AddTab(root, "shopTabButton", "商店", {-170.0f, 640.0f}, shopFields.shopTabIcon, ShopTabNormal);
    engine::Button* lotteryTab =
        AddTab(root, "lotteryTabButton", "抽奖", {170.0f, 640.0f}, shopFields.lotteryTabIcon, LotteryTabNormal);

    auto* shop = root.AddComponent<UIMystericalShop>();
    shop->close = close;
    shop->shopTabButton = shopTab;
    shop->lotteryTabButton = lotteryTab;
    shop->shopTabIcon = shopFields.shopTabIcon;
    shop->lotteryTabIcon = shopFields.lotteryTabIcon;
    shop->shopPanel = shopFields.shopPanel;
    shop->lotteryPanel = shopFields.lotteryPanel;
    shop->shopItemParent = shopFields.shopItemParent;
    // This is a template name and not an object, so the card must be registered under it before
    // the page makes its first one.
    shop->shopItemTemplate = ShopItem;
    shop->itemtip = shopFields.itemtip;
    shop->itemTipName = shopFields.itemTipName;
    shop->itemTipDescription = shopFields.itemTipDescription;
    shop->lotteryItems = shopFields.lotteryItems;
    shop->lotteryButton = shopFields.lotteryButton;
    // Rarer qualities are drawn less often.
    shop->lotteryQualityWeights = {{ItemQuality::稀有, 60.0f}, {ItemQuality::史诗, 25.0f}, {ItemQuality::传说, 10.0f},
                                   {ItemQuality::卓越, 5.0f}};
    // Needs the page component, so it cannot run with the builders above.
    SetSprites(*shop);
    shop->itemLibrary = engine::Assets::Load<ItemLibrarySO>(ItemLibrarySO::PropLibraryPath);
    // The tip lies above everything but the dialog, which the page adds at set-up.
    shop->itemtip->SetAsLastSibling();
}

}  // namespace

// Has to run before either template is instantiated. The RectTransform root requested here is what
// the builders' casts depend on.
void Register() {
    engine::Templates::RegisterWithRoot<RectTransform>(MystericalShop, MystericalShopPage);
    engine::Templates::RegisterWithRoot<RectTransform>(ShopItem, BuildShopItem);
}

// Pairs the page's component type with its template name. The item card is not listed, as it is a
// part of the page and not a page itself.
std::vector<PageTemplate> Pages() { return {PageTemplate::Of<UIMystericalShop>(MystericalShop)}; }

}  // namespace game::ShopPageTemplates
