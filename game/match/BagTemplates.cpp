#include "game/match/BagTemplates.h"

#include "game/match/BagSlot.h"
#include "game/match/PlayerItemGridParent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#include <string>

namespace game::BagTemplates {

namespace {

using engine::GameObject;

constexpr int SLOT_COUNT = 5;
constexpr float SLOT_SPACING = 2.0f;
constexpr float PLATE_SIZE = 1.8f;
constexpr float HIT_SIZE = 1.7f;
// The item stands a little below the plate's centre, so a figure's head stays on the plate.
constexpr float ANCHOR_HEIGHT = -0.25f;
constexpr int PLATE_SORTING_ORDER = -5;
const engine::Color PLATE_COLOR = engine::Color::FromBytes(0x24, 0x36, 0x4E);
const engine::Color RIM_COLOR = engine::Color::FromBytes(0x6F, 0x9B, 0xD1);

void Slot(GameObject& root) {
    auto* rim = root.AddComponent<engine::SpriteRenderer>();
    rim->SetSprite(engine::Sprites::RoundedBox(64, 64, 16));
    rim->SetDrawMode(engine::SpriteDrawMode::Sliced);
    rim->SetSize({PLATE_SIZE, PLATE_SIZE});
    rim->SetColor(RIM_COLOR);
    rim->SetSortingOrder(PLATE_SORTING_ORDER);

    GameObject* plate = GameObject::Create("Plate", &root);
    auto* fill = plate->AddComponent<engine::SpriteRenderer>();
    fill->SetSprite(engine::Sprites::RoundedBox(64, 64, 16));
    fill->SetDrawMode(engine::SpriteDrawMode::Sliced);
    fill->SetSize({PLATE_SIZE - 0.12f, PLATE_SIZE - 0.12f});
    fill->SetColor(PLATE_COLOR);
    fill->SetSortingOrder(PLATE_SORTING_ORDER + 1);

    root.AddComponent<engine::BoxCollider2D>()->SetSize({HIT_SIZE, HIT_SIZE});
    GameObject* anchor = GameObject::Create("ItemAnchor", &root);
    anchor->transform()->SetLocalPosition({0.0f, ANCHOR_HEIGHT, 0.0f});
    root.AddComponent<game::BagSlot>()->itemAnchor = anchor->transform();
}

void Bag(GameObject& root) {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        GameObject* slot = engine::Templates::Instantiate(BagSlot, root.transform());
        if (slot == nullptr) continue;
        slot->SetName("BagSlot_" + std::to_string(i + 1));
        const float x = (static_cast<float>(i) - (SLOT_COUNT - 1) / 2.0f) * SLOT_SPACING;
        slot->transform()->SetLocalPosition({x, 0.0f, 0.0f});
    }
    root.AddComponent<PlayerItemGridParent>();
}

}  // namespace

void Register() {
    engine::Templates::Register(BagSlot, Slot);
    engine::Templates::Register(PlayerBag, Bag);
}

}  // namespace game::BagTemplates
