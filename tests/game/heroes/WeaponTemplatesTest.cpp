// The shipped weapon content: the seventeen templates built from their configs, the library that
// lists them, the effect templates they make, and the initial loadout of the twelve heroes.

#include "game/heroes/WeaponTemplates.h"

#include "game/heroes/ChaseWindSword.h"
#include "game/heroes/DoubleMaces.h"
#include "game/heroes/DoubleMacesProjectile.h"
#include "game/heroes/DragonTendonRope.h"
#include "game/heroes/ExquisitePagoda.h"
#include "game/heroes/ExquisitePagodaStunZone.h"
#include "game/heroes/FangTianPaintedHalberd.h"
#include "game/heroes/FangTianPaintedHalberdDragon.h"
#include "game/heroes/FengYinHalberd.h"
#include "game/heroes/FireTipSpear.h"
#include "game/heroes/FlameHalberd.h"
#include "game/heroes/GodWhip.h"
#include "game/heroes/HeroTemplates.h"
#include "game/heroes/JadeRabbitShuttle.h"
#include "game/heroes/OpenHeavenPearl.h"
#include "game/heroes/PlayerGameInDataSO.h"
#include "game/heroes/QingFengSword.h"
#include "game/heroes/QingYunSword.h"
#include "game/heroes/QingYunSwordQiEffect.h"
#include "game/heroes/RedEmbroideredBall.h"
#include "game/heroes/SnakeBoneWhip.h"
#include "game/heroes/ThreePointedDoubleEdgedBlade.h"
#include "game/heroes/WeaponItemBase.h"
#include "game/heroes/WeaponLibrarySO.h"
#include "game/heroes/WindThunderGoldenStaff.h"
#include "game/heroes/WindThunderShockwaveExplosion.h"
#include "game/heroes/YingLing.h"
#include "game/props/ItemLibrarySO.h"
#include "tests/game/heroes/WeaponKindTestSupport.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Assets.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

#include <functional>
#include <map>
#include <set>
#include <string>

using engine::LogLevel;
using game::WeaponBase;
using game::WeaponGrade;
using game::WeaponType;

namespace {

// One expected row per shipped weapon. Two tests walk the same rows, so a new weapon or changed
// number is entered once here and is then checked against the instantiated template, the library
// and the weapon item alike.
struct Kind {
    const char* kind;
    // Serves three roles in the checks: the template's weaponId, its weaponName, and the key under
    // which both the weapon library and the item library must find it.
    const char* id;
    WeaponGrade grade;
    WeaponType type;
    int damage;
    // Holds the type check as a plain callable, so rows for unrelated weapon classes can sit in
    // one vector and be tested through a WeaponBase pointer.
    std::function<bool(const WeaponBase*)> isKind;
};

// Turns a weapon class into a run-time check. The cast also succeeds for classes derived from T,
// and a null weapon gives false because dynamic_cast of null is null.
template <class T>
std::function<bool(const WeaponBase*)> Is() {
    return [](const WeaponBase* weapon) { return dynamic_cast<const T*>(weapon) != nullptr; };
}

// Built on the first call and then shared for the rest of the run. Its size is also the number of
// entries the library is expected to list, so adding a row without a library entry fails that test
// as well.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds{
        {"FengYinHalberd", "风吟戟", WeaponGrade::绿色, WeaponType::鞭, 3, Is<game::FengYinHalberd>()},
        {"DragonTendonRope", "龙筋索", WeaponGrade::绿色, WeaponType::鞭, 5, Is<game::DragonTendonRope>()},
        {"JadeRabbitShuttle", "玉兔银梭", WeaponGrade::绿色, WeaponType::投掷, 5, Is<game::JadeRabbitShuttle>()},
        {"QingFengSword", "青锋剑", WeaponGrade::绿色, WeaponType::剑, 2, Is<game::QingFengSword>()},
        {"OpenHeavenPearl", "开天珠", WeaponGrade::紫色, WeaponType::投掷, 7, Is<game::OpenHeavenPearl>()},
        {"FireTipSpear", "火尖枪", WeaponGrade::紫色, WeaponType::枪, 8, Is<game::FireTipSpear>()},
        {"ChaseWindSword", "追风剑", WeaponGrade::金色, WeaponType::剑, 10, Is<game::ChaseWindSword>()},
        {"GodWhip", "打神鞭", WeaponGrade::金色, WeaponType::鞭, 9, Is<game::GodWhip>()},
        {"RedEmbroideredBall", "红绣球", WeaponGrade::金色, WeaponType::投掷, 11, Is<game::RedEmbroideredBall>()},
        {"SnakeBoneWhip", "蛇骨鞭", WeaponGrade::白色, WeaponType::剑, 1, Is<game::SnakeBoneWhip>()},
        {"DoubleMaces", "双锏", WeaponGrade::白色, WeaponType::投掷, 1, Is<game::DoubleMaces>()},
        {"ExquisitePagoda", "玲珑宝塔", WeaponGrade::金色, WeaponType::剑, 1, Is<game::ExquisitePagoda>()},
        {"FangTianPaintedHalberd", "方天画戟", WeaponGrade::白色, WeaponType::枪, 1, Is<game::FangTianPaintedHalberd>()},
        {"FlameHalberd", "烈焰戟", WeaponGrade::蓝色, WeaponType::枪, 4, Is<game::FlameHalberd>()},
        {"QingYunSword", "青云剑", WeaponGrade::蓝色, WeaponType::剑, 4, Is<game::QingYunSword>()},
        {"ThreePointedDoubleEdgedBlade", "三尖两刃刀", WeaponGrade::白色, WeaponType::枪, 1,
         Is<game::ThreePointedDoubleEdgedBlade>()},
        {"WindThunderGoldenStaff", "风雷黄金棍", WeaponGrade::金色, WeaponType::剑, 1, Is<game::WindThunderGoldenStaff>()},
    };
    return kinds;
}

class WeaponTemplatesTest : public weaponkindtest::WeaponKindTest {};

TEST_F(WeaponTemplatesTest, EachKindsTemplateCarriesItsConfiguredValuesAndASwungSpriteOfTheWeapon) {
    // Emptied first so that the log counts after the loop cover just the instantiations made here
    // and none of the fixture's set-up.
    logs().Clear();
    for (const Kind& row : Kinds()) {
        SCOPED_TRACE(row.kind);
        engine::GameObject* object = engine::Templates::Instantiate(game::WeaponTemplates::TemplatePath(row.kind));
        ASSERT_NE(object, nullptr);
        const WeaponBase* weapon = object->GetComponent<WeaponBase>();
        // ASSERT leaves the whole test, not just this row, because the lines below dereference the
        // pointer. The EXPECT checks let the remaining rows run.
        ASSERT_NE(weapon, nullptr);
        EXPECT_TRUE(row.isKind(weapon));
        EXPECT_EQ(weapon->weaponId, row.id);
        EXPECT_EQ(weapon->weaponName, row.id);
        EXPECT_FALSE(weapon->weaponDescription.empty());
        EXPECT_EQ(weapon->grade, row.grade);
        EXPECT_EQ(weapon->type, row.type);
        EXPECT_EQ(weapon->attackDamage, row.damage);
        ASSERT_TRUE(weapon->meleeVisualTransform);
        // The pivot must be a transform of its own. If it were the weapon's root, turning it for a
        // swing would turn everything attached to the weapon too.
        EXPECT_NE(weapon->meleeVisualTransform.get(), weapon->transform()) << "the swing turns the sprite's pivot";
        // The search starts at the pivot rather than the root, so a sprite hanging elsewhere on
        // the weapon, which the swing would not move, does not pass.
        const auto* sprite = weapon->meleeVisualTransform->gameObject()->GetComponentInChildren<engine::SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        EXPECT_NE(sprite->sprite(), nullptr) << "the weapon's icon";
    }
    // Read once after the loop, so a single message from one of the seventeen templates is enough
    // to fail; the trace no longer names the row at this point.
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << "every config is shipped";
    EXPECT_EQ(logs().CountContaining("缺失"), 0) << "every icon and effect skeleton is shipped";
}

TEST_F(WeaponTemplatesTest, TheLibraryListsTheSeventeenAndEachHasItsWholeWeaponItem) {
    logs().Clear();
    const auto library = engine::Assets::Load<game::WeaponLibrarySO>(game::WeaponLibrarySO::ResourcePath);
    ASSERT_NE(library, nullptr);
    // The loop below looks up the expected ids and so would not notice a surplus entry. Comparing
    // the sizes catches one.
    EXPECT_EQ(library->weapons.size(), Kinds().size());
    const auto items = engine::Assets::Load<game::ItemLibrarySO>("Config/WeaponItemLibrarySO");
    ASSERT_NE(items, nullptr);
    int whiteWeapons = 0;
    for (const Kind& row : Kinds()) {
        SCOPED_TRACE(row.kind);
        const WeaponBase* weapon = library->GetWeaponById(row.id);
        ASSERT_NE(weapon, nullptr);
        // Checks the way back from a library weapon to its template: the path must equal the one
        // built from the kind name, though the lookup itself went by id.
        EXPECT_EQ(game::WeaponLibrarySO::TemplatePathOf(weapon), game::WeaponTemplates::TemplatePath(row.kind));
        // A missing item and an item of another class both give null here, so the one ASSERT
        // covers both.
        const auto* item = dynamic_cast<const game::WeaponItemBase*>(items->FindItemById(row.id));
        ASSERT_NE(item, nullptr);
        // Weapon fragments are items too. The id must lead to the complete weapon, not to a piece
        // of it.
        EXPECT_FALSE(item->isFragment);
        EXPECT_EQ(item->weaponId, row.id);
        if (row.grade == WeaponGrade::白色) ++whiteWeapons;
    }
    // Counted from the table above: SnakeBoneWhip, DoubleMaces, FangTianPaintedHalberd and
    // ThreePointedDoubleEdgedBlade. The templates' own grades are compared with the same rows in
    // the first test.
    EXPECT_EQ(whiteWeapons, 4) << "the starter weapons";
    EXPECT_EQ(logs().Count(LogLevel::Warning), 0);
}

TEST_F(WeaponTemplatesTest, TheEffectTemplatesCarryTheirComponentsBodiesAndTriggers) {
    logs().Clear();
    using game::WeaponTemplates::DoubleMacesProjectile;
    EXPECT_NE(engine::Templates::Instantiate(DoubleMacesProjectile)->GetComponent<game::DoubleMacesProjectile>(), nullptr);
    engine::GameObject* pagoda = engine::Templates::Instantiate(game::WeaponTemplates::ExquisitePagodaStunZone);
    EXPECT_NE(pagoda->GetComponent<game::ExquisitePagodaStunZone>(), nullptr);
    EXPECT_NE(pagoda->GetComponent<engine::Rigidbody2D>(), nullptr);
    // An ASSERT, since the next line reads through the pointer. The body and the trigger flag
    // together let the zone report overlaps without pushing anything away.
    ASSERT_NE(pagoda->GetComponent<engine::CircleCollider2D>(), nullptr);
    EXPECT_TRUE(pagoda->GetComponent<engine::CircleCollider2D>()->isTrigger());
    EXPECT_NE(engine::Templates::Instantiate(game::WeaponTemplates::FangTianDragon)
                  ->GetComponent<game::FangTianPaintedHalberdDragon>(),
              nullptr);
    EXPECT_NE(engine::Templates::Instantiate(game::WeaponTemplates::QingYunSwordQi)->GetComponent<game::QingYunSwordQiEffect>(),
              nullptr);
    // Searches the children as well, so the skeleton may sit below the root of the effect.
    EXPECT_NE(engine::Templates::Instantiate(game::WeaponTemplates::ThreePointedBurn)
                  ->GetComponentInChildren<engine::SkeletonAnimation>(),
              nullptr);
    engine::GameObject* shockwave = engine::Templates::Instantiate(game::WeaponTemplates::WindThunderShockwave);
    EXPECT_NE(shockwave->GetComponent<game::WindThunderShockwaveExplosion>(), nullptr);
    EXPECT_NE(shockwave->GetComponent<engine::Rigidbody2D>(), nullptr);
    ASSERT_NE(shockwave->GetComponent<engine::CircleCollider2D>(), nullptr);
    // The ring tests of the shockwave build on this radius: their ring starts at 0.15 and ends at
    // 1.0, which are 15 and 100 percent of it.
    EXPECT_FLOAT_EQ(shockwave->GetComponent<engine::CircleCollider2D>()->radius(), 1.0f);
    EXPECT_EQ(logs().Count(LogLevel::Warning), 0) << "every effect skeleton is shipped";
}

TEST_F(WeaponTemplatesTest, TheInitialLoadoutArmsEachOfTheTwelveHeroesWithAWeaponOfItsOwnType) {
    // Set before the heroes are instantiated, so the shipped library is in place by the time their
    // weapons are asked for.
    manager->weaponLibrary = engine::Assets::Load<game::WeaponLibrarySO>(game::WeaponLibrarySO::ResourcePath);
    // The instance is reached through static calls and so can outlive a test. It is reset here to
    // begin from the initial loadout, and again at the end so later tests do not inherit this one.
    game::PlayerGameInDataSO::ResetRuntimeInstance();
    const std::map<std::string, std::string> expected{
        {"AoBing", "方天画戟"},  {"WenZhong", "龙筋索"},       {"JiangZiYa", "打神鞭"},    {"MoLiQing", "青锋剑"},
        {"LeiZhenZi", "风雷黄金棍"}, {"MoLiShou", "双锏"},       {"NuWa", "红绣球"},         {"NeZha", "火尖枪"},
        {"ShenGongBao", "追风剑"},  {"TuoTaTianWang", "玲珑宝塔"}, {"TaiShangLaoJun", "开天珠"}, {"YangJian", "三尖两刃刀"}};
    // The loop only visits expected heroes; the size check is what fails when the loadout holds an
    // extra or missing entry.
    EXPECT_EQ(game::PlayerGameInDataSO::Instance()->equipList.size(), expected.size());
    for (const auto& [kind, weaponId] : expected) {
        SCOPED_TRACE(kind);
        engine::GameObject* object = engine::Templates::Instantiate(game::HeroTemplates::TemplatePath(kind));
        ASSERT_NE(object, nullptr);
        const auto* hero = object->GetComponent<game::YingLing>();
        ASSERT_NE(hero, nullptr);
        const WeaponBase* weapon = hero->Weapon();
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->weaponId, weaponId);
        // Ties the loadout to the hero: swapping two weapons of different types between heroes
        // would break this even if the expected ids were edited to match.
        EXPECT_EQ(weapon->type, hero->DefaultAttackType());
    }
    game::PlayerGameInDataSO::ResetRuntimeInstance();
}

}  // namespace
