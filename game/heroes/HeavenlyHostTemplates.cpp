#include "game/heroes/HeavenlyHostTemplates.h"

#include "game/heroes/HeroConfig.h"
#include "game/heroes/HeroEffectTemplates.h"
#include "game/heroes/HeroTemplates.h"
#include "game/heroes/HuaHuDiao.h"
#include "game/heroes/MoLiQingSwordQi.h"
#include "game/heroes/NeZhaFireWheel.h"
#include "game/heroes/TuoTaStunZone.h"
#include "game/heroes/UnitTemplateParts.h"
#include "game/heroes/YingLing_MoLiQing.h"
#include "game/heroes/YingLing_MoLiShou.h"
#include "game/heroes/YingLing_NeZha.h"
#include "game/heroes/YingLing_TuoTaTianWang.h"
#include "game/heroes/YingLing_YangJian.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace game::HeavenlyHostTemplates {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// Hero effects fly where the other heroes' do; the zone and the sector lie on the board under the units.
constexpr int GROUND_EFFECT_ORDER = 4;
constexpr int BEAST_ORDER = HeroEffectTemplates::EffectSortingOrder;
constexpr int FLYING_EFFECT_ORDER = HeroEffectTemplates::EffectSortingOrder;
constexpr int EYE_ORDER = UnitTemplateParts::BodySortingOrder + 6;

// The stun zone: a translucent gold disk with a brighter rim, the size of its default radius.
constexpr float ZONE_RADIUS = 0.8f;
constexpr int ZONE_PIXELS_PER_UNIT = 100;
constexpr Color ZONE_DISK_COLOR = Color::FromBytes(0xF5, 0xC0, 0x42, 0x50);
constexpr Color ZONE_RIM_COLOR = Color::FromBytes(0xFF, 0xE0, 0x82, 0xB0);
constexpr int ZONE_RIM_PIXELS = 8;

// YangJian's eye is drawn in the body's space, over its forehead; the sector's apex is the hero's centre.
constexpr Vector3 EYE_POSITION{0.0f, -0.42f, 0.0f};
constexpr float EYE_SCALE = 0.88f;
// The sector picture covers the unit circle [-1, 1]² and is scaled to the radius.
constexpr int SECTOR_TEXTURE_PIXELS = 128;
constexpr float SECTOR_FILL_ALPHA = 0.3f;
constexpr float SECTOR_EDGE_ALPHA = 0.75f;
constexpr float SECTOR_EDGE_WIDTH = 0.05f;      // of the radius
constexpr float SECTOR_EDGE_DEGREES = 2.5f;
constexpr Color SECTOR_COLOR = Color::FromBytes(0xFF, 0xD5, 0x4F);
constexpr float PI = 3.14159265358979323846f;

template <class THero>
using KindReader = void (*)(THero&, const HeroConfig&);
template <class THero>
using KindParts = std::function<void(GameObject&, THero&)>;

// A hero kind: the class's template values, then the builder (config, tunables, body and the
// shared parts), then the kind's own parts.
template <class THero>
void RegisterKind(const char* kind, const std::function<void(THero&)>& prefabs, KindReader<THero> readKind,
                  const KindParts<THero>& addParts) {
    engine::Templates::Register(HeroTemplates::TemplatePath(kind), [paths = HeroTemplates::KindPaths(kind), prefabs, readKind,
                                                                     addParts](GameObject& root) {
        auto* hero = root.AddComponent<THero>();
        if (prefabs) prefabs(*hero);
        HeroTemplates::BuildHero(root, *hero, paths, [readKind](YingLing& built, const HeroConfig& config) {
            readKind(static_cast<THero&>(built), config);
        });
        if (addParts != nullptr) addParts(root, *hero);
    });
}

// The name is written straight into the object's own string (a long one would otherwise be copied
// into a temporary first).
engine::SkeletonAnimation* AddSkeleton(GameObject& parent, std::string_view name, const char* dataPath, int order,
                                       const std::string& startAnimation = "", bool loop = true) {
    static const std::string unnamed;
    GameObject* object = GameObject::Create(unnamed, &parent);
    object->SetName(name);
    auto* skeleton = object->AddComponent<engine::SkeletonAnimation>();
    skeleton->SetSkeletonDataAsset(engine::Assets::Load<engine::SkeletonData>(dataPath));
    skeleton->SetAnimationName(startAnimation);
    skeleton->SetLoop(loop);
    skeleton->SetSortingOrder(order);
    return skeleton;
}

engine::SpriteRenderer* AddSprite(GameObject& parent, const char* name, std::shared_ptr<engine::Sprite> sprite,
                                  const Color& color, int order) {
    GameObject* object = GameObject::Create(name, &parent);
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(std::move(sprite));
    renderer->SetColor(color);
    renderer->SetSortingOrder(order);
    return renderer;
}

// -- the heroes' own tunables --

void ReadMoLiQing(YingLing_MoLiQing& hero, const HeroConfig& config) {
    config.ReadTunable("attacksPerSkill", hero.attacksPerSkill);
    config.ReadTunable("projectileSpeed", hero.projectileSpeed);
    config.ReadTunable("projectileHitRadius", hero.projectileHitRadius);
    config.ReadTunable("projectileDistance", hero.projectileDistance);
    config.ReadTunable("knockbackDistance", hero.knockbackDistance);
    config.ReadTunable("knockbackDuration", hero.knockbackDuration);
}

void ReadMoLiShou(YingLing_MoLiShou& hero, const HeroConfig& config) {
    config.ReadTunable("huaHuDiaoMoveSpeed", hero.huaHuDiaoMoveSpeed);
    config.ReadTunable("biteDuration", hero.biteDuration);
    config.ReadTunable("damageTickInterval", hero.damageTickInterval);
    config.ReadTunable("attacksPerSkill", hero.attacksPerSkill);
    config.ReadTunable("damagePerSecondMultiplier", hero.damagePerSecondMultiplier);
}

void ReadNeZha(YingLing_NeZha& hero, const HeroConfig& config) {
    config.ReadTunable("projectileSpeed", hero.projectileSpeed);
    config.ReadTunable("projectileHitRadius", hero.projectileHitRadius);
    config.ReadTunable("skillEffectDelay", hero.skillEffectDelay);
}

void ReadTuoTaTianWang(YingLing_TuoTaTianWang& hero, const HeroConfig& config) {
    config.ReadTunable("attacksPerSkill", hero.attacksPerSkill);
    config.ReadTunable("stunDuration", hero.stunDuration);
    config.ReadTunable("stunDelay", hero.stunDelay);
    config.ReadTunable("stunRadius", hero.stunRadius);
}

void ReadYangJian(YingLing_YangJian& hero, const HeroConfig& config) {
    config.ReadTunable("attacksPerSkill", hero.attacksPerSkill);
    config.ReadTunable("sectorAngle", hero.sectorAngle);
    config.ReadTunable("skillStunDuration", hero.skillStunDuration);
    config.ReadTunable("fallbackSkillDuration", hero.fallbackSkillDuration);
    config.ReadTunable("sectorSkillAnimationName", hero.sectorSkillAnimationName);
}

// -- the heroes' own parts --

// The wheel leaves from the spear hand, the builder's fire point.
void AddNeZhaParts(GameObject&, YingLing_NeZha& hero) { hero.firePoint = hero.throwingFirePoint; }

// A wedge of `angleDegrees` around the picture's up axis, its apex at the centre, drawn in white
// for the renderer's colour to tint: a light fill with brighter edges.
std::shared_ptr<engine::Sprite> MakeSectorSprite(float angleDegrees) {
    const int size = SECTOR_TEXTURE_PIXELS;
    auto texture = engine::Texture2D::Create(size, size);
    const float halfAngle = std::clamp(angleDegrees, 0.0f, 360.0f) * 0.5f;
    const float pixelsPerRadius = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / pixelsPerRadius - 1.0f;
            const float v = (static_cast<float>(y) + 0.5f) / pixelsPerRadius - 1.0f;
            const float distance = std::hypot(u, v);
            const float angle = distance > 0.0f ? std::acos(std::clamp(v / distance, -1.0f, 1.0f)) * 180.0f / PI : 0.0f;
            if (distance > 1.0f || angle > halfAngle) continue;
            const bool onEdge = distance > 1.0f - SECTOR_EDGE_WIDTH || halfAngle - angle < SECTOR_EDGE_DEGREES;
            // One pixel of soft rim keeps the arc from looking jagged.
            const float rim = std::clamp((1.0f - distance) * pixelsPerRadius, 0.0f, 1.0f);
            texture->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, (onEdge ? SECTOR_EDGE_ALPHA : SECTOR_FILL_ALPHA) * rim));
        }
    }
    texture->Apply();
    const float pixels = static_cast<float>(size);
    return engine::Sprite::Create(texture, engine::Rect(0.0f, 0.0f, pixels, pixels), {0.5f, 0.5f}, pixelsPerRadius);
}

// The sector picture of the opening last built, shared by the copies built with that opening:
// heroes are built in play, and the picture takes a texture of its own.
struct SectorPicture {
    float angleDegrees = 0.0f;
    std::shared_ptr<engine::Sprite> sprite;
};

// The heavenly eye on the forehead and the range sector at the level-1 radius, both hidden until
// the skill opens them.
void AddYangJianParts(GameObject& root, YingLing_YangJian& hero, SectorPicture& picture) {
    engine::SkeletonAnimation* eye = AddSkeleton(root, YingLing_YangJian::EyeEffectName, HeavenlyEye, EYE_ORDER);
    eye->transform()->SetLocalPosition(EYE_POSITION);
    eye->transform()->SetLocalScale({EYE_SCALE, EYE_SCALE, 1.0f});

    const float radius = hero.attackRadius.empty() ? 0.0f : std::max(hero.attackRadius.front(), 0.0f);
    if (!picture.sprite || picture.angleDegrees != hero.sectorAngle) {
        picture = {hero.sectorAngle, MakeSectorSprite(hero.sectorAngle)};
    }
    engine::SpriteRenderer* sector =
        AddSprite(root, YingLing_YangJian::SectorEffectName, picture.sprite, SECTOR_COLOR, GROUND_EFFECT_ORDER);
    sector->transform()->SetLocalScale({radius, radius, 1.0f});
    // Known here, so the hero's Awake need not look its parts up by name.
    hero.eyeSkillEffect = eye->gameObject();
    hero.eyeSkillSkeleton = eye;
    hero.sectorRangeEffect = sector->gameObject();
}

// -- the effects --

void BuildSwordQi(GameObject& root) {
    auto* swordQi = root.AddComponent<MoLiQingSwordQi>();
    swordQi->swordQiSpineAnimation = AddSkeleton(root, "Visual", SwordQi, FLYING_EFFECT_ORDER);
}

void BuildHuaHuDiao(GameObject& root) {
    auto* beast = root.AddComponent<HuaHuDiao>();
    beast->foxSkeletonAnimation = AddSkeleton(root, "Body", HuaHuDiaoBeast, BEAST_ORDER, "run");
    engine::SkeletonAnimation* bite = AddSkeleton(root, "Bite", HuaHuDiaoBite, BEAST_ORDER + 1);
    bite->gameObject()->SetActive(false);
    beast->attackEffect = bite;
}

void BuildFireWheel(GameObject& root) {
    auto* wheel = root.AddComponent<NeZhaFireWheel>();
    wheel->skillEffectSpineAnimation = AddSkeleton(root, "Visual", FireWheel, FLYING_EFFECT_ORDER);
}

void BuildStunZone(GameObject& root) {
    auto* collider = root.AddComponent<engine::CircleCollider2D>();
    collider->SetRadius(ZONE_RADIUS);
    collider->SetIsTrigger(true);
    auto* zone = root.AddComponent<TuoTaStunZone>();
    zone->zoneCollider = collider;
    const int diameter = static_cast<int>(2.0f * ZONE_RADIUS * ZONE_PIXELS_PER_UNIT);
    AddSprite(root, "Disk", engine::Sprites::Circle(diameter, ZONE_PIXELS_PER_UNIT), ZONE_DISK_COLOR, GROUND_EFFECT_ORDER);
    AddSprite(root, "Rim", engine::Sprites::Ring(diameter, ZONE_RIM_PIXELS, ZONE_PIXELS_PER_UNIT), ZONE_RIM_COLOR,
              GROUND_EFFECT_ORDER + 1);
}

}  // namespace

void Register() {
    RegisterKind<YingLing_MoLiQing>(MoLiQing, [](YingLing_MoLiQing& hero) { hero.swordQiPrefab = SwordQi; },
                                    ReadMoLiQing, nullptr);
    RegisterKind<YingLing_MoLiShou>(MoLiShou, [](YingLing_MoLiShou& hero) { hero.huaHuDiaoPrefab = HuaHuDiaoBeast; },
                                    ReadMoLiShou, nullptr);
    RegisterKind<YingLing_NeZha>(NeZha, [](YingLing_NeZha& hero) { hero.fireWheelPrefab = FireWheel; }, ReadNeZha,
                                 AddNeZhaParts);
    RegisterKind<YingLing_TuoTaTianWang>(
        TuoTaTianWang, [](YingLing_TuoTaTianWang& hero) { hero.stunZonePrefab = StunZone; }, ReadTuoTaTianWang, nullptr);
    RegisterKind<YingLing_YangJian>(YangJian, {}, ReadYangJian,
                                    [picture = std::make_shared<SectorPicture>()](GameObject& root, YingLing_YangJian& hero) {
                                        AddYangJianParts(root, hero, *picture);
                                    });

    engine::Templates::Register(SwordQi, BuildSwordQi);
    engine::Templates::Register(HuaHuDiaoBeast, BuildHuaHuDiao);
    engine::Templates::Register(FireWheel, BuildFireWheel);
    engine::Templates::Register(StunZone, BuildStunZone);
}

}  // namespace game::HeavenlyHostTemplates
