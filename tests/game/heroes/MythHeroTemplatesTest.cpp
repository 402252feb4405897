/*
 * Checks the shipped templates of the seven mythological heroes and of the effects their skills
 * use. One table ties each kind to the class, id and attack type it must produce, and the first
 * test walks it. The second test looks at what individual kinds add, and the third instantiates
 * the effect templates by themselves. Tuned numbers are mostly held to a band, so balancing can
 * move them a little. The log is checked as well, because a hero template without its config or
 * body logs the problem and still yields a working hero.
 */
#include "game/heroes/MythHeroTemplates.h"

#include "game/heroes/AoBingDragon.h"
#include "game/heroes/DiamondBracelet.h"
#include "game/heroes/HeroEffectTemplates.h"
#include "game/heroes/HeroTemplates.h"
#include "game/heroes/ShenGongBaoBlackWind.h"
#include "game/heroes/YingLing_AoBing.h"
#include "game/heroes/YingLing_JiangZiYa.h"
#include "game/heroes/YingLing_LeiZhenZi.h"
#include "game/heroes/YingLing_NuWa.h"
#include "game/heroes/YingLing_ShenGongBao.h"
#include "game/heroes/YingLing_TaiShangLaoJun.h"
#include "game/heroes/YingLing_WenZhong.h"
#include "game/heroes/WeaponLibrarySO.h"
#include "game/heroes/YingLingWeaponProjectile.h"
#include "tests/game/heroes/MythHeroTestSupport.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <functional>
#include <set>
#include <string>
#include <typeinfo>

using engine::GameObject;
using engine::LogLevel;
using game::WeaponType;
namespace kinds = game::MythHeroTemplates;
namespace effects = game::HeroEffectTemplates;

namespace {

class MythHeroTemplatesTest : public mythtest::MythHeroTest {
protected:
    // Gives null both for a template that yields no object and for an object without a hero
    // component.
    static game::YingLing* Make(const char* kind) {
        GameObject* object = engine::Templates::Instantiate(game::HeroTemplates::TemplatePath(kind));
        return object != nullptr ? object->GetComponent<game::YingLing>() : nullptr;
    }
    // Returns -1 when the skeleton or the clip is absent, so the length checks fail instead of
    // crashing: against 0.5 with a tolerance of 0.15, a -1 is off by 1.5.
    static float ClipSeconds(const engine::SkeletonAnimation* skeleton, std::string_view name) {
        const engine::SkeletonClip* clip = skeleton != nullptr ? skeleton->FindAnimation(name) : nullptr;
        return clip != nullptr ? clip->duration : -1.0f;
    }
};

struct Kind {
    const char* kind;
    // Held by reference because type_info cannot be copied. The objects typeid refers to last
    // until the program ends, so the table can keep them.
    const std::type_info& type;
    const char* id;
    // Compared with the hero's default type, not its current one, which a mounted weapon may
    // change.
    WeaponType attackType;
    const char* attackClip;
};
// The id is expected as the hero's ItemName too, so renaming a hero touches both config fields and
// this row.
const Kind KINDS[] = {
    {kinds::AoBing, typeid(game::YingLing_AoBing), "敖丙", WeaponType::枪, "audio/attack_spear"},
    {kinds::JiangZiYa, typeid(game::YingLing_JiangZiYa), "姜子牙", WeaponType::鞭, "audio/attack_whip"},
    {kinds::LeiZhenZi, typeid(game::YingLing_LeiZhenZi), "雷震子", WeaponType::剑, "audio/attack_sword"},
    {kinds::NuWa, typeid(game::YingLing_NuWa), "女娲", WeaponType::投掷, "audio/attack_throw"},
    {kinds::ShenGongBao, typeid(game::YingLing_ShenGongBao), "申公豹", WeaponType::剑, "audio/attack_sword"},
    {kinds::TaiShangLaoJun, typeid(game::YingLing_TaiShangLaoJun), "太上老君", WeaponType::投掷, "audio/attack_throw"},
    {kinds::WenZhong, typeid(game::YingLing_WenZhong), "闻仲", WeaponType::鞭, "audio/attack_whip"},
};

TEST_F(MythHeroTemplatesTest, EveryKindIsBuiltFromItsConfigAndBody) {
    // The shipped loadout arms each kind from the shipped library.
    manager->weaponLibrary = engine::Assets::Load<game::WeaponLibrarySO>(game::WeaponLibrarySO::ResourcePath);
    // Taken after the library is loaded, so only warnings raised while the heroes are built count
    // against the test. Errors get no such allowance and must stay at zero throughout.
    const int warningsBefore = logs().Count(LogLevel::Warning);
    std::set<std::string> bodyColours;
    for (const Kind& row : KINDS) {
        SCOPED_TRACE(row.kind);
        game::YingLing* hero = Make(row.kind);
        ASSERT_NE(hero, nullptr);
        // Compares the exact class, so a subclass would fail here where a dynamic_cast would
        // accept it.
        EXPECT_EQ(typeid(*hero), row.type);
        EXPECT_EQ(hero->Id, row.id);
        EXPECT_EQ(hero->ItemName, row.id);
        EXPECT_EQ(hero->DefaultAttackType(), row.attackType);
        EXPECT_EQ(hero->maxLevel, 3);
        // The size is asserted first because the next check indexes the list. Only the first and
        // last levels are compared, and equal values pass, so a stat may stay flat over the
        // levels.
        for (const auto* values : {&hero->attackDamage, &hero->attackSpeed, &hero->attackRadius}) {
            ASSERT_EQ(values->size(), 3u);
            EXPECT_LE((*values)[0], (*values)[2]);
        }
        // A hero is worth about two soldiers of its level (a blade soldier deals 18, 39, 84).
        EXPECT_GE(hero->attackDamage[0] * hero->attackSpeed[0], 18.0f);
        // The product of damage and speed at the first level has to lie between 18 and 45. For
        // example, 20 damage at speed 1.5 gives 30 and passes, while 30 at speed 2 gives 60 and
        // fails.
        EXPECT_LE(hero->attackDamage[0] * hero->attackSpeed[0], 45.0f);
        EXPECT_NEAR(hero->attackPreDelayNormalized, 0.4f, 0.1f);
        EXPECT_NEAR(hero->skillPreDelayNormalized, 0.4f, 0.1f);
        // This is the name a hero keeps when its config gives none, so every kind must supply its
        // own.
        EXPECT_NE(hero->skillName, "技能名称");
        ASSERT_NE(hero->normalAttackAudioClip, nullptr);
        ASSERT_NE(hero->skillCastAudioClip, nullptr);

        const engine::SkeletonAnimation* body = hero->characterSkeletonAnimation.get();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->animationState()->GetCurrent(0)->animationName(), "idle");
        EXPECT_TRUE(body->animationState()->GetCurrent(0)->loop());
        // Accepts an attack clip of 0.35 to 0.65 seconds and a skill clip of 0.6 to 1.0.
        EXPECT_NEAR(ClipSeconds(body, "atk"), 0.5f, 0.15f);
        EXPECT_NEAR(ClipSeconds(body, "skill"), 0.8f, 0.2f);
        // Each figure wears the first character of its name and a colour of its own.
        const engine::SkeletonData* data = body->skeletonDataAsset().get();
        // The index is asserted to be non-negative before the cast below, as a negative value
        // would turn into a huge unsigned index.
        const int bodyPart = data->FindPart("body");
        ASSERT_GE(bodyPart, 0);
        const engine::SkeletonPart& figure = data->parts()[static_cast<size_t>(bodyPart)];
        EXPECT_TRUE(hero->ItemName.starts_with(figure.label)) << figure.label;
        // Needed beside the prefix check, because an empty label is a prefix of any name.
        EXPECT_FALSE(figure.label.empty());
        const std::string colour = std::to_string(figure.color.r) + "," + std::to_string(figure.color.g) + "," +
                                   std::to_string(figure.color.b);
        // The insertion reports false when the set already holds the same r, g and b, which means
        // an earlier kind uses that colour.
        EXPECT_TRUE(bodyColours.insert(colour).second) << "colour shared: " << colour;
        EXPECT_GE(data->FindPart("weapon"), 0);
    }
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
    EXPECT_EQ(logs().Count(LogLevel::Warning), warningsBefore) << logs().Dump();
}

TEST_F(MythHeroTemplatesTest, TheKindsCarryTheirOwnTunablesAndEffects) {
    // Casting a null pointer gives null again, so the single assertion covers both a failed
    // template and a hero of the wrong class. The other kinds below rely on the same.
    auto* aoBing = dynamic_cast<game::YingLing_AoBing*>(Make(kinds::AoBing));
    ASSERT_NE(aoBing, nullptr);
    EXPECT_EQ(aoBing->dragonPrefab, effects::AoBingDragon);
    EXPECT_EQ(aoBing->dashCount, 4);

    auto* jiangZiYa = dynamic_cast<game::YingLing_JiangZiYa*>(Make(kinds::JiangZiYa));
    ASSERT_NE(jiangZiYa, nullptr);
    ASSERT_TRUE(jiangZiYa->skillEffect);
    // The effect needs a skeleton apart from the body: it is hidden until the skill runs, and
    // hiding a shared one would hide the hero with it.
    EXPECT_NE(jiangZiYa->skillEffect.get(), jiangZiYa->characterSkeletonAnimation.get());
    EXPECT_FALSE(jiangZiYa->skillEffect->gameObject()->activeSelf()) << "shown only during the skill";
    // The clip is looked up by the name the hero itself carries, so this also fails if that name
    // and the effect's skeleton disagree.
    EXPECT_NEAR(ClipSeconds(jiangZiYa->skillEffect.get(), jiangZiYa->skillEffectAnimationName), 0.6f, 0.15f);
    EXPECT_EQ(jiangZiYa->attacksPerSkill, 8);

    auto* leiZhenZi = dynamic_cast<game::YingLing_LeiZhenZi*>(Make(kinds::LeiZhenZi));
    ASSERT_NE(leiZhenZi, nullptr);
    ASSERT_TRUE(leiZhenZi->skeletonAnimation);
    EXPECT_NE(leiZhenZi->skeletonAnimation.get(), leiZhenZi->characterSkeletonAnimation.get());
    // The lightning visual starts as a hidden child of the hero, with a skeleton separate from the
    // body's.
    EXPECT_EQ(leiZhenZi->skeletonAnimation->transform()->parent(), leiZhenZi->transform());
    EXPECT_FALSE(leiZhenZi->skeletonAnimation->gameObject()->activeSelf()) << "hidden at creation";
    // Any positive length will do here; the check is that the clip exists, since an absent one
    // gives -1.
    EXPECT_GT(ClipSeconds(leiZhenZi->skeletonAnimation.get(), "idle3"), 0.0f);
    EXPECT_NEAR(ClipSeconds(leiZhenZi->skeletonAnimation.get(), "animation"), 0.25f, 0.1f);
    EXPECT_FLOAT_EQ(leiZhenZi->skillInterval, 8.0f);

    auto* nuWa = dynamic_cast<game::YingLing_NuWa*>(Make(kinds::NuWa));
    ASSERT_NE(nuWa, nullptr);
    // This kind replaces the shared projectile with a template of its own.
    EXPECT_EQ(nuWa->genericProjectilePrefab, effects::NuWaProjectile);
    EXPECT_EQ(nuWa->attacksBeforeStun, 5);

    auto* shenGongBao = dynamic_cast<game::YingLing_ShenGongBao*>(Make(kinds::ShenGongBao));
    ASSERT_NE(shenGongBao, nullptr);
    EXPECT_EQ(shenGongBao->blackWindPrefab, effects::ShenGongBaoBlackWind);
    EXPECT_EQ(shenGongBao->Element(), game::HeroElement::Wind);

    auto* taiShangLaoJun = dynamic_cast<game::YingLing_TaiShangLaoJun*>(Make(kinds::TaiShangLaoJun));
    ASSERT_NE(taiShangLaoJun, nullptr);
    EXPECT_EQ(taiShangLaoJun->diamondBraceletPrefab, effects::DiamondBracelet);
    EXPECT_EQ(taiShangLaoJun->diamondBraceletAttackCount, 5);
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

TEST_F(MythHeroTemplatesTest, TheEffectTemplatesCarryTheirComponentsAndAnimations) {
    // Warnings logged during setup are left out, so only the effect templates are held to account.
    const int warningsBefore = logs().Count(LogLevel::Warning);
    GameObject* dragon = engine::Templates::Instantiate(effects::AoBingDragon);
    ASSERT_NE(dragon, nullptr);
    EXPECT_NE(dragon->GetComponent<game::AoBingDragon>(), nullptr);
    const auto* figure = dragon->GetComponentInChildren<engine::SkeletonAnimation>();
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(figure->animationState()->GetCurrent(0), nullptr);
    EXPECT_TRUE(figure->animationState()->GetCurrent(0)->loop());
    // A long figure along +x, its head in front.
    const engine::Rect bounds = figure->LocalBounds();
    // Bounds 4 wide and 1 high pass, while 3 by 1 fails because the comparison is strict.
    EXPECT_GT(bounds.width, 3.0f * bounds.height);
    const engine::SkeletonData* dragonData = figure->skeletonDataAsset().get();
    EXPECT_GT(dragonData->parts()[static_cast<size_t>(dragonData->FindPart("head"))].offset.x, 0.0f);

    GameObject* shot = engine::Templates::Instantiate(effects::NuWaProjectile);
    ASSERT_NE(shot, nullptr);
    EXPECT_NE(shot->GetComponent<game::YingLingWeaponProjectile>(), nullptr);

    GameObject* wind = engine::Templates::Instantiate(effects::ShenGongBaoBlackWind);
    ASSERT_NE(wind, nullptr);
    EXPECT_NE(wind->GetComponent<game::ShenGongBaoBlackWind>(), nullptr);
    const auto* body = wind->GetComponent<engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    // A kinematic body without gravity or rotation is not pushed about by the physics, and the
    // trigger box reports overlaps without blocking what it touches.
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FLOAT_EQ(body->gravityScale(), 0.0f);
    EXPECT_TRUE(body->freezeRotation());
    const auto* box = wind->GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_NE(wind->GetComponentInChildren<engine::SkeletonAnimation>(), nullptr);

    GameObject* braceletObject = engine::Templates::Instantiate(effects::DiamondBracelet);
    ASSERT_NE(braceletObject, nullptr);
    const auto* bracelet = braceletObject->GetComponent<game::DiamondBracelet>();
    ASSERT_NE(bracelet, nullptr);
    ASSERT_TRUE(bracelet->spineAnimation);
    // The clip name lives on the bracelet and the clip in its skeleton, so the two have to be kept
    // in step.
    EXPECT_TRUE(bracelet->spineAnimation->HasAnimation(bracelet->flightAnimationName));
    EXPECT_EQ(bracelet->hitEffectPrefab, effects::DiamondBraceletHit);
    // Instantiated through the bracelet's own field, so the test follows the same name the
    // component holds.
    GameObject* hit = engine::Templates::Instantiate(bracelet->hitEffectPrefab);
    ASSERT_NE(hit, nullptr);
    const auto* hitFigure = hit->GetComponentInChildren<engine::SkeletonAnimation>(true);
    ASSERT_NE(hitFigure, nullptr);
    // The hit clip's name is kept on the bracelet although the clip belongs to the hit effect's
    // skeleton. Renaming it in one place alone fails here.
    EXPECT_TRUE(hitFigure->HasAnimation(bracelet->hitAnimationName));
    EXPECT_EQ(logs().Count(LogLevel::Warning), warningsBefore) << logs().Dump();
}

}  // namespace
