/*
 * Assembles the objects behind three kinds of template: heroes, their shared orb projectile and
 * the fragment pickup. Each builder receives an empty-handed root and hangs child objects and
 * components on it, handing the ones needed later to the hero or pickup component. A hero's config
 * has to be applied before its body is made, because the body takes its idle animation name from
 * the hero. Missing assets are logged and replaced by defaults or a plain box, so a hero can still
 * be built without them.
 */
#include "game/heroes/HeroTemplates.h"

#include "game/heroes/UnitTemplateParts.h"
#include "game/heroes/WeaponFragmentPickup.h"
#include "game/heroes/YingLing.h"
#include "game/heroes/YingLingWeaponProjectile.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#include <memory>

namespace game::HeroTemplates {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// The figure stands with its feet near the cell's bottom edge, like the soldiers'.
constexpr Vector3 BODY_POSITION{0.0f, -0.42f, 0.0f};
constexpr float BODY_SCALE = 0.88f;
// Projectiles leave from the hero's chest on its weapon side; the weapon is held beside it.
constexpr Vector3 FIRE_POINT_POSITION{0.25f, 0.05f, 0.0f};
constexpr Vector3 WEAPON_MOUNT_POSITION{0.2f, -0.05f, 0.0f};
// A hero whose skeleton data is missing still shows as a gold box.
constexpr int FALLBACK_BODY_PIXELS = 74;
constexpr Color FALLBACK_BODY_COLOR = Color::FromBytes(0xC9, 0xA2, 0x27);

// The projectile: a warm glowing orb drawn above the units.
constexpr int PROJECTILE_ORDER = 14;
// The glow is about twice the size of the core, so it shows as a halo around it.
constexpr int ORB_GLOW_PIXELS = 34;
constexpr int ORB_CORE_PIXELS = 16;
// The last byte is the alpha: 0x73 is 115 of 255, about 45 percent, which lets the units show
// through the halo.
constexpr Color ORB_GLOW_COLOR = Color::FromBytes(0xFF, 0xC8, 0x57, 0x73);
constexpr Color ORB_CORE_COLOR = Color::FromBytes(0xFF, 0xF6, 0xD5);

// The pickup: the item's icon over its quality frame, above every unit on the board, with a press
// area the size of the frame. Frames and icons are 128 px pictures.
constexpr int PICKUP_FRAME_ORDER = 30;
// One above the frame, so the icon is drawn on top of it.
constexpr int PICKUP_ICON_ORDER = 31;
// A 128 px frame at 0.55 covers about 70 px, which corresponds to the 0.7 hit box at 100 px per
// unit. Change the two together.
constexpr float PICKUP_FRAME_SCALE = 0.55f;
// 128 px at 0.42 is about 54 px, which leaves some 8 px of the frame visible on each side of the
// icon.
constexpr float PICKUP_ICON_SCALE = 0.42f;
constexpr engine::Vector2 PICKUP_HIT_BOX_SIZE{0.7f, 0.7f};
constexpr const char* FRAME_FOLDER = "Art/Weapons/Frames/";

// Gives the hero its visible figure. With skeleton data this is a child object that the hero keeps
// a reference to; without it a box sprite goes on the root itself and
// hero.characterSkeletonAnimation is not set, so users of that field must allow for an empty one.
void AddBody(GameObject& root, YingLing& hero, const std::string& bodyPath) {
    std::shared_ptr<const engine::SkeletonData> data = engine::Assets::Load<engine::SkeletonData>(bodyPath);
    if (!data) {
        engine::Log::Warning("英灵骨骼 " + bodyPath + " 缺失，以方块显示。");
        auto* sprite = root.AddComponent<engine::SpriteRenderer>();
        sprite->SetSprite(engine::Sprites::RoundedBox(FALLBACK_BODY_PIXELS, FALLBACK_BODY_PIXELS, 14));
        sprite->SetColor(FALLBACK_BODY_COLOR);
        sprite->SetSortingOrder(UnitTemplateParts::BodySortingOrder);
        return;
    }
    // The body is its own child so that its offset and scale leave the root's hit box, badge and
    // attachment points untouched.
    GameObject* body = GameObject::Create("Body", &root);
    body->transform()->SetLocalPosition(BODY_POSITION);
    body->transform()->SetLocalScale({BODY_SCALE, BODY_SCALE, 1.0f});
    auto* skeleton = body->AddComponent<engine::SkeletonAnimation>();
    skeleton->SetSkeletonDataAsset(std::move(data));
    // The name is read from the hero here, once; a config applied after this call would not change
    // the animation set on the skeleton.
    skeleton->SetAnimationName(hero.idleAnimationName);
    skeleton->SetSortingOrder(UnitTemplateParts::BodySortingOrder);
    hero.characterSkeletonAnimation = skeleton;
}

// An empty child that serves as a marker: it moves with the root, and callers keep its transform
// to read the position from.
engine::Transform* AddPoint(GameObject& root, const char* name, const Vector3& localPosition) {
    GameObject* point = GameObject::Create(name, &root);
    point->transform()->SetLocalPosition(localPosition);
    return point->transform();
}

// Makes a child with one sprite, scaled in x and y only. The sprite may be null: the pickup's
// frame and icon start without a picture.
engine::SpriteRenderer* AddSprite(GameObject& parent, const char* name, std::shared_ptr<engine::Sprite> sprite,
                                  const Color& color, float scale, int order) {
    GameObject* object = GameObject::Create(name, &parent);
    object->transform()->SetLocalScale({scale, scale, 1.0f});
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(std::move(sprite));
    renderer->SetColor(color);
    renderer->SetSortingOrder(order);
    return renderer;
}

void BuildProjectile(GameObject& root) {
    root.AddComponent<YingLingWeaponProjectile>();
    AddSprite(root, "Glow", engine::Sprites::Circle(ORB_GLOW_PIXELS), ORB_GLOW_COLOR, 1.0f, PROJECTILE_ORDER);
    // Drawn at 15 over the glow's 14, otherwise the translucent halo would tint the core.
    AddSprite(root, "Core", engine::Sprites::Circle(ORB_CORE_PIXELS), ORB_CORE_COLOR, 1.0f, PROJECTILE_ORDER + 1);
}

std::shared_ptr<engine::Sprite> FrameSprite(const char* name) {
    return engine::Sprites::Load(std::string(FRAME_FOLDER) + name);
}

// Loads all five quality frames up front and stores them on the pickup together with both
// renderers. No quality is chosen here, so the frame renderer stays without a sprite at this
// stage.
void BuildPickup(GameObject& root) {
    auto* pickup = root.AddComponent<WeaponFragmentPickup>();
    auto* hitBox = root.AddComponent<engine::BoxCollider2D>();
    hitBox->SetSize(PICKUP_HIT_BOX_SIZE);
    // The frame is the first renderer, so the press lands here before the cell or unit below.
    pickup->qualityBackgroundRenderer =
        AddSprite(root, "Frame", nullptr, Color::white(), PICKUP_FRAME_SCALE, PICKUP_FRAME_ORDER);
    pickup->iconRenderer = AddSprite(root, "Icon", nullptr, Color::white(), PICKUP_ICON_SCALE, PICKUP_ICON_ORDER);
    pickup->whiteQualitySprite = FrameSprite("White");
    pickup->greenQualitySprite = FrameSprite("Green");
    pickup->blueQualitySprite = FrameSprite("Blue");
    pickup->purpleQualitySprite = FrameSprite("Purple");
    pickup->goldQualitySprite = FrameSprite("Gold");
}

}  // namespace

std::string TemplatePath(const std::string& kind) { return "Characters/Heroes/" + kind; }
std::string ConfigPath(const std::string& kind) { return "Config/Heroes/" + kind; }
std::string BodyPath(const std::string& kind) { return "Anim/Heroes/" + kind; }

// The order matters: the config fills the hero first, then the parts are built from the hero's
// values and hooked up to it.
void BuildHero(GameObject& root, YingLing& hero, const KindPaths& paths, const KindTunables& readKind) {
    const std::string& configPath = paths.config;
    const auto config = engine::Assets::Load<HeroConfig>(configPath);
    if (config) {
        config->ApplyTo(hero);
        // Runs after the common values are applied, so a kind's own reader has the last word. It
        // needs a config to read from and is therefore skipped when the config is missing.
        if (readKind) readKind(hero, *config);
    } else {
        engine::Log::Error("英灵配置 " + configPath + " 缺失，使用默认数值。");
    }
    UnitTemplateParts::AddHitBox(root);
    AddBody(root, hero, paths.body);
    UnitTemplateParts::AddLevelBadge(root);
    hero.throwingFirePoint = AddPoint(root, "FirePoint", FIRE_POINT_POSITION);
    hero.weaponMountPoint = AddPoint(root, "WeaponMount", WEAPON_MOUNT_POSITION);
    // Assigned after the config, so it replaces any projectile set earlier. It holds the
    // template's name, not an object, and that name must be the one Register uses for
    // BuildProjectile.
    hero.genericProjectilePrefab = GenericProjectile;
}

// Both names are the constants from the header, which keeps registration and lookups in step.
void Register() {
    engine::Templates::Register(GenericProjectile, BuildProjectile);
    engine::Templates::Register(FragmentPickup, BuildPickup);
}

}  // namespace game::HeroTemplates
