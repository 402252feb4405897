/*
 * Tests a sword that speeds up its hero's attacks for a while after kills and plays a slash effect
 * at the start of an attack. A kill adds a stack with its own expiry time, and the active stacks
 * set the attack speed multiplier. Kills are mostly reported by calling OnKillMonster directly;
 * the last test lets a real blow do it.
 */
#include "game/heroes/ChaseWindSword.h"

#include "tests/game/heroes/WeaponKindTestSupport.h"

#include "engine/core/Transform.h"

#include <cmath>

using game::ChaseWindSword;
using game::Monster;
using unittest::FRAME;

namespace {

class ChaseWindSwordTest : public weaponkindtest::WeaponKindTest {};

TEST_F(ChaseWindSwordTest, KillsStackUpToTwoAndAThirdRenewsTheStackThatExpiresFirst) {
    herotest::TestHero* hero = PlacedHero();
    auto* weapon = ArmWith<ChaseWindSword>(hero, "ChaseWindSword");
    ASSERT_NE(weapon, nullptr);
    EXPECT_FALSE(weapon->ShouldPlayMeleeSwing());
    EXPECT_FLOAT_EQ(weapon->GetAttackSpeedMultiplier(), 1.0f);

    // Stacks do not depend on the monster, so null will do. Each one adds 0.5 to the multiplier:
    // 1, 1.5, 2.
    weapon->OnKillMonster(nullptr);
    EXPECT_FLOAT_EQ(weapon->GetAttackSpeedMultiplier(), 1.5f);
    StepSeconds(1.0f, FRAME);
    weapon->OnKillMonster(nullptr);
    EXPECT_FLOAT_EQ(weapon->GetAttackSpeedMultiplier(), 2.0f);
    StepSeconds(1.0f, FRAME);
    const float third = Now();
    weapon->OnKillMonster(nullptr);
    EXPECT_FLOAT_EQ(weapon->GetAttackSpeedMultiplier(), 2.0f) << "at capacity";
    // A stack lasts 3 s. The kill at t = 2 moves the first stack's expiry from 3 to 5 and leaves
    // the second at 4.
    EXPECT_FLOAT_EQ(weapon->StackExpireTimes()[0], third + 3.0f) << "the oldest stack was renewed";

    StepSeconds(2.1f, FRAME);   // the second stack (from t = 1) expires at t = 4, the renewed one at 5
    EXPECT_FLOAT_EQ(weapon->GetAttackSpeedMultiplier(), 1.5f);
    EXPECT_EQ(weapon->ActiveStackCount(), 1);
    EXPECT_FLOAT_EQ(weapon->StackExpireTimes()[0], third + 3.0f);
    StepSeconds(1.0f, FRAME);
    EXPECT_FLOAT_EQ(weapon->GetAttackSpeedMultiplier(), 1.0f);
}

TEST_F(ChaseWindSwordTest, ALargerStackLimitStillStopsAtTwoAndOneBelowOneCountsAsOne) {
    herotest::TestHero* hero = PlacedHero();
    auto* weapon = ArmWith<ChaseWindSword>(hero, "ChaseWindSword");
    ASSERT_NE(weapon, nullptr);
    // Four kills under a limit of 5 would give 3.0 if the setting were followed; two stacks hold
    // it at 2.0.
    weapon->maxStacks = 5;
    for (int i = 0; i < 4; ++i) weapon->OnKillMonster(nullptr);
    EXPECT_FLOAT_EQ(weapon->GetAttackSpeedMultiplier(), 2.0f);

    // Longer than the 3 s of a stack, so the next part starts from none. With a limit of 0, one
    // stack is still granted.
    StepSeconds(3.1f, FRAME);
    weapon->maxStacks = 0;
    weapon->OnKillMonster(nullptr);
    weapon->OnKillMonster(nullptr);
    EXPECT_FLOAT_EQ(weapon->GetAttackSpeedMultiplier(), 1.5f);
}

TEST_F(ChaseWindSwordTest, EachAttackPlaysTheSlashMirroredTowardTheNearestMonster) {
    herotest::TestHero* hero = PlacedHero();
    auto* weapon = ArmWith<ChaseWindSword>(hero, "ChaseWindSword");
    ASSERT_NE(weapon, nullptr);
    ASSERT_TRUE(weapon->attackEffect);
    engine::GameObject* effect = weapon->attackEffect->gameObject();
    weapon->OnAttackStarted();
    EXPECT_FALSE(effect->activeSelf()) << "no monster in range";

    Monster* left = AddMonster("Left", 1, 0);
    // A second monster farther off, so that the slash has to pick the nearer one.
    AddMonster("Far", 4, 0);
    weapon->OnAttackStarted();
    ASSERT_TRUE(effect->activeSelf());
    EXPECT_EQ(Playing(weapon->attackEffect.get()), "attack");
    const engine::Vector3 scale = effect->transform()->localScale();
    EXPECT_LT(scale.x, 0.0f) << "mirrored toward the left";
    EXPECT_FLOAT_EQ(std::fabs(scale.x), std::fabs(weapon->AttackEffectBaseScale().x));
    const engine::Vector3 offset = left->transform()->position() - hero->transform()->position();
    const float expected = engine::Mathf::Atan2Deg(offset.y, offset.x) - 180.0f;
    // The negative x scale makes local -x the slash's front, so the rotation is the target's angle
    // less 180 degrees. For a target straight to the left that is 180 - 180 = 0, and -x already
    // points at it.
    const engine::Vector3 mirroredRight = effect->transform()->rotation() * engine::Vector3(-1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(mirroredRight.x, offset.Normalized().x, 1e-4f) << "angle " << expected;
    EXPECT_NEAR(mirroredRight.y, offset.Normalized().y, 1e-4f);
}

TEST_F(ChaseWindSwordTest, SwordHeroesDoNotSwingItButKillsThroughTheirBlowsStack) {
    herotest::TestHero* hero = PlacedHero(2000.0f);
    auto* weapon = ArmWith<ChaseWindSword>(hero, "ChaseWindSword");
    ASSERT_NE(weapon, nullptr);
    AddMonster("A", 2, 0, game::GridFaction::Player, 10.0f);
    StepFrames(1, FRAME);
    // Taken before the attack, as the resting pose that the visual must still have two frames into
    // it.
    const engine::Quaternion home = weapon->meleeVisualTransform->localRotation();
    Attack(hero);
    StepFrames(2, FRAME);
    const engine::Quaternion now = weapon->meleeVisualTransform->localRotation();
    EXPECT_FLOAT_EQ(now.z, home.z) << "no swing";
    EXPECT_EQ(weapon->ActiveStackCount(), 1) << "the kill stacked";
}

}  // namespace
