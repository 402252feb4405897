/*
 * Turns each mythological hero kind into a template that can be built on an empty root. Register
 * sets up the effect templates, then hands a hero type, its name and two small functions per kind
 * to RegisterKind, which registers a builder. When that builder runs, it adds the hero component,
 * lets the shared hero builder call back to fill the kind's tunables from its config, and then
 * attaches the kind's effects. Some effects are child skeletons made with the hero; others are
 * just template names stored on the hero. One kind needs neither step and uses the plain
 * registration.
 */
#include "game/heroes/MythHeroTemplates.h"

#include "game/heroes/HeroConfig.h"
#include "game/heroes/HeroEffectTemplates.h"
#include "game/heroes/HeroTemplates.h"
#include "game/heroes/YingLing_AoBing.h"
#include "game/heroes/YingLing_JiangZiYa.h"
#include "game/heroes/YingLing_LeiZhenZi.h"
#include "game/heroes/YingLing_NuWa.h"
#include "game/heroes/YingLing_ShenGongBao.h"
#include "game/heroes/YingLing_TaiShangLaoJun.h"
#include "game/heroes/YingLing_WenZhong.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <string>
#include <string_view>
#include <vector>

namespace game::MythHeroTemplates {

namespace {

using engine::GameObject;
namespace effects = HeroEffectTemplates;

// JiangZiYa's strike effect rises around the hero's feet; LeiZhenZi's visual waits above its head.
constexpr engine::Vector3 JIANG_ZI_YA_EFFECT_POSITION{0.0f, -0.1f, 0.0f};
constexpr engine::Vector3 LEI_ZHEN_ZI_VISUAL_POSITION{0.0f, 0.45f, 0.0f};

// A 2D tunable written as [x, y]; anything else is reported and the value kept.
void ReadVector2(const HeroConfig& config, std::string_view key, engine::Vector2& value) {
    // The usual pair is read in place; any other shape goes the long way for its warnings.
    if (!config.HasTunable(key) || config.ReadTunablePair(key, value)) return;
    // The key is known to exist here, since a missing one has already returned without a warning.
    // The list starts empty, so its size after the read tells whether a pair was found.
    std::vector<float> read;
    config.ReadTunable(key, read);
    // Tested before the indexing below, which needs two elements. A list of three numbers stops
    // here, and neither component of the value is touched.
    if (read.size() != 2) {
        engine::Log::Warning("英灵配置 " + config.assetPath() + " 的 " + std::string(key) + " 应为两个数 [x, y]，使用默认值。");
        return;
    }
    value = {read[0], read[1]};
}

// The hero built by the shared builder on a root of its own, for kinds that add parts after it.
template <class THero>
void RegisterKind(const char* kind, void (*readKind)(THero&, const HeroConfig&), void (*addParts)(GameObject&, THero&)) {
    // The paths are worked out once, at registration. The builder captures them and both function
    // pointers by value, because it may run long after this call's locals are gone.
    engine::Templates::Register(HeroTemplates::TemplatePath(kind), [paths = HeroTemplates::KindPaths(kind), readKind,
                                                                     addParts](GameObject& root) {
        THero* hero = root.AddComponent<THero>();
        // The shared builder knows the hero as a plain YingLing. The cast back to THero relies on
        // it passing on the very component added on the line above.
        HeroTemplates::BuildHero(root, *hero, paths, [readKind](YingLing& built, const HeroConfig& config) {
            readKind(static_cast<THero&>(built), config);
        });
        // Runs last, so a kind's parts are added to a root that the shared builder has already
        // finished. A null function means the kind has tunables but no parts.
        if (addParts != nullptr) addParts(root, *hero);
    });
}

// -- each kind's tunables and parts --

void ReadAoBing(YingLing_AoBing& hero, const HeroConfig& config) {
    // The keys repeat the member names as text, here and in the other read functions. Renaming a
    // member does not rename its key, and the compiler cannot notice when the two drift apart.
    config.ReadTunable("dashCount", hero.dashCount);
    config.ReadTunable("dragonDashDuration", hero.dragonDashDuration);
    config.ReadTunable("dragonHeadHitRadius", hero.dragonHeadHitRadius);
}
// Stores the name of a template registered by effects::Register, so nothing is created with the
// hero. The root is unnamed because it is taken just to fit RegisterKind's signature.
void AddAoBingParts(GameObject&, YingLing_AoBing& hero) { hero.dragonPrefab = effects::AoBingDragon; }

void ReadJiangZiYa(YingLing_JiangZiYa& hero, const HeroConfig& config) {
    config.ReadTunable("attacksPerSkill", hero.attacksPerSkill);
    config.ReadTunable("skillDamageMultiplier", hero.skillDamageMultiplier);
    config.ReadTunable("knockbackDistance", hero.knockbackDistance);
    config.ReadTunable("knockbackDuration", hero.knockbackDuration);
    config.ReadTunable("skillEffectAnimationName", hero.skillEffectAnimationName);
}
// The effect shows only while the skill plays.
void AddJiangZiYaParts(GameObject& root, YingLing_JiangZiYa& hero) {
    engine::SkeletonAnimation* effect = effects::AddEffectSkeleton(root, "SkillEffect", effects::JiangZiYaSkillEffect, false);
    // The position is relative to the parent, so the effect keeps its place 0.1 below the parent's
    // origin as the hero moves.
    effect->transform()->SetLocalPosition(JIANG_ZI_YA_EFFECT_POSITION);
    // Switches off the effect's own object, not the root, so the hero itself stays active.
    effect->gameObject()->SetActive(false);
    hero.skillEffect = effect;
}

void ReadLeiZhenZi(YingLing_LeiZhenZi& hero, const HeroConfig& config) {
    config.ReadTunable("skillInterval", hero.skillInterval);
    config.ReadTunable("skillTriggerChance", hero.skillTriggerChance);
    config.ReadTunable("skillEffectLaunchAnimationName", hero.skillEffectLaunchAnimationName);
    config.ReadTunable("skillEffectAttackAnimationName", hero.skillEffectAttackAnimationName);
    config.ReadTunable("skillLaunchSpeed", hero.skillLaunchSpeed);
    // The two offsets go through ReadVector2 because they are pairs; the area size beside them is
    // read directly like the other values.
    ReadVector2(config, "skillAttackAnimationOffset", hero.skillAttackAnimationOffset);
    config.ReadTunable("rapidAttackInterval", hero.rapidAttackInterval);
    config.ReadTunable("skillDamageAreaSize", hero.skillDamageAreaSize);
    ReadVector2(config, "skillDamageAreaOffset", hero.skillDamageAreaOffset);
}
// The hero hides its visual at creation and shows it for the skill.
void AddLeiZhenZiParts(GameObject& root, YingLing_LeiZhenZi& hero) {
    // Unlike JiangZiYa's effect, this one is left active here, as the hero does the hiding itself.
    engine::SkeletonAnimation* visual = effects::AddEffectSkeleton(root, "SkillVisual", effects::LeiZhenZiSkillVisual);
    visual->transform()->SetLocalPosition(LEI_ZHEN_ZI_VISUAL_POSITION);
    hero.skeletonAnimation = visual;
}

void ReadNuWa(YingLing_NuWa& hero, const HeroConfig& config) {
    config.ReadTunable("projectileSpeed", hero.projectileSpeed);
    config.ReadTunable("projectileHitRadius", hero.projectileHitRadius);
    config.ReadTunable("attacksBeforeStun", hero.attacksBeforeStun);
    config.ReadTunable("attackStunDuration", hero.attackStunDuration);
}
void AddNuWaParts(GameObject&, YingLing_NuWa& hero) { hero.genericProjectilePrefab = effects::NuWaProjectile; }

void ReadShenGongBao(YingLing_ShenGongBao& hero, const HeroConfig& config) {
    config.ReadTunable("attacksPerSkill", hero.attacksPerSkill);
    config.ReadTunable("windSpeed", hero.windSpeed);
    config.ReadTunable("damageMultiplier", hero.damageMultiplier);
}
void AddShenGongBaoParts(GameObject&, YingLing_ShenGongBao& hero) { hero.blackWindPrefab = effects::ShenGongBaoBlackWind; }

void ReadTaiShangLaoJun(YingLing_TaiShangLaoJun& hero, const HeroConfig& config) {
    config.ReadTunable("attacksPerSkill", hero.attacksPerSkill);
    config.ReadTunable("diamondBraceletAttackCount", hero.diamondBraceletAttackCount);
    config.ReadTunable("diamondBraceletSpeed", hero.diamondBraceletSpeed);
    config.ReadTunable("diamondBraceletDamageMultiplier", hero.diamondBraceletDamageMultiplier);
    config.ReadTunable("diamondBraceletSplashRadius", hero.diamondBraceletSplashRadius);
}
void AddTaiShangLaoJunParts(GameObject&, YingLing_TaiShangLaoJun& hero) {
    hero.diamondBraceletPrefab = effects::DiamondBracelet;
}

}  // namespace

// The effect templates go first, so the names that the hero parts refer to are registered before a
// hero can be built from them.
void Register() {
    effects::Register();
    // The type argument must match the hero type that both functions take; pairing a kind with
    // another kind's functions does not compile.
    RegisterKind<YingLing_AoBing>(AoBing, ReadAoBing, AddAoBingParts);
    RegisterKind<YingLing_JiangZiYa>(JiangZiYa, ReadJiangZiYa, AddJiangZiYaParts);
    RegisterKind<YingLing_LeiZhenZi>(LeiZhenZi, ReadLeiZhenZi, AddLeiZhenZiParts);
    RegisterKind<YingLing_NuWa>(NuWa, ReadNuWa, AddNuWaParts);
    RegisterKind<YingLing_ShenGongBao>(ShenGongBao, ReadShenGongBao, AddShenGongBaoParts);
    RegisterKind<YingLing_TaiShangLaoJun>(TaiShangLaoJun, ReadTaiShangLaoJun, AddTaiShangLaoJunParts);
    // Has no read or parts function in this namespace, so it skips RegisterKind.
    HeroTemplates::RegisterHero<YingLing_WenZhong>(WenZhong);
}

}  // namespace game::MythHeroTemplates
