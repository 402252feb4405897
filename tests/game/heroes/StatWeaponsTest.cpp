// FengYinHalberd, DragonTendonRope, JadeRabbitShuttle, OpenHeavenPearl and SnakeBoneWhip: the
// weapons that act through their flat values, multipliers and a roll per hit.

#include "game/heroes/DragonTendonRope.h"
#include "game/heroes/FengYinHalberd.h"
#include "game/heroes/JadeRabbitShuttle.h"
#include "game/heroes/OpenHeavenPearl.h"
#include "game/heroes/SnakeBoneWhip.h"
#include "game/heroes/YingLing_TaiShangLaoJun.h"
#include "tests/game/heroes/WeaponKindTestSupport.h"

#include "engine/core/Random.h"

using engine::Vector3;
using game::Monster;
using game::WeaponType;

namespace {

// The weapon tests here pass their rolls to engine::Random::Script just before the call that draws
// them. A comparison at a chance's exact edge is therefore repeatable.
class StatWeaponsTest : public weaponkindtest::WeaponKindTest {};

// A kind derived from TaiShangLaoJun counts as TaiShangLaoJun.
class LaterLaoJun : public game::YingLing_TaiShangLaoJun {};

TEST_F(StatWeaponsTest, FengYinHalberdAddsItsFlatValuesOnly) {
    herotest::TestHero* hero = PlacedHero(10.0f, 2.0f);
    auto* weapon = ArmWith<game::FengYinHalberd>(hero, "FengYinHalberd");
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(hero->CurrentAttackType(), WeaponType::鞭);
    // The hero brings damage 10 and radius 2.0, so the weapon's flat part is 3 and 0.5. The speed
    // factor of 1.0 below shows that nothing is multiplied on top.
    EXPECT_FLOAT_EQ(hero->GetAttackDamage(), 13.0f);
    EXPECT_FLOAT_EQ(hero->GetAttackRadius(), 2.5f);
    EXPECT_FLOAT_EQ(weapon->GetAttackSpeedMultiplier(), 1.0f);
}

TEST_F(StatWeaponsTest, DragonTendonRopeHitsHarderFromTheRangeTheOwnerHadWithoutIt) {
    herotest::TestHero* hero = PlacedHero(10.0f, 2.0f);
    auto* weapon = ArmWith<game::DragonTendonRope>(hero, "DragonTendonRope");
    ASSERT_NE(weapon, nullptr);
    Monster* monster = AddMonster("M", 0, 0);
    const Vector3 origin = hero->transform()->position();
    struct Row {
        const char* name;
        float distance;
        float expected;
    };
    // The threshold is the hero's own radius of 2.0, not the radius with the rope on. Exactly 2.0
    // already earns the 1.5 factor, while 1.99 stays at 1.0.
    for (const Row& row : {Row{"at the old range", 2.0f, 1.5f}, Row{"just inside it", 1.99f, 1.0f},
                           Row{"beyond it", 2.4f, 1.5f}, Row{"close", 0.5f, 1.0f}}) {
        SCOPED_TRACE(row.name);
        // Depth does not count: only the board plane.
        monster->transform()->SetPosition(origin + Vector3(row.distance, 0.0f, 5.0f));
        EXPECT_FLOAT_EQ(weapon->GetAttackDamageMultiplierAgainst(monster), row.expected);
    }
    // With no target there is no distance to measure, so the factor is the neutral 1.0.
    EXPECT_FLOAT_EQ(weapon->GetAttackDamageMultiplierAgainst(nullptr), 1.0f);
}

TEST_F(StatWeaponsTest, JadeRabbitShuttleRollsOncePerAttackAndHoldsTheResultUntilTheNext) {
    herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, WeaponType::投掷);
    auto* weapon = ArmWith<game::JadeRabbitShuttle>(hero, "JadeRabbitShuttle");
    ASSERT_NE(weapon, nullptr);
    struct Row {
        const char* name;
        double roll;
        float expected;
    };
    // The roll wins when it is at or below the chance of 0.15: 0.15 doubles the damage and
    // 0.1500001 does not.
    for (const Row& row : {Row{"at the chance", 0.15, 2.0f}, Row{"just above", 0.1500001, 1.0f}, Row{"zero", 0.0, 2.0f},
                           Row{"one", 1.0, 1.0f}}) {
        SCOPED_TRACE(row.name);
        engine::Random::Script({row.roll});
        weapon->OnAttackStarted();
        EXPECT_FLOAT_EQ(weapon->GetAttackDamageMultiplier(), row.expected);
        // Only one roll was scripted, and the second query must still agree with the first. The
        // result belongs to the attack, so asking for the multiplier must not roll again.
        EXPECT_FLOAT_EQ(weapon->GetAttackDamageMultiplier(), row.expected) << "every query until the next attack";
    }
    // A chance of 2.0 lets even the highest roll, 1.0, succeed. The multiplier of -3 is therefore
    // the one in force, and the 0 below can only come from clamping it.
    weapon->doubleDamageChance = 2.0f;
    weapon->doubleDamageMultiplier = -3.0f;
    engine::Random::Script({1.0});
    weapon->OnAttackStarted();
    EXPECT_FLOAT_EQ(weapon->GetAttackDamageMultiplier(), 0.0f) << "a negative factor counts as 0";
}

TEST_F(StatWeaponsTest, OpenHeavenPearlDoublesDamageAndMoreOnTaiShangLaoJunAndItsSubclasses) {
    herotest::TestHero* plain = PlacedHero(10.0f);
    auto* onPlain = ArmWith<game::OpenHeavenPearl>(plain, "OpenHeavenPearl");
    ASSERT_NE(onPlain, nullptr);
    EXPECT_FLOAT_EQ(onPlain->GetAttackDamageMultiplier(), 2.0f);
    EXPECT_FLOAT_EQ(plain->GetAttackDamage(), 34.0f) << "(10 + 7) × 2";

    // The Id given here is an unrelated one, so the 2.5 factor can only come from the object's
    // class, which derives from YingLing_TaiShangLaoJun.
    auto* laoJun = PlacedKind<LaterLaoJun>(10.0f, 2.5f, "另一个");
    auto* onLaoJun = ArmWith<game::OpenHeavenPearl>(laoJun, "OpenHeavenPearl");
    ASSERT_NE(onLaoJun, nullptr);
    EXPECT_FLOAT_EQ(onLaoJun->GetAttackDamageMultiplier(), 2.5f) << "the class decides, not the Id";
}

TEST_F(StatWeaponsTest, SnakeBoneWhipStunsOnALuckyHitButNeverStacksAStun) {
    herotest::TestHero* hero = PlacedHero(10.0f);
    auto* weapon = ArmWith<game::SnakeBoneWhip>(hero, "SnakeBoneWhip");
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->weaponId, "蛇骨鞭");
    EXPECT_EQ(weapon->grade, game::WeaponGrade::白色);
    Monster* monster = AddMonster("M", 2, 0);

    // A roll of 0.11 misses and 0.1 stuns, so the chance lies between them, with 0.1 itself
    // counting as a hit.
    engine::Random::Script({0.11});
    weapon->OnHitMonster(monster);
    EXPECT_FALSE(monster->IsStunned());
    engine::Random::Script({0.1});
    weapon->OnHitMonster(monster);
    EXPECT_TRUE(monster->IsStunned());
    EXPECT_EQ(monster->StunLayer(), 1);
    // A roll of 0.0 would win at the same chance, so the layer staying at 1 is due to the stun
    // already running and not to bad luck.
    engine::Random::Script({0.0});
    weapon->OnHitMonster(monster);
    EXPECT_EQ(monster->StunLayer(), 1) << "an already stunned monster refuses";
    // The refused hit must not leave a second stun behind: 2.1 seconds after the only one that
    // took hold, the monster is free.
    StepSeconds(2.1f, unittest::FRAME);
    EXPECT_FALSE(monster->IsStunned());
}

}  // namespace
