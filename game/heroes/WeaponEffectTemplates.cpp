/*
 * Builds the objects that weapons show per use and ties each to its template path. Every builder
 * receives a root object, puts the effect's components on it where it has some, and hangs the
 * skeleton of the same path under it as a child. The pagoda and the shockwave also get a kinematic
 * body with a trigger circle, and the pagoda gets two flat sprites drawn below its figure's place
 * on the board. Register hands the builders to the template registry, so it has to run before a
 * weapon asks for one of these paths.
 */
#include "game/heroes/WeaponEffectTemplates.h"

#include "game/heroes/DoubleMacesProjectile.h"
#include "game/heroes/ExquisitePagodaStunZone.h"
#include "game/heroes/FangTianPaintedHalberdDragon.h"
#include "game/heroes/HeroEffectTemplates.h"
#include "game/heroes/QingYunSwordQiEffect.h"
#include "game/heroes/WeaponTemplates.h"
#include "game/heroes/WindThunderShockwaveExplosion.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace game::WeaponEffectTemplates {

namespace {

using engine::Color;
using engine::GameObject;

// The pagoda's zone lies on the board under the units, like TuoTaTianWang's.
constexpr int GROUND_EFFECT_ORDER = 4;
// Sets both the trigger circle and the drawn disk, so the area that counts and the area the player
// sees change together.
constexpr float PAGODA_RADIUS = 0.8f;
constexpr int PAGODA_PIXELS_PER_UNIT = 100;
constexpr Color PAGODA_DISK_COLOR = Color::FromBytes(0xFF, 0xD5, 0x4F, 0x48);
constexpr Color PAGODA_RIM_COLOR = Color::FromBytes(0xFF, 0xEC, 0xB3, 0xB0);
constexpr int PAGODA_RIM_PIXELS = 8;
// The shockwave's trigger circle, which its ring grows to.
constexpr float SHOCKWAVE_RADIUS = 1.0f;

// Hangs one flat sprite under the root as its own child, because each layer needs its own renderer
// with a colour and a sorting order. The sprite is taken by value and moved on to the renderer.
void AddDiskSprite(GameObject& root, const char* name, std::shared_ptr<engine::Sprite> sprite, const Color& color,
                   int order) {
    GameObject* object = GameObject::Create(name, &root);
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->SetSprite(std::move(sprite));
    renderer->SetColor(color);
    renderer->SetSortingOrder(order);
}

void BuildMace(GameObject& root) {
    root.AddComponent<DoubleMacesProjectile>();
    HeroEffectTemplates::AddEffectSkeleton(root, "Figure", WeaponTemplates::DoubleMacesProjectile);
}

void BuildPagoda(GameObject& root) {
    // The kinematic body keeps physics from pushing the zone about, and the trigger circle reports
    // overlaps without blocking the units inside it.
    root.AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* collider = root.AddComponent<engine::CircleCollider2D>();
    collider->SetRadius(PAGODA_RADIUS);
    collider->SetIsTrigger(true);
    root.AddComponent<ExquisitePagodaStunZone>();
    // Pixels across the zone: 2 * 0.8 * 100 = 160, which at 100 pixels per unit is 1.6 units, the
    // collider's diameter. The cast drops any fraction if the radius changes.
    const int diameter = static_cast<int>(2.0f * PAGODA_RADIUS * PAGODA_PIXELS_PER_UNIT);
    AddDiskSprite(root, "Disk", engine::Sprites::Circle(diameter, PAGODA_PIXELS_PER_UNIT), PAGODA_DISK_COLOR,
                  GROUND_EFFECT_ORDER);
    // Has the disk's diameter but sorts one step higher (5 over 4), so the disk does not cover the
    // rim.
    AddDiskSprite(root, "Rim", engine::Sprites::Ring(diameter, PAGODA_RIM_PIXELS, PAGODA_PIXELS_PER_UNIT),
                  PAGODA_RIM_COLOR, GROUND_EFFECT_ORDER + 1);
    HeroEffectTemplates::AddEffectSkeleton(root, "Pagoda", WeaponTemplates::ExquisitePagodaStunZone);
}

void BuildDragon(GameObject& root) {
    root.AddComponent<FangTianPaintedHalberdDragon>();
    HeroEffectTemplates::AddEffectSkeleton(root, "Figure", WeaponTemplates::FangTianDragon);
}

void BuildSwordQi(GameObject& root) {
    auto* swordQi = root.AddComponent<QingYunSwordQiEffect>();
    // The component needs the skeleton it drives, so the returned pointer is stored in its field
    // here.
    swordQi->swordQiAnimation = HeroEffectTemplates::AddEffectSkeleton(root, "Visual", WeaponTemplates::QingYunSwordQi, false);
}

// The flames loop on the burning monster until the burn removes them.
void BuildBurn(GameObject& root) { HeroEffectTemplates::AddEffectSkeleton(root, "Flames", WeaponTemplates::ThreePointedBurn); }

void BuildShockwave(GameObject& root) {
    root.AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* collider = root.AddComponent<engine::CircleCollider2D>();
    collider->SetRadius(SHOCKWAVE_RADIUS);
    collider->SetIsTrigger(true);
    auto* shockwave = root.AddComponent<WindThunderShockwaveExplosion>();
    shockwave->spineEffect =
        HeroEffectTemplates::AddEffectSkeleton(root, "Explosion", WeaponTemplates::WindThunderShockwave, false);
}

}  // namespace

// Each path is used twice, as the key here and as the skeleton path inside its builder, so a
// changed pairing must be changed in both places.
void Register() {
    engine::Templates::Register(WeaponTemplates::DoubleMacesProjectile, BuildMace);
    engine::Templates::Register(WeaponTemplates::ExquisitePagodaStunZone, BuildPagoda);
    engine::Templates::Register(WeaponTemplates::FangTianDragon, BuildDragon);
    engine::Templates::Register(WeaponTemplates::QingYunSwordQi, BuildSwordQi);
    engine::Templates::Register(WeaponTemplates::ThreePointedBurn, BuildBurn);
    engine::Templates::Register(WeaponTemplates::WindThunderShockwave, BuildShockwave);
}

}  // namespace game::WeaponEffectTemplates
