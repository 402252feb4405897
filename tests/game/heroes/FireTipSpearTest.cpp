/*
 * Checks a spear that counts attacks and, on every fifth counted one, enters a timed phase of
 * doubled attack speed with a visible effect. Attacks are counted by calling OnAttackStarted by
 * hand, while the end of the phase comes from stepping game time. The phase also needs a monster
 * in range, so tests that expect it to last add one and step a frame before they count.
 */
#include "game/heroes/FireTipSpear.h"

#include "game/heroes/YingLing_NeZha.h"
#include "tests/game/heroes/WeaponKindTestSupport.h"

#include "engine/core/Transform.h"

using engine::LogLevel;
using game::FireTipSpear;
using game::Monster;
using game::WeaponType;
using unittest::FRAME;

namespace {

class FireTipSpearTest : public weaponkindtest::WeaponKindTest {
protected:
    // A weapon without an effect counts as not showing one, which also keeps the null reference
    // from being followed.
    static bool EffectShown(const FireTipSpear* weapon) {
        return weapon->triggerEffect && weapon->triggerEffect->gameObject()->activeSelf();
    }
};

TEST_F(FireTipSpearTest, TheFifthCountedAttackStartsFiveSecondsOfDoubleSpeedThatLaterAttacksDoNotCount) {
    herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, WeaponType::枪);
    auto* weapon = ArmWith<FireTipSpear>(hero, "FireTipSpear", true);
    ASSERT_NE(weapon, nullptr);
    ASSERT_TRUE(weapon->triggerEffect) << "the shipped template carries its effect";
    // Together with the hero's own 0.01 this makes 0.1, which the doubled factor turns into the
    // 0.2 checked below.
    weapon->attackSpeed = 0.09f;
    EXPECT_FALSE(EffectShown(weapon)) << "hidden at creation";
    // Without a monster in range the phase would end on the next frame, long before its time is
    // up.
    AddMonster("M", 3, 0);
    StepFrames(1, FRAME);

    for (int i = 0; i < 4; ++i) weapon->OnAttackStarted();
    EXPECT_FALSE(weapon->IsRapidFireActive());
    EXPECT_FALSE(EffectShown(weapon));
    // No frame passes between this reading and the fifth attack, so the end time can be compared
    // exactly.
    const float start = Now();
    weapon->OnAttackStarted();
    EXPECT_TRUE(weapon->IsRapidFireActive());
    EXPECT_FLOAT_EQ(weapon->RapidFireEndTime(), start + 5.0f);
    EXPECT_FLOAT_EQ(weapon->GetAttackSpeedMultiplier(), 2.0f);
    EXPECT_FLOAT_EQ(hero->GetAttackSpeed(), 0.2f) << "(level + weapon speed) × 2";
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[火尖枪] 快枪触发，持续 5 秒。"));
    EXPECT_TRUE(EffectShown(weapon));
    EXPECT_EQ(Playing(weapon->triggerEffect.get()), "attack");

    for (int i = 0; i < 7; ++i) weapon->OnAttackStarted();
    EXPECT_EQ(weapon->AttackCount(), 5) << "attacks in rapid fire are not counted";
    EXPECT_FLOAT_EQ(weapon->RapidFireEndTime(), start + 5.0f) << "nor do they extend it";

    StepSeconds(5.0f, FRAME);
    EXPECT_FALSE(weapon->IsRapidFireActive());
    EXPECT_FLOAT_EQ(weapon->GetAttackSpeedMultiplier(), 1.0f);
    // Counting resumes once the phase is over. The seven attacks made during it bring the next
    // trigger no closer, so four are not enough and the fifth starts it.
    for (int i = 0; i < 4; ++i) weapon->OnAttackStarted();
    EXPECT_FALSE(weapon->IsRapidFireActive()) << "the next one needs five more counted attacks";
    weapon->OnAttackStarted();
    EXPECT_TRUE(weapon->IsRapidFireActive());
}

// This owner's phase lasts 8 s instead of 5, and it is measured on the scaled game clock.
TEST_F(FireTipSpearTest, RapidFireLastsEightSecondsOnNeZhaAndFreezesWithTheGameClock) {
    auto* hero = PlacedKind<game::YingLing_NeZha>(10.0f, 2.5f, "哪吒");
    auto* weapon = ArmWith<FireTipSpear>(hero, "FireTipSpear");
    ASSERT_NE(weapon, nullptr);
    AddMonster("M", 3, 0);
    StepFrames(1, FRAME);
    const float start = Now();
    for (int i = 0; i < 5; ++i) weapon->OnAttackStarted();
    EXPECT_FLOAT_EQ(weapon->RapidFireEndTime(), start + 8.0f);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "持续 8 秒"));

    // At scale 0 the 20 s stepped here add nothing to the game clock. Once the scale is back at 1,
    // the phase still has its full length: active at 7.9 s and over at 8.1 s.
    engine::Time::SetTimeScale(0.0f);
    StepSeconds(20.0f, FRAME);
    EXPECT_TRUE(weapon->IsRapidFireActive()) << "paused time does not run it out";
    engine::Time::SetTimeScale(1.0f);
    StepSeconds(7.9f, FRAME);
    EXPECT_TRUE(weapon->IsRapidFireActive());
    StepSeconds(0.2f, FRAME);
    EXPECT_FALSE(weapon->IsRapidFireActive());
}

TEST_F(FireTipSpearTest, RapidFireEndsOnTheFirstFrameWithoutAMonsterInRange) {
    herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, WeaponType::枪);
    auto* weapon = ArmWith<FireTipSpear>(hero, "FireTipSpear");
    ASSERT_NE(weapon, nullptr);
    Monster* monster = AddMonster("M", 3, 0);
    StepFrames(1, FRAME);
    for (int i = 0; i < 5; ++i) weapon->OnAttackStarted();
    // Three frames with the monster present show that the phase holds. Far less than 5 s has
    // passed, so the end that follows can only come from the empty range.
    StepFrames(3, FRAME);
    ASSERT_TRUE(weapon->IsRapidFireActive());
    ASSERT_TRUE(EffectShown(weapon));

    MoveMonster(monster, engine::Vector3(30.0f, 30.0f, 0.0f));
    StepFrames(1, FRAME);
    EXPECT_FALSE(weapon->IsRapidFireActive());
    // An end time of -1 stands for no phase running. The effect is hidden and its animation entry
    // dropped in the same frame.
    EXPECT_FLOAT_EQ(weapon->RapidFireEndTime(), -1.0f);
    EXPECT_FALSE(EffectShown(weapon));
    EXPECT_EQ(weapon->ActiveTriggerEffectEntry(), nullptr);
}

TEST_F(FireTipSpearTest, TheEffectFacesTheFrontMostMonsterAndShowsNothingWithoutOne) {
    // The road supplies the order in which monsters are compared; the one at column 3 is ahead of
    // the one at column 1.
    AddRoadPath();
    herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, WeaponType::枪);
    auto* weapon = ArmWith<FireTipSpear>(hero, "FireTipSpear");
    ASSERT_NE(weapon, nullptr);
    weapon->PlayTriggerEffect();
    EXPECT_FALSE(EffectShown(weapon)) << "no monster in range";

    AddMonster("Behind", 1, 0);
    Monster* front = AddMonster("Front", 3, 0);
    StepFrames(1, FRAME);
    EXPECT_EQ(weapon->FindFrontMostEnemyInAttackRange(), front) << "further along the road";
    weapon->PlayTriggerEffect();
    ASSERT_TRUE(EffectShown(weapon));
    // The direction is taken in the plane only, so a difference in depth between hero and monster
    // does not shorten its x and y parts.
    engine::Vector3 toFront = front->transform()->position() - hero->transform()->position();
    toFront.z = 0.0f;
    // The effect is turned so that its local x axis points at the monster, which is why right is
    // compared with the normalized direction.
    const engine::Vector3 right = weapon->triggerEffect->transform()->right();
    EXPECT_NEAR(right.x, toFront.Normalized().x, 1e-4f);
    EXPECT_NEAR(right.y, toFront.Normalized().y, 1e-4f);

    // The effect plays once and hides when it completes.
    StepSeconds(0.5f, FRAME);
    EXPECT_FALSE(EffectShown(weapon));
}

}  // namespace
