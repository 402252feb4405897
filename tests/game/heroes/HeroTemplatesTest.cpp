/*
 * Exercises the path from a hero kind's name to a finished hero object. A test stores a JSON
 * config, and sometimes a skeleton, under the asset paths derived from the kind's name, registers
 * the kind, then instantiates its template and inspects the hero, its children and the log. Assets
 * go in before the registration and the instantiation, and the same kind string has to be used in
 * each step. The closing tests look at the shared projectile and pickup templates and at the icons
 * of the weapon item library.
 */
#include "game/heroes/HeroTemplates.h"

#include "game/heroes/PlayerGameInDataSO.h"
#include "game/heroes/WeaponFragmentPickup.h"
#include "game/heroes/WeaponItemBase.h"
#include "game/heroes/WeaponLibrarySO.h"
#include "game/heroes/YingLing.h"
#include "game/heroes/YingLingWeaponProjectile.h"
#include "game/props/ItemLibrarySO.h"
#include "tests/game/heroes/HeroTestSupport.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

using engine::GameObject;
using engine::LogLevel;
using game::WeaponType;
namespace templates = game::HeroTemplates;

namespace {

// A hero kind with a tunable of its own.
class TunedHero : public game::YingLing {
public:
    // The default differs from the 6 and the 3 that configs below supply, so reading back 10
    // proves that nothing was written.
    int attacksPerSkill = 10;
    // No config below supplies this one. The first test asks for it all the same, to show that an
    // absent key leaves 1.5 in place.
    float skillRadius = 1.5f;
};

class HeroTemplatesTest : public herotest::HeroTest {
protected:
    // Stores the parsed config under the path that belongs to the kind, which is how the template
    // finds it. Malformed JSON makes the parse throw, so a typo in a literal fails the test
    // instead of passing for an empty config.
    static void PutConfig(const std::string& kind, const char* json) {
        auto config = std::make_shared<game::HeroConfig>();
        config->Read(nlohmann::json::parse(json));
        engine::Assets::Put(templates::ConfigPath(kind), config);
    }
    // Null means either that the template gave no object or that the object has no hero component,
    // so callers assert on the result before they use it. Tests that need the concrete class cast
    // it down themselves.
    static game::YingLing* Make(const std::string& kind) {
        GameObject* object = engine::Templates::Instantiate(templates::TemplatePath(kind));
        return object != nullptr ? object->GetComponent<game::YingLing>() : nullptr;
    }
};

TEST_F(HeroTemplatesTest, AHeroIsBuiltFromItsKindsConfigAndBody) {
    // Damage has three entries for maxLevel 3 while speed and radius have one each, so lists of
    // unequal length have to be accepted. The enums are given as numbers: attack type 1 must
    // arrive as 投掷 and element 2 as Wind.
    PutConfig("Tuned", R"({
        "Id": "测试英灵", "ItemName": "测试", "maxLevel": 3,
        "attackDamage": [4, 8, 16], "attackSpeed": [1.5], "attackRadius": [2.5],
        "defaultAttackType": 1, "heroElement": 2, "attackPreDelayNormalized": 0.4,
        "skillName": "雷击", "skillDescripts": "每十次攻击落雷。", "genericProjectileSpeed": 9,
        "idleAnimationName": "idle2", "attacksPerSkill": 6
    })");
    engine::Assets::Put(templates::BodyPath("Tuned"), herotest::MakeBodyData());
    // The callback reads only what this kind adds. Shared fields such as Id and attackDamage have
    // to reach the hero without its help.
    templates::RegisterHero<TunedHero>("Tuned", [](TunedHero& hero, const game::HeroConfig& config) {
        config.ReadTunable("attacksPerSkill", hero.attacksPerSkill);
        config.ReadTunable("skillRadius", hero.skillRadius);
    });
    auto* hero = dynamic_cast<TunedHero*>(Make("Tuned"));
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->Id, "测试英灵");
    EXPECT_EQ(hero->ItemName, "测试");
    EXPECT_EQ(hero->maxLevel, 3);
    EXPECT_EQ(hero->attackDamage, (std::vector<float>{4, 8, 16}));
    EXPECT_EQ(hero->defaultAttackType, WeaponType::投掷);
    EXPECT_EQ(hero->Element(), game::HeroElement::Wind);
    EXPECT_FLOAT_EQ(hero->attackPreDelayNormalized, 0.4f);
    EXPECT_EQ(hero->skillName, "雷击");
    EXPECT_EQ(hero->skillDescripts, "每十次攻击落雷。");
    EXPECT_FLOAT_EQ(hero->genericProjectileSpeed, 9.0f);
    EXPECT_EQ(hero->attacksPerSkill, 6) << "the kind's own tunable";
    // What the file leaves out keeps the defaults.
    EXPECT_FLOAT_EQ(hero->skillRadius, 1.5f);
    EXPECT_FLOAT_EQ(hero->genericPiercingHitRadius, 0.2f);
    EXPECT_EQ(hero->normalAttackAnimationName, "atk");

    ASSERT_TRUE(hero->characterSkeletonAnimation);
    EXPECT_EQ(hero->characterSkeletonAnimation->gameObject()->parent(), hero->gameObject());
    // The test body has both an "idle" and an "idle2" clip. Finding "idle2" on track 0 shows that
    // the configured name was in place before the idle loop was started.
    EXPECT_EQ(hero->characterSkeletonAnimation->animationState()->GetCurrent(0)->animationName(), "idle2");
    EXPECT_NE(hero->GetComponent<engine::BoxCollider2D>(), nullptr);
    ASSERT_NE(hero->transform()->Find("LevelBadge"), nullptr);
    ASSERT_TRUE(hero->throwingFirePoint);
    EXPECT_EQ(hero->throwingFirePoint->gameObject()->name(), "FirePoint");
    ASSERT_TRUE(hero->weaponMountPoint);
    EXPECT_EQ(hero->weaponMountPoint->gameObject()->name(), "WeaponMount");
    EXPECT_EQ(hero->genericProjectilePrefab, templates::GenericProjectile);

    // The number on the badge has to follow the level; 2 lies within the configured maxLevel of 3.
    hero->SetLevel(2);
    const auto* label = hero->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "2");
}

TEST_F(HeroTemplatesTest, AKindWithoutConfigOrBodyStillMakesAHero) {
    // Neither a config nor a body is stored for this kind, and no callback is given. The lack of a
    // config is logged as an error and the lack of a body as a warning, yet a usable hero must
    // still come out, drawn by a sprite renderer in place of a skeleton.
    templates::RegisterHero<herotest::TestHero>("Bare");
    game::YingLing* hero = Make("Bare");
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "英灵配置 Config/Heroes/Bare 缺失，使用默认数值。"));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "英灵骨骼 Anim/Heroes/Bare 缺失，以方块显示。"));
    EXPECT_FALSE(hero->characterSkeletonAnimation);
    EXPECT_NE(hero->GetComponent<engine::SpriteRenderer>(), nullptr);
    EXPECT_EQ(hero->skillName, "技能名称");
    EXPECT_EQ(hero->defaultAttackType, WeaponType::剑);

    // Here the config exists but one value has the wrong type. The field keeps its 10, the warning
    // names the key, and the hero is built regardless.
    PutConfig("Wrong", R"({"attacksPerSkill": "many"})");
    templates::RegisterHero<TunedHero>("Wrong", [](TunedHero& tuned, const game::HeroConfig& config) {
        config.ReadTunable("attacksPerSkill", tuned.attacksPerSkill);
    });
    auto* tuned = dynamic_cast<TunedHero*>(Make("Wrong"));
    ASSERT_NE(tuned, nullptr);
    EXPECT_EQ(tuned->attacksPerSkill, 10);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "attacksPerSkill"));
}

// Every row holds exactly one wrong value, so exactly one "default used" warning is expected and
// the other tunable must still be read normally.
TEST_F(HeroTemplatesTest, AWrongTunableIsReportedUnderItsFullNameAndLeavesTheValue) {
    struct Row {
        const char* name;
        const char* json;
        // Text the log must contain. It also tells the checks at the end of the loop which of the
        // two tunables is the wrong one.
        const char* warning;
    };
    const Row rows[] = {
        {"a text for a number", R"({"attacksPerSkill": "many", "offsets": [1, 2]})",
         "'attacksPerSkill': expected a whole number"},
        {"a text inside a list", R"({"attacksPerSkill": 3, "offsets": [1, "x"]})", "'offsets[1]': expected a number"},
        {"no list at all", R"({"attacksPerSkill": 3, "offsets": 4})", "'offsets': expected a list"},
    };
    int kindNumber = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clearing the log keeps the count of one warning per row from adding up over the rows.
        // The numbered kinds, Wrong1 to Wrong3, give each row a config and a template of its own.
        logs().Clear();
        const std::string kind = "Wrong" + std::to_string(++kindNumber);
        PutConfig(kind, row.json);
        // The starting 9 appears in no row's list, which exposes a half-read list: for [1, "x"]
        // the result must still be {9}, not {1}.
        std::vector<float> offsets{9.0f};
        int attacksPerSkill = 10;
        // The tunables are read into locals captured by reference, not into the hero, so this
        // template may only be instantiated while the current iteration is running.
        templates::RegisterHero<TunedHero>(kind, [&](TunedHero&, const game::HeroConfig& config) {
            config.ReadTunable("attacksPerSkill", attacksPerSkill);
            config.ReadTunable("offsets", offsets);
        });
        ASSERT_NE(Make(kind), nullptr);
        EXPECT_EQ(logs().CountContaining("，使用默认值。"), 1) << logs().Dump();
        EXPECT_TRUE(logs().Contains(LogLevel::Warning, row.warning)) << logs().Dump();
        // The first row's warning does not mention "offsets", so it expects {1, 2} and the
        // untouched 10. The other two rows expect the untouched {9} and the 3 read from the
        // config.
        const bool listIsWrong = std::string(row.warning).find("offsets") != std::string::npos;
        const std::vector<float> expectedOffsets = listIsWrong ? std::vector<float>{9.0f} : std::vector<float>{1.0f, 2.0f};
        EXPECT_EQ(offsets, expectedOffsets);
        EXPECT_EQ(attacksPerSkill, listIsWrong ? 3 : 10);
    }
}

TEST_F(HeroTemplatesTest, TheLoadoutsWeaponIsMountedOnTheWeaponMount) {
    // The loadout is looked up by this Id, not by the kind's name "Armed", so the same text has to
    // be passed to SetWeaponId below.
    PutConfig("Armed", R"({"Id": "带兵器的英灵"})");
    templates::RegisterHero<herotest::TestHero>("Armed");
    herotest::RegisterRecordingWeapon(WeaponType::鞭, "Test/LoadoutWhip");
    // The library lists template paths, while the loadout names a weaponId, the one
    // RegisterRecordingWeapon gives its weapon. Both are set before the hero is made, because the
    // weapon is expected straight after instantiation, with no frame stepped in between.
    auto library = std::make_shared<game::WeaponLibrarySO>();
    library->weapons = {"Test/LoadoutWhip"};
    manager->weaponLibrary = library;
    game::PlayerGameInDataSO::Instance()->SetWeaponId("带兵器的英灵", "记录武器");
    game::YingLing* hero = Make("Armed");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero->Weapon(), nullptr);
    EXPECT_EQ(hero->Weapon()->transform()->parent(), hero->weaponMountPoint.get());
    EXPECT_EQ(hero->Weapon()->Owner(), hero);
    // The config names no attack type, and a hero without one defaults to 剑, so 鞭 can only have
    // come from the mounted weapon.
    EXPECT_EQ(hero->CurrentAttackType(), WeaponType::鞭);
}

TEST_F(HeroTemplatesTest, TheProjectileAndThePickupTemplatesCarryTheirParts) {
    GameObject* orb = engine::Templates::Instantiate(templates::GenericProjectile);
    ASSERT_NE(orb, nullptr);
    EXPECT_NE(orb->GetComponent<game::YingLingWeaponProjectile>(), nullptr);
    EXPECT_EQ(orb->GetComponentsInChildren<engine::SpriteRenderer>().size(), 2u) << "a glowing orb";

    GameObject* pickupObject = engine::Templates::Instantiate(templates::FragmentPickup);
    ASSERT_NE(pickupObject, nullptr);
    auto* pickup = pickupObject->GetComponent<game::WeaponFragmentPickup>();
    ASSERT_NE(pickup, nullptr);
    EXPECT_NE(pickupObject->GetComponent<engine::BoxCollider2D>(), nullptr);
    ASSERT_TRUE(pickup->iconRenderer);
    ASSERT_TRUE(pickup->qualityBackgroundRenderer);
    // The icon must draw over its quality frame and the frame over order 12, which together put
    // both above the units.
    EXPECT_GT(pickup->iconRenderer->sortingOrder(), pickup->qualityBackgroundRenderer->sortingOrder());
    EXPECT_GT(pickup->qualityBackgroundRenderer->sortingOrder(), 12) << "above the units";
    for (const auto* frame : {&pickup->whiteQualitySprite, &pickup->greenQualitySprite, &pickup->blueQualitySprite,
                              &pickup->purpleQualitySprite, &pickup->goldQualitySprite}) {
        EXPECT_NE(*frame, nullptr);
    }
}

TEST_F(HeroTemplatesTest, EveryWeaponItemHasAnIconThatLoads) {
    const auto library = engine::Assets::Load<game::ItemLibrarySO>(game::ItemLibrarySO::WeaponItemLibraryPath);
    ASSERT_NE(library, nullptr);
    int items = 0;
    for (const auto& item : library->Items()) {
        SCOPED_TRACE(item->itemId);
        ++items;
        ASSERT_FALSE(item->icon.empty());
        EXPECT_NE(engine::Sprites::Load(item->icon), nullptr);
        const auto* weapon = dynamic_cast<const game::WeaponItemBase*>(item.get());
        ASSERT_NE(weapon, nullptr);
        // Checked in both directions: a fragment whose icon path lacks the "Fragment" ending
        // fails, and so does a whole weapon whose path has it.
        EXPECT_EQ(item->icon.ends_with("Fragment"), weapon->isFragment) << "fragments are drawn broken";
    }
    // Without this count an empty library would pass, as the loop would check nothing. Adding or
    // removing a weapon item means changing the number.
    EXPECT_EQ(items, 26);
}

}  // namespace
