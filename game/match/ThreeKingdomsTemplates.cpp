/*
 * Registers a builder for each name piece and hero, keyed by template path. Register walks two
 * tables for the pieces and lists the heroes by class. Each builder receives an empty root object
 * and adds the unit component, its values, the level label and the figure. Piece values are set in
 * code, while hero values are copied from a config asset, with defaults and a plain box standing
 * in when data is missing. Piece figures are made during registration and held by the builders, so
 * Register must run before a path is used.
 */
#include "game/match/ThreeKingdomsTemplates.h"

#include "game/match/HeChengRecipeConfig.h"
#include "game/match/ThreeKingdomsHeroConfig.h"
#include "game/match/ThreeKingdomsHeroes.h"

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

namespace game::ThreeKingdomsTemplates {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Ties a surname to the pinyin that ends its template path and its Id. The pointer refers to a
// string literal, so copies of the struct can outlive the loop that made them.
struct SurnamePiece {
    FirstName name;
    const char* pinyin;
};
// The given-name counterpart. Both tables share the folder "NamePieces/", so a pinyin must be
// unique across the two of them, or two pieces would claim one path.
struct GivenNamePiece {
    SecondName name;
    const char* pinyin;
};

// A surname without a row here gets no template, and NamePiecePath returns an empty string for it.
constexpr SurnamePiece SURNAMES[] = {{FirstName::刘, "Liu"}, {FirstName::关, "Guan"},  {FirstName::张, "Zhang"},
                                     {FirstName::赵, "Zhao"}, {FirstName::马, "Ma"}, {FirstName::黄, "Huang"}};
constexpr GivenNamePiece GIVEN_NAMES[] = {
    {SecondName::备, "Bei"},  {SecondName::羽, "Yu"},    {SecondName::飞, "Fei"}, {SecondName::云, "Yun"},
    {SecondName::兴, "Xing"}, {SecondName::平, "Ping"},  {SecondName::忠, "Zhong"}, {SecondName::盖, "Gai"},
    {SecondName::祖, "Zu"},   {SecondName::翼, "Yi"},    {SecondName::苞, "Bao"}, {SecondName::超, "Chao"}};

// A piece is a tile a little smaller than its cell, the character filling most of it, drawn as
// a figure so that a hero standing on the pieces covers it.
constexpr Vector2 TILE_SIZE{0.8f, 0.8f};
// The rim lies behind the tile and shows as a border: (0.88 - 0.8) / 2 = 0.04 units on each side.
constexpr Vector2 RIM_SIZE{0.88f, 0.88f};
constexpr float TILE_CORNER = 0.14f;
constexpr float CHARACTER_SIZE = 0.58f;
// Slightly larger than the rim, so a press on the very edge of the border still hits the piece.
constexpr Vector2 HIT_BOX_SIZE{0.9f, 0.9f};
constexpr int TILE_ORDER = 10;
// Surnames are red tiles with gold characters, given names blue tiles with white ones.
constexpr Color SURNAME_TILE = Color::FromBytes(0xA9, 0x32, 0x26);
constexpr Color SURNAME_RIM = Color::FromBytes(0xF4, 0xD0, 0x3F);
constexpr Color SURNAME_TEXT = Color::FromBytes(0xFF, 0xE0, 0x82);
constexpr Color GIVEN_NAME_TILE = Color::FromBytes(0x1F, 0x4E, 0x79);
constexpr Color GIVEN_NAME_RIM = Color::FromBytes(0xAE, 0xD6, 0xF1);
constexpr Color GIVEN_NAME_TEXT = Color::FromBytes(0xFF, 0xFF, 0xFF);
// A canvas of 36 px therefore measures 36 * 0.01 = 0.36 units in the world.
constexpr float CANVAS_SCALE = 0.01f;   // world canvases: 100 px per unit

// The level badge, as the soldiers wear it: 36 px in the cell's lower right corner.
constexpr float BADGE_PIXELS = 36.0f;
// Centre of the label's canvas. With 0.36 units of width it spans x from 0.11 to 0.47, around the
// corner of a tile whose edge is at 0.4.
constexpr Vector3 PIECE_LEVEL_POSITION{0.29f, -0.29f, 0.0f};
constexpr int PIECE_LEVEL_FONT_SIZE = 20;
constexpr int BADGE_FONT_SIZE = 28;
// The last byte is the opacity: 0xE6 is 230 of 255, about 90 %, so a little of what lies behind
// shows through.
constexpr Color BADGE_COLOR = Color::FromBytes(0x1B, 0x26, 0x31, 0xE6);
constexpr Color BADGE_TEXT_COLOR = Color::FromBytes(0xFF, 0xE0, 0x82);

// A hero stands over its pieces, its feet near the cells' lower edge, drawn above the tiles.
constexpr Vector3 HERO_BODY_POSITION{0.0f, -0.4f, 0.0f};
constexpr float HERO_BODY_SCALE = 1.0f;
constexpr int HERO_ORDER = 20;
// Further out than a piece's label: the badge spans x from 0.20 to 0.56, which keeps it off the
// middle of the figure.
constexpr Vector3 HERO_BADGE_POSITION{0.38f, -0.32f, 0.0f};
// A figure for a hero whose skeleton data is missing, so the hero still shows.
constexpr int FALLBACK_BODY_PIXELS = 70;
constexpr Color FALLBACK_BODY_COLOR = Color::FromBytes(0x80, 0x80, 0x80);

// Makes a square world-space canvas under the parent. Size and font sizes inside it are in pixels,
// whereas the position is in the parent's units, because the scale applies to the canvas's content
// and not to its own position.
engine::RectTransform* AddWorldCanvas(GameObject& parent, const std::string& name, float pixels,
                                      const Vector3& position) {
    // The object is created with a RectTransform as its transform; the static_cast below relies on
    // that.
    GameObject* canvasObject = GameObject::CreateWith<engine::RectTransform>(name, &parent);
    auto* rect = static_cast<engine::RectTransform*>(canvasObject->transform());
    rect->SetSizeDelta({pixels, pixels});
    rect->SetLocalScale({CANVAS_SCALE, CANVAS_SCALE, 1.0f});
    rect->SetLocalPosition(position);
    canvasObject->AddComponent<engine::Canvas>()->SetRenderMode(engine::RenderMode::WorldSpace);
    return rect;
}

// A child filling its parent rect.
GameObject* AddFill(GameObject& parent, const std::string& name) {
    GameObject* child = GameObject::CreateWith<engine::RectTransform>(name, &parent);
    auto* rect = static_cast<engine::RectTransform*>(child->transform());
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    // With the anchors at the parent's corners, this is the difference to the parent's size, so
    // zero means exactly as large: 36 px inside a 36 px canvas.
    rect->SetSizeDelta({0.0f, 0.0f});
    return child;
}

// Adds centred text over the whole parent. The Text is returned so that callers can rename its
// object, which starts out as "Text".
engine::Text* AddLabel(GameObject& parent, const std::string& text, int fontSize, const Color& color) {
    auto* label = AddFill(parent, "Text")->AddComponent<engine::Text>();
    label->SetFontSize(fontSize);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    // Overflow in both directions keeps a level visible when its glyphs need more room than the
    // small rect offers, instead of wrapping or cutting it.
    label->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
    label->SetVerticalOverflow(engine::Text::VerticalWrapMode::Overflow);
    label->SetColor(color);
    // Labels take no presses, so these reach whatever lies behind.
    label->SetRaycastTarget(false);
    label->SetText(text);
    return label;
}

// A piece's level: a plain label in the tile's corner, so that nothing of it stays when a group
// hides the labels.
void AddLevelLabel(GameObject& root, const Color& color) {
    engine::RectTransform* canvas = AddWorldCanvas(root, "LevelBadge", BADGE_PIXELS, PIECE_LEVEL_POSITION);
    AddLabel(*canvas->gameObject(), "1", PIECE_LEVEL_FONT_SIZE, color)->gameObject()->SetName("LevelText");
}

// The unit takes the badge's label as its level label.
void AddLevelBadge(GameObject& root, const Vector3& position) {
    engine::RectTransform* canvas = AddWorldCanvas(root, "LevelBadge", BADGE_PIXELS, position);
    GameObject* badge = AddFill(*canvas->gameObject(), "Badge");
    auto* image = badge->AddComponent<engine::Image>();
    // The circle is made at the canvas's pixel size, so the sprite fills the 36 px rect without
    // being stretched.
    image->SetSprite(engine::Sprites::Circle(static_cast<int>(BADGE_PIXELS)));
    image->SetColor(BADGE_COLOR);
    image->SetRaycastTarget(false);
    // The label is a child of the circle, so it is drawn over it and is hidden along with it.
    AddLabel(*badge, "1", BADGE_FONT_SIZE, BADGE_TEXT_COLOR)->gameObject()->SetName("LevelText");
}

// Builds the figure in code instead of loading it: a rim, a tile bearing the character, and one
// animation. The data is returned as const because several figures may hold it at once.
std::shared_ptr<const engine::SkeletonData> MakeTile(const std::string& text, bool isSurname) {
    auto data = std::make_shared<engine::SkeletonData>();
    engine::SkeletonPart rim;
    rim.name = "rim";
    rim.shape = engine::PartShape::RoundedRect;
    rim.size = RIM_SIZE;
    // The rim's corner is rounder than the tile's, 0.16 against 0.14, so that the border follows
    // the curve of the smaller shape.
    rim.cornerRadius = TILE_CORNER + 0.02f;
    rim.color = isSurname ? SURNAME_RIM : GIVEN_NAME_RIM;
    data->AddPart(rim);
    engine::SkeletonPart tile;
    tile.name = "tile";
    tile.shape = engine::PartShape::RoundedRect;
    tile.size = TILE_SIZE;
    tile.cornerRadius = TILE_CORNER;
    tile.color = isSurname ? SURNAME_TILE : GIVEN_NAME_TILE;
    tile.label = text;
    tile.labelColor = isSurname ? SURNAME_TEXT : GIVEN_NAME_TEXT;
    tile.labelSize = CHARACTER_SIZE;
    // Lifts the tile over the rim, which keeps the default order; the larger rim would otherwise
    // be able to cover it.
    tile.order = 1;
    data->AddPart(tile);
    // A clip with no movement. It exists because BuildPiece starts the animation "idle" by name.
    engine::SkeletonClip idle;
    idle.name = "idle";
    data->AddAnimation(idle);
    // Comes after the last part and clip, once the data is complete.
    data->Finish();
    return data;
}

// `tileData`: the piece's figure, made once with its template and shared by its copies.
void BuildPiece(GameObject& root, const std::string& text, const std::string& pinyin, bool isSurname, FirstName first,
                SecondName second, const std::shared_ptr<const engine::SkeletonData>& tileData) {
    // One of the two names is None: Register passes a surname with SecondName::None, or
    // FirstName::None with a given name.
    auto* piece = root.AddComponent<HeChengCharacter>();
    piece->firstName = first;
    piece->secondName = second;
    piece->Id = "NamePiece_" + pinyin;
    piece->ItemName = text;
    piece->ItemBaseDescription = isSurname ? "姓氏：与右边相连的名字拼出三国英雄的名字，召唤英雄。"
                                           : "名字：放在姓氏右边，拼出三国英雄的名字。";
    // Pieces never fight and never merge.
    piece->attackDamage = {0.0f};
    piece->attackRadius = {0.0f};
    // One level only, which also fits the single-entry damage and radius arrays above.
    piece->maxLevel = 1;
    piece->recipeConfig = engine::Assets::Load<HeChengRecipeConfig>(HeChengRecipeConfig::ResourcePath);
    // The piece is still built without recipes; the error is the only sign at this point.
    if (!piece->recipeConfig) engine::Log::Error(std::string("缺少合成配方 ") + HeChengRecipeConfig::ResourcePath + "。");

    root.AddComponent<engine::BoxCollider2D>()->SetSize(HIT_BOX_SIZE);
    AddLevelLabel(root, isSurname ? SURNAME_TEXT : GIVEN_NAME_TEXT);
    // The figure sits on its own child, apart from the root with the hit box and the unit
    // component.
    GameObject* tile = GameObject::Create("Tile", &root);
    auto* figure = tile->AddComponent<engine::SkeletonAnimation>();
    figure->SetSkeletonDataAsset(tileData);
    figure->SetAnimationName("idle");
    figure->SetSortingOrder(TILE_ORDER);
}

// Gives the hero its figure, or a grey box when there is no config, no skeleton path or no
// loadable data. The box goes on the root itself and hero.spineAnimation is left as it was, so
// code using that field must allow for a hero without a skeleton.
void AddHeroBody(GameObject& root, CharacterBase& hero, const ThreeKingdomsHeroConfig* config) {
    std::shared_ptr<const engine::SkeletonData> data;
    if (config != nullptr && !config->skeleton.empty()) data = engine::Assets::Load<engine::SkeletonData>(config->skeleton);
    if (!data) {
        auto* sprite = root.AddComponent<engine::SpriteRenderer>();
        sprite->SetSprite(engine::Sprites::RoundedBox(FALLBACK_BODY_PIXELS, FALLBACK_BODY_PIXELS, 12));
        sprite->SetColor(FALLBACK_BODY_COLOR);
        sprite->SetSortingOrder(HERO_ORDER);
        return;
    }
    GameObject* body = GameObject::Create("Body", &root);
    // Offset and scale are set on the child, so they move the figure without shifting the badge,
    // which hangs from the root.
    body->transform()->SetLocalPosition(HERO_BODY_POSITION);
    body->transform()->SetLocalScale({HERO_BODY_SCALE, HERO_BODY_SCALE, 1.0f});
    auto* skeleton = body->AddComponent<engine::SkeletonAnimation>();
    skeleton->SetSkeletonDataAsset(std::move(data));
    // The name comes from the hero component, so the skeleton data must contain a clip of that
    // name.
    skeleton->SetAnimationName(hero.spineIdleAnimationName);
    skeleton->SetSortingOrder(HERO_ORDER);
    hero.spineAnimation = skeleton;
}

// Adds the hero component first, then overwrites its defaults from the config. Without a config
// only the Id is set, to the class name, and the other fields keep what the component's
// constructor gave them.
template <class THero>
void BuildHero(GameObject& root, const std::string& className, const std::string& configPath) {
    auto* hero = root.AddComponent<THero>();
    const auto config = engine::Assets::Load<ThreeKingdomsHeroConfig>(configPath);
    if (config) {
        hero->Id = config->Id;
        hero->ItemName = config->ItemName;
        hero->ItemBaseDescription.assign(config->ItemBaseDescription.data(), config->ItemBaseDescription.size());
        hero->maxLevel = config->maxLevel;
        hero->attackDamage.assign(config->attackDamage.begin(), config->attackDamage.end());
        hero->attackSpeed.assign(config->attackSpeed.begin(), config->attackSpeed.end());
        hero->attackRadius.assign(config->attackRadius.begin(), config->attackRadius.end());
        hero->skillName = config->skillName;
        hero->skillDescription = config->skillDescription;
    } else {
        engine::Log::Error("三国英雄配置 " + configPath + " 缺失，使用默认数值。");
        hero->Id = className;
    }
    AddLevelBadge(root, HERO_BADGE_POSITION);
    // The raw pointer is null when the config failed to load, which leads AddHeroBody to the box.
    // The shared pointer above keeps the config alive during the call.
    AddHeroBody(root, *hero, config.get());
}

// The type argument chooses the component and the string chooses both paths, so the two must name
// the same hero. For "LiuBei" the config path is "Config/ThreeKingdoms/LiuBei". Both strings are
// captured by value, so the builder does not depend on the caller's pointer.
template <class THero>
void RegisterHero(const char* className) {
    engine::Templates::Register(HeroPath(className),
                                [name = std::string(className), configPath = HeroConfigFolder + std::string(className)](
                                    GameObject& root) { BuildHero<THero>(root, name, configPath); });
}

}  // namespace

// The enum type picks the overload and with it the table to search. FirstName::刘 gives
// "NamePieces/Liu".
std::string NamePiecePath(FirstName name) {
    for (const SurnamePiece& piece : SURNAMES) {
        if (piece.name == name) return std::string(NamePieceFolder) + piece.pinyin;
    }
    return {};
}

std::string NamePiecePath(SecondName name) {
    for (const GivenNamePiece& piece : GIVEN_NAMES) {
        if (piece.name == name) return std::string(NamePieceFolder) + piece.pinyin;
    }
    return {};
}

std::string HeroPath(const std::string& className) { return HeroFolder + className; }

void Register() {
    for (const SurnamePiece& piece : SURNAMES) {
        // The tile is made in the capture, once per registration, and the row is copied, so the
        // builder holds all it needs after the loop has ended.
        engine::Templates::Register(NamePiecePath(piece.name), [piece, tile = MakeTile(NameText(piece.name), true)](GameObject& root) {
            BuildPiece(root, NameText(piece.name), piece.pinyin, true, piece.name, SecondName::None, tile);
        });
    }
    // Same pattern with the roles swapped: the false flag selects the blue colours and the
    // given-name description.
    for (const GivenNamePiece& piece : GIVEN_NAMES) {
        engine::Templates::Register(NamePiecePath(piece.name), [piece, tile = MakeTile(NameText(piece.name), false)](GameObject& root) {
            BuildPiece(root, NameText(piece.name), piece.pinyin, false, FirstName::None, piece.name, tile);
        });
    }
    // A new hero needs a class, a line here and a config asset named after the class.
    RegisterHero<LiuBei>("LiuBei");
    RegisterHero<GuanYu>("GuanYu");
    RegisterHero<GuanXing>("GuanXing");
    RegisterHero<GuanPing>("GuanPing");
    RegisterHero<ZhangFei>("ZhangFei");
    RegisterHero<ZhangYi>("ZhangYi");
    RegisterHero<ZhangBao>("ZhangBao");
    RegisterHero<ZhaoYun>("ZhaoYun");
    RegisterHero<MaChao>("MaChao");
    RegisterHero<HuangZhong>("HuangZhong");
    RegisterHero<HuangGai>("HuangGai");
    RegisterHero<HuangZu>("HuangZu");
}

}  // namespace game::ThreeKingdomsTemplates
