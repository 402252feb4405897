/*
 * Builds the bag's slot, the bag itself and the refresh button from code, and registers each
 * builder under its template name. The bag does not build slots directly: it instantiates the slot
 * template by name, so that template must be registered before a bag is built. The button is a UI
 * element and needs a RectTransform root, while the other two live in world space.
 */
#include "game/match/BagTemplates.h"

#include "game/match/BagSlot.h"
#include "game/match/PlacedItemGroupConfig.h"
#include "game/match/PlayerItemGridParent.h"
#include "game/match/RefreshItemButton.h"

#include "engine/core/Assets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>

namespace game::BagTemplates {

namespace {

using engine::GameObject;

constexpr int SLOT_COUNT = 5;
constexpr float SLOT_SPACING = 2.0f;
constexpr float PLATE_SIZE = 1.8f;
// With slots 2.0 apart, boxes of 1.7 leave a gap of 0.3, so a point cannot hit two neighbouring
// slots.
constexpr float HIT_SIZE = 1.7f;
// The item stands a little below the plate's centre, so a figure's head stays on the plate.
constexpr float ANCHOR_HEIGHT = -0.25f;
// The rim draws at -5 and the fill at -4, both behind sprites of order 0 and above.
constexpr int PLATE_SORTING_ORDER = -5;
const engine::Color PLATE_COLOR = engine::Color::FromBytes(0x24, 0x36, 0x4E);
const engine::Color RIM_COLOR = engine::Color::FromBytes(0x6F, 0x9B, 0xD1);

void Slot(GameObject& root) {
    auto* rim = root.AddComponent<engine::SpriteRenderer>();
    rim->SetSprite(engine::Sprites::RoundedBox(64, 64, 16));
    // Sliced drawing keeps the rounded corners in shape while SetSize stretches the small picture.
    rim->SetDrawMode(engine::SpriteDrawMode::Sliced);
    rim->SetSize({PLATE_SIZE, PLATE_SIZE});
    rim->SetColor(RIM_COLOR);
    rim->SetSortingOrder(PLATE_SORTING_ORDER);

    GameObject* plate = GameObject::Create("Plate", &root);
    auto* fill = plate->AddComponent<engine::SpriteRenderer>();
    fill->SetSprite(engine::Sprites::RoundedBox(64, 64, 16));
    fill->SetDrawMode(engine::SpriteDrawMode::Sliced);
    // Taking 0.12 off the size leaves a rim 0.06 wide on each side of the fill.
    fill->SetSize({PLATE_SIZE - 0.12f, PLATE_SIZE - 0.12f});
    fill->SetColor(PLATE_COLOR);
    fill->SetSortingOrder(PLATE_SORTING_ORDER + 1);

    // The box is added before the BagSlot component, so it is already there when the slot collects
    // its colliders.
    root.AddComponent<engine::BoxCollider2D>()->SetSize({HIT_SIZE, HIT_SIZE});
    GameObject* anchor = GameObject::Create("ItemAnchor", &root);
    anchor->transform()->SetLocalPosition({0.0f, ANCHOR_HEIGHT, 0.0f});
    // The class needs its game:: prefix because the template name BagSlot in this namespace hides
    // it.
    root.AddComponent<game::BagSlot>()->itemAnchor = anchor->transform();
}

void Bag(GameObject& root) {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        // BagSlot here is the template's name, not the class.
        GameObject* slot = engine::Templates::Instantiate(BagSlot, root.transform());
        // A failed slot leaves a gap; the others keep their places because x depends only on i.
        if (slot == nullptr) continue;
        slot->SetName("BagSlot_" + std::to_string(i + 1));
        // Half of the last index is subtracted to centre the row: for five slots, i = 0 gives (0 -
        // 2) * 2 = -4, i = 2 gives 0 and i = 4 gives 4.
        const float x = (static_cast<float>(i) - (SLOT_COUNT - 1) / 2.0f) * SLOT_SPACING;
        slot->transform()->SetLocalPosition({x, 0.0f, 0.0f});
    }
    // Added after the loop, so the slots are already children of the bag by then.
    auto* bag = root.AddComponent<PlayerItemGridParent>();
    if (engine::Assets::Exists(PlacedItemGroupConfig::PlayerBagPath)) {
        bag->itemGroupConfig = engine::Assets::Load<PlacedItemGroupConfig>(PlacedItemGroupConfig::PlayerBagPath);
    } else {
        // The bag is still created, with its slots but without a group configuration.
        engine::Log::Error(std::string("缺少背包物品分组配置 ") + PlacedItemGroupConfig::PlayerBagPath + "。");
    }
}

// The refresh button: a wide rounded green button, its label "刷新" and the price, anchored to the
// bottom centre of its canvas.
constexpr float BUTTON_WIDTH = 420.0f;
constexpr float BUTTON_HEIGHT = 130.0f;
constexpr float BUTTON_Y = 100.0f;
constexpr int BUTTON_FONT_SIZE = 56;
const engine::Color BUTTON_COLOR = engine::Color::FromBytes(0x3C, 0x8D, 0x4F);
const engine::Color BUTTON_TEXT_COLOR = engine::Color::FromBytes(0xFF, 0xF6, 0xE0);

void RefreshButtonUI(GameObject& root) {
    // The cast holds only because Register gives this template a RectTransform root.
    auto* rect = static_cast<engine::RectTransform*>(root.transform());
    rect->SetAnchorMin({0.5f, 0.0f});
    rect->SetAnchorMax({0.5f, 0.0f});
    // With anchors and pivot at the bottom centre, the position sets the lower edge: the button
    // spans y = 100 to 230 above the bottom of its parent.
    rect->SetPivot({0.5f, 0.0f});
    rect->SetSizeDelta({BUTTON_WIDTH, BUTTON_HEIGHT});
    rect->SetAnchoredPosition({0.0f, BUTTON_Y});

    GameObject* buttonObject = GameObject::CreateWith<engine::RectTransform>("RefreshButton", &root);
    auto* buttonRect = static_cast<engine::RectTransform*>(buttonObject->transform());
    // Anchors at opposite corners with zero offsets make the button fill the root, so only the
    // root's size needs changing.
    buttonRect->SetAnchorMin({0.0f, 0.0f});
    buttonRect->SetAnchorMax({1.0f, 1.0f});
    buttonRect->SetOffsetMin({0.0f, 0.0f});
    buttonRect->SetOffsetMax({0.0f, 0.0f});
    auto* image = buttonObject->AddComponent<engine::Image>();
    image->SetSprite(engine::Sprites::RoundedBox(static_cast<int>(BUTTON_WIDTH), static_cast<int>(BUTTON_HEIGHT), 40));
    image->SetType(engine::Image::Type::Sliced);
    image->SetColor(BUTTON_COLOR);
    buttonObject->AddComponent<engine::Button>()->SetTargetGraphic(image);

    GameObject* labelObject = GameObject::CreateWith<engine::RectTransform>("CoinText", buttonObject);
    auto* labelRect = static_cast<engine::RectTransform*>(labelObject->transform());
    labelRect->SetAnchorMin({0.0f, 0.0f});
    labelRect->SetAnchorMax({1.0f, 1.0f});
    labelRect->SetOffsetMin({0.0f, 0.0f});
    labelRect->SetOffsetMax({0.0f, 0.0f});
    auto* label = labelObject->AddComponent<engine::Text>();
    label->SetFontSize(BUTTON_FONT_SIZE);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetColor(BUTTON_TEXT_COLOR);
    // The label covers the whole button, so it is left out of ray casts and presses land on the
    // image.
    label->SetRaycastTarget(false);
    label->SetText("刷新 {coin}");

    buttonObject->AddComponent<RefreshItemButton>()->coinText = label;
}

}  // namespace

void Register() {
    engine::Templates::Register(BagSlot, Slot);
    engine::Templates::Register(PlayerBag, Bag);
    engine::Templates::RegisterWithRoot<engine::RectTransform>(RefreshButton, RefreshButtonUI);
}

}  // namespace game::BagTemplates
