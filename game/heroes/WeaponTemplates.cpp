/*
 * Registers a builder for each weapon kind, which turns the root it is given into a finished
 * weapon whenever the template is instantiated. The builder adds the weapon component, applies the
 * shared config and then the kind's own tunables, hangs the icon under a swing pivot and finally
 * adds the effect child, if the kind has one. The kind's name ties these together, since the
 * template, config and icon paths all derive from it. Registration has to come before the first
 * lookup of these templates, such as the weapon library building its id map.
 */
#include "game/heroes/WeaponTemplates.h"

#include "game/heroes/ChaseWindSword.h"
#include "game/heroes/DoubleMaces.h"
#include "game/heroes/DragonTendonRope.h"
#include "game/heroes/ExquisitePagoda.h"
#include "game/heroes/FangTianPaintedHalberd.h"
#include "game/heroes/FengYinHalberd.h"
#include "game/heroes/FireTipSpear.h"
#include "game/heroes/FlameHalberd.h"
#include "game/heroes/GodWhip.h"
#include "game/heroes/HeroEffectTemplates.h"
#include "game/heroes/JadeRabbitShuttle.h"
#include "game/heroes/OpenHeavenPearl.h"
#include "game/heroes/QingFengSword.h"
#include "game/heroes/QingYunSword.h"
#include "game/heroes/RedEmbroideredBall.h"
#include "game/heroes/SnakeBoneWhip.h"
#include "game/heroes/ThreePointedDoubleEdgedBlade.h"
#include "game/heroes/UnitTemplateParts.h"
#include "game/heroes/WeaponConfig.h"
#include "game/heroes/WeaponEffectTemplates.h"
#include "game/heroes/WindThunderGoldenStaff.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace game::WeaponTemplates {

namespace {

using engine::GameObject;
using engine::Vector3;

// The icons are 128 px with the grip near the lower left corner at (22, 22); the picture is drawn
// small beside the hero and shifted so that the grip sits on the swing pivot.
constexpr float ICON_SCALE = 0.4f;
constexpr Vector3 ICON_OFFSET{0.168f, 0.168f, 0.0f};
// Effects a weapon wears draw above the weapon sprite.
constexpr int WEAPON_EFFECT_ORDER = HeroEffectTemplates::EffectSortingOrder;

// BuildWeapon with the kind's config and icon paths.
void BuildWeaponFrom(GameObject& root, WeaponBase& weapon, const std::string& configPath, const std::string& iconPath,
                     const KindTunables& readKind);

// Both steps are plain function pointers. RegisterKind's callers name TWeapon explicitly, so
// nullptr can be passed for a step the kind doesn't need.
template <class TWeapon>
using KindReader = void (*)(TWeapon&, const WeaponConfig&);
template <class TWeapon>
using KindParts = void (*)(GameObject&, TWeapon&);

// A weapon kind: the class's defaults, then the builder (config, tunables, sprite), then its parts.
template <class TWeapon>
void RegisterKind(const char* kind, KindReader<TWeapon> readKind, KindParts<TWeapon> addParts) {
    // The paths are worked out here, once, not with every copy.
    engine::Templates::Register(TemplatePath(kind), [configPath = ConfigPath(kind), iconPath = IconPath(kind), readKind,
                                                     addParts](GameObject& root) {
        // This runs for each copy, so no state passes from one weapon to the next through the
        // builder; the captured paths and pointers are only read.
        auto* weapon = root.AddComponent<TWeapon>();
        // Stays empty for a kind without a reader, which BuildWeaponFrom tests for. Wrapping a
        // null readKind in the lambda would pass that test and then call a null pointer.
        KindTunables read;
        if (readKind != nullptr) {
            // The cast down is valid because BuildWeaponFrom hands back the same weapon that was
            // added above as a TWeapon.
            read = [readKind](WeaponBase& built, const WeaponConfig& config) { readKind(static_cast<TWeapon&>(built), config); };
        }
        BuildWeaponFrom(root, *weapon, configPath, iconPath, read);
        // Parts come last, so a parts function finds the config values applied and the Visual
        // child already made.
        if (addParts != nullptr) addParts(root, *weapon);
    });
}

// A hidden child effect drawn by the skeleton at path; the weapon finds it as its first skeleton.
void AddChildEffect(GameObject& root, const char* name, const char* path) {
    // The weapon takes the first skeleton it finds, so a kind given a second effect child would
    // depend on the order in which the two are added.
    engine::SkeletonAnimation* effect = HeroEffectTemplates::AddEffectSkeleton(root, name, path, false);
    effect->SetSortingOrder(WEAPON_EFFECT_ORDER);
}

// -- the kinds' own tunables --

void ReadDragonTendonRope(DragonTendonRope& w, const WeaponConfig& c) {
    // In these readers the key is the text used in the config data and matches the field's name.
    // Renaming a field must leave the key alone, or existing configs no longer reach it.
    c.ReadTunable("longRangeDamageMultiplier", w.longRangeDamageMultiplier);
}

// Runs after the shared config values are applied, so a tunable that names a field ApplyTo also
// sets would override it.
void ReadJadeRabbitShuttle(JadeRabbitShuttle& w, const WeaponConfig& c) {
    c.ReadTunable("doubleDamageChance", w.doubleDamageChance);
    c.ReadTunable("doubleDamageMultiplier", w.doubleDamageMultiplier);
}

void ReadOpenHeavenPearl(OpenHeavenPearl& w, const WeaponConfig& c) {
    c.ReadTunable("baseAttackMultiplier", w.baseAttackMultiplier);
    c.ReadTunable("taiShangLaoJunBonusMultiplier", w.taiShangLaoJunBonusMultiplier);
}

// The key attacksToTrigger is also read for FireTipSpear and QingYunSword. Each kind loads its own
// config, so the three values are independent.
void ReadQingFengSword(QingFengSword& w, const WeaponConfig& c) {
    c.ReadTunable("attacksToTrigger", w.attacksToTrigger);
    c.ReadTunable("boostedAttackCount", w.boostedAttackCount);
    c.ReadTunable("boostedAttackSpeedMultiplier", w.boostedAttackSpeedMultiplier);
}

void ReadRedEmbroideredBall(RedEmbroideredBall& w, const WeaponConfig& c) {
    c.ReadTunable("attacksPerIncrease", w.attacksPerIncrease);
    c.ReadTunable("nuWaAttacksPerIncrease", w.nuWaAttacksPerIncrease);
    c.ReadTunable("attackSpeedBonusPerTrigger", w.attackSpeedBonusPerTrigger);
    c.ReadTunable("maxAttackSpeedMultiplier", w.maxAttackSpeedMultiplier);
}

// This kind reads an animation name and also gets an effect child, as do ChaseWindSword, GodWhip
// and FlameHalberd. The name and the child's skeleton are set in separate places and need to be
// changed together.
void ReadFireTipSpear(FireTipSpear& w, const WeaponConfig& c) {
    c.ReadTunable("attacksToTrigger", w.attacksToTrigger);
    c.ReadTunable("rapidFireDuration", w.rapidFireDuration);
    c.ReadTunable("neZhaRapidFireDuration", w.neZhaRapidFireDuration);
    c.ReadTunable("rapidFireAttackSpeedMultiplier", w.rapidFireAttackSpeedMultiplier);
    c.ReadTunable("triggerAnimationName", w.triggerAnimationName);
}

void ReadChaseWindSword(ChaseWindSword& w, const WeaponConfig& c) {
    c.ReadTunable("attackSpeedBonusPerKill", w.attackSpeedBonusPerKill);
    c.ReadTunable("bonusDuration", w.bonusDuration);
    c.ReadTunable("maxStacks", w.maxStacks);
    c.ReadTunable("attackAnimationName", w.attackAnimationName);
}

// The key triggerChance is shared with WindThunderGoldenStaff, again with a separate value in each
// kind's config.
void ReadGodWhip(GodWhip& w, const WeaponConfig& c) {
    c.ReadTunable("triggerChance", w.triggerChance);
    c.ReadTunable("jiangZiYaTriggerChance", w.jiangZiYaTriggerChance);
    c.ReadTunable("bonusDamagePercent", w.bonusDamagePercent);
    c.ReadTunable("knockbackCells", w.knockbackCells);
    c.ReadTunable("triggerAnimationName", w.triggerAnimationName);
}

void ReadSnakeBoneWhip(SnakeBoneWhip& w, const WeaponConfig& c) {
    c.ReadTunable("stunChance", w.stunChance);
    c.ReadTunable("stunDuration", w.stunDuration);
}

// The prefab is only read as a value here; nothing in this reader instantiates it or checks that
// it exists. The same goes for the other readers that take a prefab.
void ReadDoubleMaces(DoubleMaces& w, const WeaponConfig& c) {
    c.ReadTunable("normalAttacksBeforeRicochet", w.normalAttacksBeforeRicochet);
    c.ReadTunable("normalRicochetCount", w.normalRicochetCount);
    c.ReadTunable("moLiShouRicochetCount", w.moLiShouRicochetCount);
    c.ReadTunable("ricochetRadius", w.ricochetRadius);
    c.ReadTunable("projectileSpeed", w.projectileSpeed);
    c.ReadTunable("projectilePrefab", w.projectilePrefab);
}

void ReadExquisitePagoda(ExquisitePagoda& w, const WeaponConfig& c) {
    c.ReadTunable("attacksPerSummon", w.attacksPerSummon);
    c.ReadTunable("tuoTaTianWangAttacksPerSummon", w.tuoTaTianWangAttacksPerSummon);
    c.ReadTunable("pagodaPrefab", w.pagodaPrefab);
    c.ReadTunable("pagodaDuration", w.pagodaDuration);
    c.ReadTunable("pagodaStunRadius", w.pagodaStunRadius);
}

void ReadFangTianPaintedHalberd(FangTianPaintedHalberd& w, const WeaponConfig& c) {
    c.ReadTunable("summonChance", w.summonChance);
    c.ReadTunable("aoBingSummonChance", w.aoBingSummonChance);
    c.ReadTunable("lightningDragonPrefab", w.lightningDragonPrefab);
    c.ReadTunable("lightningDragonDamagePercent", w.lightningDragonDamagePercent);
    c.ReadTunable("lightningDragonSpeed", w.lightningDragonSpeed);
    c.ReadTunable("lightningDragonHitRadius", w.lightningDragonHitRadius);
}

// The keys burnDuration and burnTickInterval also appear in ThreePointedDoubleEdgedBlade's reader,
// so tuning one weapon's burn leaves the other's as it was.
void ReadFlameHalberd(FlameHalberd& w, const WeaponConfig& c) {
    c.ReadTunable("attacksPerFlame", w.attacksPerFlame);
    c.ReadTunable("burnDuration", w.burnDuration);
    c.ReadTunable("burnTickInterval", w.burnTickInterval);
    c.ReadTunable("flameEffectAnimationName", w.flameEffectAnimationName);
}

void ReadQingYunSword(QingYunSword& w, const WeaponConfig& c) {
    c.ReadTunable("attacksToTrigger", w.attacksToTrigger);
    c.ReadTunable("swordIntentAttackCount", w.swordIntentAttackCount);
    c.ReadTunable("swordIntentDamageMultiplier", w.swordIntentDamageMultiplier);
    c.ReadTunable("swordQiPrefab", w.swordQiPrefab);
    c.ReadTunable("swordQiSpeed", w.swordQiSpeed);
}

// Two damage values are read side by side and no choice is made between them here; the reader only
// fills fields.
void ReadThreePointedDoubleEdgedBlade(ThreePointedDoubleEdgedBlade& w, const WeaponConfig& c) {
    c.ReadTunable("attacksPerBurnTrigger", w.attacksPerBurnTrigger);
    c.ReadTunable("burnDuration", w.burnDuration);
    c.ReadTunable("burnTickInterval", w.burnTickInterval);
    c.ReadTunable("normalBurnDamagePerLevel", w.normalBurnDamagePerLevel);
    c.ReadTunable("yangJianBurnDamagePerLevel", w.yangJianBurnDamagePerLevel);
    c.ReadTunable("burnEffectPrefab", w.burnEffectPrefab);
}

void ReadWindThunderGoldenStaff(WindThunderGoldenStaff& w, const WeaponConfig& c) {
    c.ReadTunable("triggerChance", w.triggerChance);
    c.ReadTunable("leiZhenZiTriggerChance", w.leiZhenZiTriggerChance);
    c.ReadTunable("shockwavePrefab", w.shockwavePrefab);
    c.ReadTunable("shockwaveDamageMultiplier", w.shockwaveDamageMultiplier);
}

// -- the kinds' own parts: the effect children and the templates they make --

void AddChaseWindSwordParts(GameObject& root, ChaseWindSword&) { AddChildEffect(root, "SlashEffect", ChaseWindSwordSlash); }
// The weapon parameter is unnamed because only the root is needed, but it must stay for the
// function to fit KindParts.
void AddFireTipSpearParts(GameObject& root, FireTipSpear&) { AddChildEffect(root, "ThrustEffect", FireTipSpearThrust); }
void AddGodWhipParts(GameObject& root, GodWhip&) { AddChildEffect(root, "StrikeEffect", GodWhipStrike); }
void AddFlameHalberdParts(GameObject& root, FlameHalberd&) { AddChildEffect(root, "FlameEffect", FlameHalberdFlame); }

}  // namespace

// For "GodWhip" the three functions give "Weapons/GodWhip", "Config/Weapons/GodWhip" and
// "Art/Weapons/GodWhip". Renaming a kind therefore means moving its config and icon and updating
// the libraries that list its template path.
std::string TemplatePath(const std::string& kind) { return "Weapons/" + kind; }
std::string ConfigPath(const std::string& kind) { return "Config/Weapons/" + kind; }
std::string IconPath(const std::string& kind) { return "Art/Weapons/" + kind; }

namespace {

// Completes the declaration near the top; both unnamed namespace blocks are the same namespace
// within one source file. It is defined down here, after the templates that call it.
void BuildWeaponFrom(GameObject& root, WeaponBase& weapon, const std::string& configPath, const std::string& iconPath,
                     const KindTunables& readKind) {
    // A missing config is not fatal: both the shared values and the kind's tunables are skipped,
    // the class defaults stand, and the visual below is still built.
    if (const auto config = engine::Assets::Load<WeaponConfig>(configPath)) {
        config->ApplyTo(weapon);
        if (readKind) readKind(weapon, *config);
    } else {
        engine::Log::Error("武器配置 " + configPath + " 缺失，使用默认数值。");
    }
    // Two nested objects keep the swing apart from the picture's placement. The pivot stays at the
    // root's origin while the child carries the offset and scale, so turning the pivot swings the
    // icon about its grip.
    GameObject* pivot = GameObject::Create("Visual", &root);
    GameObject* picture = GameObject::Create("Sprite", pivot);
    picture->transform()->SetLocalPosition(ICON_OFFSET);
    picture->transform()->SetLocalScale({ICON_SCALE, ICON_SCALE, 1.0f});
    auto* sprite = picture->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(engine::Sprites::Load(iconPath));
    sprite->SetSortingOrder(UnitTemplateParts::WeaponSortingOrder);
    // The weapon gets the pivot, not the picture. Animating the picture's own transform would turn
    // it about its centre and could overwrite the grip offset.
    weapon.meleeVisualTransform = pivot->transform();
}

}  // namespace

// Works out both paths on every call, which the registered builders avoid by calling
// BuildWeaponFrom with paths they captured. It adds no weapon component or parts, so the caller
// must pass a weapon it has already made.
void BuildWeapon(GameObject& root, WeaponBase& weapon, const std::string& kind, const KindTunables& readKind) {
    BuildWeaponFrom(root, weapon, ConfigPath(kind), IconPath(kind), readKind);
}

void Register() {
    // The only kind without a reader: it takes its numbers from the shared config values and its
    // class defaults.
    RegisterKind<FengYinHalberd>("FengYinHalberd", nullptr, nullptr);
    RegisterKind<DragonTendonRope>("DragonTendonRope", ReadDragonTendonRope, nullptr);
    RegisterKind<JadeRabbitShuttle>("JadeRabbitShuttle", ReadJadeRabbitShuttle, nullptr);
    RegisterKind<QingFengSword>("QingFengSword", ReadQingFengSword, nullptr);
    RegisterKind<OpenHeavenPearl>("OpenHeavenPearl", ReadOpenHeavenPearl, nullptr);
    // The reader and the parts function must both take this same weapon class; a mismatched pair
    // doesn't compile.
    RegisterKind<FireTipSpear>("FireTipSpear", ReadFireTipSpear, AddFireTipSpearParts);
    RegisterKind<ChaseWindSword>("ChaseWindSword", ReadChaseWindSword, AddChaseWindSwordParts);
    RegisterKind<GodWhip>("GodWhip", ReadGodWhip, AddGodWhipParts);
    RegisterKind<RedEmbroideredBall>("RedEmbroideredBall", ReadRedEmbroideredBall, nullptr);
    RegisterKind<SnakeBoneWhip>("SnakeBoneWhip", ReadSnakeBoneWhip, nullptr);
    RegisterKind<DoubleMaces>("DoubleMaces", ReadDoubleMaces, nullptr);
    RegisterKind<ExquisitePagoda>("ExquisitePagoda", ReadExquisitePagoda, nullptr);
    RegisterKind<FangTianPaintedHalberd>("FangTianPaintedHalberd", ReadFangTianPaintedHalberd, nullptr);
    RegisterKind<FlameHalberd>("FlameHalberd", ReadFlameHalberd, AddFlameHalberdParts);
    RegisterKind<QingYunSword>("QingYunSword", ReadQingYunSword, nullptr);
    RegisterKind<ThreePointedDoubleEdgedBlade>("ThreePointedDoubleEdgedBlade", ReadThreePointedDoubleEdgedBlade, nullptr);
    RegisterKind<WindThunderGoldenStaff>("WindThunderGoldenStaff", ReadWindThunderGoldenStaff, nullptr);
    // The templates of the weapons' effects are registered in the same call, so one call to
    // Register covers both.
    WeaponEffectTemplates::Register();
}

}  // namespace game::WeaponTemplates
