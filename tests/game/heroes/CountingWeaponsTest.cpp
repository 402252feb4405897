// QingFengSword and RedEmbroideredBall: speed factors driven by counted attacks.

#include "game/heroes/QingFengSword.h"
#include "game/heroes/RedEmbroideredBall.h"
#include "tests/game/heroes/WeaponKindTestSupport.h"

#include <vector>

namespace {

// Adds nothing to the shared weapon fixture; it only gives these tests a group name of their own.
class CountingWeaponsTest : public weaponkindtest::WeaponKindTest {};

// Calls OnAttackStarted by hand and reads the factor after each call, so no time has to pass.
// Boosted attacks do not count towards the next trigger: after attack 3 come two boosted ones (4
// and 5) and three counted ones (6, 7 and 8), so the second trigger falls on attack 8, not 6.
TEST_F(CountingWeaponsTest, QingFengSwordDoublesTheWaitsAfterEveryThirdNormalAttack) {
    herotest::TestHero* hero = PlacedHero();
    auto* weapon = ArmWith<game::QingFengSword>(hero, "QingFengSword");
    ASSERT_NE(weapon, nullptr);
    // The factor after each of attacks 1 to 11: attacks 3 and 8 arm two boosts, 5 and 10 use the last.
    const std::vector<float> expected{1, 1, 2, 2, 1, 1, 1, 2, 2, 1, 1};
    for (size_t i = 0; i < expected.size(); ++i) {
        weapon->OnAttackStarted();
        EXPECT_FLOAT_EQ(weapon->GetAttackSpeedMultiplier(), expected[i]) << "after attack " << i + 1;
    }
    // Attack 11 was a counted one, so OnInit has progress to clear here.
    weapon->OnInit();
    EXPECT_EQ(weapon->NormalAttackCount(), 0);
    EXPECT_EQ(weapon->PendingBoostedAttacks(), 0);
}

// A trigger count of 0 and a boost count of 0 both act as 1, and a multiplier of 0.5 acts as 1.
// The first attack therefore already arms a boost, but the factor stays at 1.
TEST_F(CountingWeaponsTest, QingFengSwordRaisesOddTunablesToTheirMinimum) {
    herotest::TestHero* hero = PlacedHero();
    auto* weapon = ArmWith<game::QingFengSword>(hero, "QingFengSword");
    ASSERT_NE(weapon, nullptr);
    weapon->attacksToTrigger = 0;
    weapon->boostedAttackCount = 0;
    weapon->boostedAttackSpeedMultiplier = 0.5f;
    weapon->OnAttackStarted();
    EXPECT_EQ(weapon->PendingBoostedAttacks(), 1) << "every attack triggers, arming one boost";
    EXPECT_FLOAT_EQ(weapon->GetAttackSpeedMultiplier(), 1.0f) << "a boost never slows";
}

// Each full period adds 0.25 to the factor. Six periods reach the cap, 1 + 6 × 0.25 = 2.5, which
// takes 30 attacks with a period of 5 and 24 with a period of 4. One attack before that only five
// steps are done, giving 2.25.
TEST_F(CountingWeaponsTest, RedEmbroideredBallGrowsItsFactorEveryFifthAttackOrFourthOnNuWaUpToItsCap) {
    struct Row {
        const char* id;
        int attacksToFirst;
        int attacksToCap;
        int cell;
    };
    // Each row has a cell of its own because the hero of the first row is still on the board when
    // the second is placed.
    for (const Row& row : {Row{"Hero", 5, 30, 1}, Row{"女娲", 4, 24, 3}}) {
        SCOPED_TRACE(row.id);
        herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, game::WeaponType::投掷, row.id, row.cell);
        auto* weapon = ArmWith<game::RedEmbroideredBall>(hero, "RedEmbroideredBall");
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->IsNuWaOwner(), std::string(row.id) == "女娲");
        // Ten attacks beyond the cap complete two more periods for either owner, so a missing cap
        // would show as 3.0.
        for (int attack = 1; attack <= row.attacksToCap + 10; ++attack) {
            weapon->OnAttackStarted();
            if (attack == row.attacksToFirst - 1) {
                EXPECT_FLOAT_EQ(weapon->GetAttackSpeedMultiplier(), 1.0f);
            }
            if (attack == row.attacksToFirst) {
                EXPECT_FLOAT_EQ(weapon->GetAttackSpeedMultiplier(), 1.25f);
            }
            if (attack == row.attacksToCap - 1) {
                EXPECT_FLOAT_EQ(weapon->GetAttackSpeedMultiplier(), 2.25f);
            }
        }
        EXPECT_FLOAT_EQ(weapon->GetAttackSpeedMultiplier(), 2.5f) << "capped and kept";
    }
}

TEST_F(CountingWeaponsTest, RedEmbroideredBallTellsNuWaByTheExactId) {
    // The id ends in a space, which is enough to make it a different one. Four attacks would raise
    // the factor to 1.25 for the exact id, while here the period stays at 5.
    herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, game::WeaponType::投掷, "女娲 ");
    auto* weapon = ArmWith<game::RedEmbroideredBall>(hero, "RedEmbroideredBall");
    ASSERT_NE(weapon, nullptr);
    EXPECT_FALSE(weapon->IsNuWaOwner());
    weapon->OnAttackStarted();
    weapon->OnAttackStarted();
    weapon->OnAttackStarted();
    weapon->OnAttackStarted();
    EXPECT_FLOAT_EQ(weapon->GetAttackSpeedMultiplier(), 1.0f);
}

}  // namespace
