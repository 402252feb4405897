/*
 * Builds the farmer and the furnace as object trees. Each builder adds its producer component,
 * copies the config onto it if one loads, then adds the press area, the body and the level badge.
 * Both loads may fail without stopping the build: with no config the component's own values stand,
 * and with no skeleton data a plain box becomes the body. Register ties the builders to their
 * template paths.
 */
#include "game/match/ProducerTemplates.h"

#include "game/match/AlchemyFurnace.h"
#include "game/match/Farmer.h"
#include "game/match/ProducerConfig.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/RenderMode.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

namespace game::ProducerTemplates {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Laid out like the soldiers: origin at the cell's centre, feet near its bottom edge, the press
// area over the whole cell.
constexpr Vector3 BODY_POSITION{0.0f, -0.42f, 0.0f};
constexpr float BODY_SCALE = 0.88f;
// Slightly under one unit, so the press areas of neighbouring cells keep a gap of 0.1 between
// them.
constexpr Vector2 HIT_BOX_SIZE{0.9f, 0.9f};
constexpr int BODY_ORDER = 10;
// Just above the farmer's hat.
constexpr Vector3 COIN_POSITION{0.0f, 0.5f, 0.0f};

// The furnace's hearth: a warm glow under the pot, drawn below the body.
constexpr int HEARTH_PIXELS = 64;
constexpr int HEARTH_RADIUS = 12;
constexpr Vector2 HEARTH_SIZE{0.8f, 0.24f};
constexpr Color HEARTH_COLOR = Color::FromBytes(0xF3, 0x9C, 0x12, 0x80);
constexpr int HEARTH_ORDER = 9;

// The level badge, as the soldiers wear it: a world canvas of 36 px at 100 px per unit in the
// cell's lower right corner.
constexpr float BADGE_PIXELS = 36.0f;
// 36 px at 0.01 makes a badge 0.36 units wide. Centred on x = 0.3 it reaches from 0.12 to 0.48,
// just inside the cell's edge at 0.5, so a larger badge needs a new position too.
constexpr float BADGE_SCALE = 0.01f;
constexpr Vector3 BADGE_POSITION{0.3f, -0.3f, 0.0f};
constexpr int BADGE_FONT_SIZE = 28;
constexpr Color BADGE_COLOR = Color::FromBytes(0x1B, 0x26, 0x31, 0xE6);
constexpr Color BADGE_TEXT_COLOR = Color::FromBytes(0xFF, 0xE0, 0x82);

// Stands in for the body when its skeleton data is missing.
constexpr int FALLBACK_BODY_PIXELS = 70;
constexpr Color FALLBACK_BODY_COLOR = Color::FromBytes(0x9A, 0x7D, 0x0A);

// Makes a UI object fill its parent: with the anchors at opposite corners, a zero size delta means
// exactly the parent's size. The cast is unchecked, so the object must have been created with a
// RectTransform.
engine::RectTransform* AddFillRect(GameObject& object) {
    auto* rect = static_cast<engine::RectTransform*>(object.transform());
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    return rect;
}

void AddLevelBadge(GameObject& root) {
    GameObject* canvasObject = GameObject::CreateWith<engine::RectTransform>("LevelBadge", &root);
    auto* canvasRect = static_cast<engine::RectTransform*>(canvasObject->transform());
    canvasRect->SetSizeDelta({BADGE_PIXELS, BADGE_PIXELS});
    // The canvas is laid out in pixels; this scale brings it and its children down to world units.
    canvasRect->SetLocalScale({BADGE_SCALE, BADGE_SCALE, 1.0f});
    canvasRect->SetLocalPosition(BADGE_POSITION);
    canvasObject->AddComponent<engine::Canvas>()->SetRenderMode(engine::RenderMode::WorldSpace);

    GameObject* badge = GameObject::CreateWith<engine::RectTransform>("Badge", canvasObject);
    AddFillRect(*badge);
    auto* image = badge->AddComponent<engine::Image>();
    image->SetSprite(engine::Sprites::Circle(static_cast<int>(BADGE_PIXELS)));
    image->SetColor(BADGE_COLOR);
    // Neither the badge nor its label takes presses, which leaves them to the producer's box
    // collider.
    image->SetRaycastTarget(false);

    GameObject* label = GameObject::CreateWith<engine::RectTransform>("LevelText", badge);
    AddFillRect(*label);
    auto* text = label->AddComponent<engine::Text>();
    text->SetFontSize(BADGE_FONT_SIZE);
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    // Text wider or taller than the 36 px badge spills over its edge instead of being wrapped or
    // cut.
    text->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
    text->SetVerticalOverflow(engine::Text::VerticalWrapMode::Overflow);
    text->SetColor(BADGE_TEXT_COLOR);
    text->SetRaycastTarget(false);
    // What the badge shows until its text is changed.
    text->SetText("1");
}

// A missing config leaves the producer on its built-in defaults.
std::shared_ptr<const ProducerConfig> LoadConfig(const char* configPath) {
    auto config = engine::Assets::Load<ProducerConfig>(configPath);
    if (!config) engine::Log::Error(std::string("生产者配置 ") + configPath + " 缺失，使用默认数值。");
    return config;
}

void ApplyIdentity(CommonCharacter& unit, const ProducerConfig& config) {
    unit.Id = config.Id;
    unit.ItemName = config.ItemName;
    // Copied by pointer and length, so the member's string type need not be the config's.
    unit.ItemBaseDescription.assign(config.ItemBaseDescription.data(), config.ItemBaseDescription.size());
    unit.ItemSelectDescription.assign(config.ItemSelectDescription.data(), config.ItemSelectDescription.size());
    unit.maxLevel = config.maxLevel;
}

// Adds a child named "Body" whichever way the load goes. A null config and an empty skeleton path
// are both treated as missing data, without trying a load.
void AddBody(GameObject& root, CommonCharacter& unit, const ProducerConfig* config) {
    std::shared_ptr<const engine::SkeletonData> data;
    if (config != nullptr && !config->skeleton.empty()) data = engine::Assets::Load<engine::SkeletonData>(config->skeleton);
    if (!data) {
        // The box keeps the default local position, the cell's centre, because BODY_POSITION is
        // meant for a skeleton standing on its feet. unit.spineAnimation is left untouched, as
        // there is no skeleton to point it at.
        GameObject* stand = GameObject::Create("Body", &root);
        auto* sprite = stand->AddComponent<engine::SpriteRenderer>();
        sprite->SetSprite(engine::Sprites::RoundedBox(FALLBACK_BODY_PIXELS, FALLBACK_BODY_PIXELS, 12));
        sprite->SetColor(FALLBACK_BODY_COLOR);
        sprite->SetSortingOrder(BODY_ORDER);
        return;
    }
    GameObject* body = GameObject::Create("Body", &root);
    body->transform()->SetLocalPosition(BODY_POSITION);
    body->transform()->SetLocalScale({BODY_SCALE, BODY_SCALE, 1.0f});
    auto* skeleton = body->AddComponent<engine::SkeletonAnimation>();
    skeleton->SetSkeletonDataAsset(std::move(data));
    skeleton->SetSortingOrder(BODY_ORDER);
    unit.spineAnimation = skeleton;
}

void BuildNongFu(GameObject& root) {
    // The producer is added first because the identity, the body and the coin point are all
    // written into it.
    auto* farmer = root.AddComponent<Farmer>();
    const auto config = LoadConfig(NongFuConfig);
    if (config) {
        ApplyIdentity(*farmer, *config);
        // The farmer takes the whole list of intervals, where the furnace takes a single base
        // value.
        farmer->productionIntervals = config->productionIntervals;
        farmer->goldPerProduction = config->goldPerProduction;
    }
    root.AddComponent<engine::BoxCollider2D>()->SetSize(HIT_BOX_SIZE);
    AddBody(root, *farmer, config.get());
    // As a child of the root, the coin point moves along with the farmer.
    GameObject* coinPoint = GameObject::Create("CoinPos", &root);
    coinPoint->transform()->SetLocalPosition(COIN_POSITION);
    farmer->coinpos = coinPoint->transform();
    AddLevelBadge(root);
}

void BuildLianDanLu(GameObject& root) {
    auto* furnace = root.AddComponent<AlchemyFurnace>();
    const auto config = LoadConfig(LianDanLuConfig);
    if (config) {
        ApplyIdentity(*furnace, *config);
        furnace->baseProductionInterval = config->baseProductionInterval;
        furnace->goldPerProduction = config->goldPerProduction;
    }
    // The furnace's own sprite: it stays on beside the body.
    auto* hearth = root.AddComponent<engine::SpriteRenderer>();
    hearth->SetSprite(engine::Sprites::RoundedBox(HEARTH_PIXELS, HEARTH_PIXELS, HEARTH_RADIUS));
    // Sliced mode gives the sprite a size of its own, so the square 64 px box can be drawn 0.8 by
    // 0.24. Scaling the root instead would also squash the body, the badge and the press area.
    hearth->SetDrawMode(engine::SpriteDrawMode::Sliced);
    hearth->SetSize(HEARTH_SIZE);
    hearth->SetColor(HEARTH_COLOR);
    hearth->SetSortingOrder(HEARTH_ORDER);
    root.AddComponent<engine::BoxCollider2D>()->SetSize(HIT_BOX_SIZE);
    AddBody(root, *furnace, config.get());
    AddLevelBadge(root);
}

}  // namespace

void Register() {
    // Each builder names its own config path, so another producer needs a builder, a config and a
    // line here.
    engine::Templates::Register(NongFu, BuildNongFu);
    engine::Templates::Register(LianDanLu, BuildLianDanLu);
}

}  // namespace game::ProducerTemplates
