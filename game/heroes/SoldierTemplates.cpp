/*
 * Builds the soldiers and the arrow in code and registers their builders under template names. A
 * soldier goes through BuildSoldier, which adds the unit component, copies its config, and then
 * adds hit box, body and level badge; the bow and the spear are added on top by their own
 * builders. Missing config or skeleton data does not stop a build: the unit keeps its defaults or
 * shows a plain sprite. Register has to run before these names can be instantiated.
 */
#include "game/heroes/SoldierTemplates.h"

#include "game/heroes/Arrow.h"
#include "game/heroes/Dao.h"
#include "game/heroes/Gong.h"
#include "game/heroes/Qi.h"
#include "game/heroes/Qiang.h"
#include "game/heroes/SoldierConfig.h"
#include "game/heroes/UnitTemplateParts.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#include <memory>
#include <string>

namespace game::SoldierTemplates {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// The unit's origin is its cell's centre; the figure stands with its feet near the cell's bottom
// edge, small enough to stay inside the cell. The press area covers the cell.
constexpr Vector3 BODY_POSITION{0.0f, -0.42f, 0.0f};
constexpr float BODY_SCALE = 0.88f;
// Body and weapon take their orders from the shared unit constants, so soldiers layer like the
// other units that use them.
constexpr int BODY_ORDER = UnitTemplateParts::BodySortingOrder;
constexpr int WEAPON_ORDER = UnitTemplateParts::WeaponSortingOrder;

// A body for a soldier whose skeleton data is missing, so the unit still shows.
constexpr int FALLBACK_BODY_PIXELS = 70;
constexpr Color FALLBACK_BODY_COLOR = Color::FromBytes(0x80, 0x80, 0x80);

// Weapon sprites, in pixels at 100 px per unit.
constexpr Color WOOD = Color::FromBytes(0x8B, 0x5A, 0x2B);
constexpr Color STEEL = Color::FromBytes(0xD5, 0xDB, 0xDB);
constexpr Vector3 BOW_POSITION{0.22f, 0.02f, 0.0f};
constexpr Vector3 SPEAR_POSITION{0.12f, -0.02f, 0.0f};

// Position is relative to the parent, so parts hung under a bow or spear object move and turn with
// it.
GameObject* AddSprite(GameObject& parent, const std::string& name, std::shared_ptr<engine::Sprite> sprite,
                      const Color& color, const Vector3& localPosition, int order) {
    GameObject* object = GameObject::Create(name, &parent);
    object->transform()->SetLocalPosition(localPosition);
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(std::move(sprite));
    renderer->SetColor(color);
    renderer->SetSortingOrder(order);
    return object;
}

// Copies the soldier's tunables; a missing config leaves the unit on its built-in defaults.
std::shared_ptr<const SoldierConfig> ApplyConfig(CommonCharacter& unit, const char* configPath) {
    const auto config = engine::Assets::Load<SoldierConfig>(configPath);
    if (!config) {
        engine::Log::Error(std::string("士兵配置 ") + configPath + " 缺失，使用默认数值。");
        return nullptr;
    }
    unit.Id = config->Id;
    unit.ItemName = config->ItemName;
    unit.ItemBaseDescription.assign(config->ItemBaseDescription.data(), config->ItemBaseDescription.size());
    unit.maxLevel = config->maxLevel;
    // The arrays are replaced whole, not merged with the defaults, and their lengths are not
    // matched to maxLevel here.
    unit.attackDamage.assign(config->attackDamage.begin(), config->attackDamage.end());
    unit.attackSpeed.assign(config->attackSpeed.begin(), config->attackSpeed.end());
    unit.attackRadius.assign(config->attackRadius.begin(), config->attackRadius.end());
    return config;
}

// Needs the config already applied. A null config, an empty skeleton path and a failed load all
// end in the fallback, which leaves unit.spineAnimation unset.
void AddBody(GameObject& root, CommonCharacter& unit, const SoldierConfig* config) {
    std::shared_ptr<const engine::SkeletonData> data;
    if (config != nullptr && !config->skeleton.empty()) data = engine::Assets::Load<engine::SkeletonData>(config->skeleton);
    if (!data) {
        // A plain sprite stands in for the figure.
        auto* sprite = root.AddComponent<engine::SpriteRenderer>();
        // 70 pixels make a box 0.7 units wide, centred on the unit's origin.
        sprite->SetSprite(engine::Sprites::RoundedBox(FALLBACK_BODY_PIXELS, FALLBACK_BODY_PIXELS, 12));
        sprite->SetColor(FALLBACK_BODY_COLOR);
        sprite->SetSortingOrder(BODY_ORDER);
        return;
    }
    // The figure gets a child object of its own, so its offset and scale do not touch the root's
    // hit box, badge or weapon.
    GameObject* body = GameObject::Create("Body", &root);
    body->transform()->SetLocalPosition(BODY_POSITION);
    body->transform()->SetLocalScale({BODY_SCALE, BODY_SCALE, 1.0f});
    auto* skeleton = body->AddComponent<engine::SkeletonAnimation>();
    skeleton->SetSkeletonDataAsset(std::move(data));
    skeleton->SetAnimationName(unit.spineIdleAnimationName);
    skeleton->SetSortingOrder(BODY_ORDER);
    unit.spineAnimation = skeleton;
}

// The config is applied first because AddBody reads the skeleton path from it. The local pointer
// keeps the config alive while AddBody uses it.
template <class TSoldier>
TSoldier& BuildSoldier(GameObject& root, const char* configPath) {
    auto* unit = root.AddComponent<TSoldier>();
    const auto config = ApplyConfig(*unit, configPath);
    UnitTemplateParts::AddHitBox(root);
    AddBody(root, *unit, config.get());
    UnitTemplateParts::AddLevelBadge(root);
    return *unit;
}

void BuildGong(GameObject& root) {
    Gong& gong = BuildSoldier<Gong>(root, GongConfig);
    // The bow's art points along −x: the arrow on the string with its head to the left.
    GameObject* bow = GameObject::Create("Bow", &root);
    bow->transform()->SetLocalPosition(BOW_POSITION);
    AddSprite(*bow, "Limb", engine::Sprites::RoundedBox(8, 50, 4), WOOD, {0.04f, 0.0f, 0.0f}, WEAPON_ORDER);
    // The 36 px shaft spans x from -0.32 to 0.04 and the head from -0.375 to -0.285, so the two
    // overlap and no gap shows.
    AddSprite(*bow, "Shaft", engine::Sprites::Box(36, 4), WOOD, {-0.14f, 0.0f, 0.0f}, WEAPON_ORDER);
    AddSprite(*bow, "Head", engine::Sprites::Box(9, 9), STEEL, {-0.33f, 0.0f, 0.0f}, WEAPON_ORDER);
    gong.gongSpriteTransform = bow->transform();
    // The bow is both the part to turn and the attack point, so both references follow the same
    // transform.
    gong.attackPoint = bow->transform();
    // This is the name under which Register adds BuildArrow; the two must stay the same.
    gong.arrowPrefab = ArrowProjectile;
}

void BuildQiang(GameObject& root) {
    Qiang& qiang = BuildSoldier<Qiang>(root, QiangConfig);
    // The spear points along +x from its grip.
    GameObject* spear = GameObject::Create("Spear", &root);
    spear->transform()->SetLocalPosition(SPEAR_POSITION);
    // The shaft spans x from -0.14 to 0.42 and the tip from 0.40 to 0.52. The spear's origin lies
    // within the shaft, and the thrust's rotation turns about it.
    AddSprite(*spear, "Shaft", engine::Sprites::Box(56, 5), WOOD, {0.14f, 0.0f, 0.0f}, WEAPON_ORDER);
    AddSprite(*spear, "Tip", engine::Sprites::Box(12, 10), STEEL, {0.46f, 0.0f, 0.0f}, WEAPON_ORDER);
    // Without this reference ThrustAt logs an error and no thrust starts. attackPoint is left
    // unset, and Qiang::Awake fills it with the unit's own transform.
    qiang.weaponTransform = spear->transform();
}

void BuildArrow(GameObject& root) {
    root.AddComponent<Arrow>();
    // Points along +x, the way it flies.
    AddSprite(root, "Shaft", engine::Sprites::Box(40, 4), WOOD, {-0.1f, 0.0f, 0.0f}, WEAPON_ORDER);
    AddSprite(root, "Head", engine::Sprites::Box(10, 10), STEEL, {0.12f, 0.0f, 0.0f}, WEAPON_ORDER);
}

}  // namespace

void Register() {
    using engine::Templates;
    // Dao and Qi get no separate weapon sprite, so BuildSoldier alone is enough; the lambda drops
    // the reference it returns.
    Templates::Register(DaoSoldier, [](GameObject& root) { BuildSoldier<Dao>(root, DaoConfig); });
    Templates::Register(QiSoldier, [](GameObject& root) { BuildSoldier<Qi>(root, QiConfig); });
    Templates::Register(GongSoldier, BuildGong);
    Templates::Register(QiangSoldier, BuildQiang);
    Templates::Register(ArrowProjectile, BuildArrow);
}

}  // namespace game::SoldierTemplates
