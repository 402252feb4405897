// GodWhip and the trigger-effect procedure it shares with the other effect weapons.

#include "game/heroes/GodWhip.h"

#include "game/heroes/YingLing_JiangZiYa.h"
#include "tests/game/heroes/WeaponKindTestSupport.h"

#include "engine/core/Random.h"

using engine::LogLevel;
using game::GodWhip;
using game::Monster;
using game::WeaponType;
using unittest::FRAME;

namespace {

// Checks GodWhip's chance of an empowered attack, the bonus damage it brings and the effect shown
// for it. Random::Script fixes the roll that OnAttackStarted makes; the result holds until the
// next attack starts, and each hit reported meanwhile, by the whip or by a skill, adds
// BonusDamage. The effect is tracked by its latest animation entry, whose completion hides it, and
// the bonus does not depend on the effect being there.
class GodWhipTest : public weaponkindtest::WeaponKindTest {
protected:
    static bool EffectShown(const GodWhip* weapon) { return weapon->triggerEffect->gameObject()->activeSelf(); }
};

TEST_F(GodWhipTest, TheBonusIsTheOwnersDamageShareRoundedHalfToEvenInSinglePrecisionAndAtLeastOne) {
    struct Row {
        float ownerDamage;   // level damage; the whip adds 9
        int bonus;
    };
    herotest::TestHero* hero = PlacedHero(0.0f, 2.5f, WeaponType::鞭);
    auto* weapon = ArmWith<GodWhip>(hero, "GodWhip");
    ASSERT_NE(weapon, nullptr);
    for (const Row& row : {Row{4.0f, 1}, Row{2.5f, 1}, Row{12.5f, 2}, Row{17.5f, 4}, Row{0.0f, 1}}) {
        SCOPED_TRACE(row.ownerDamage);
        // With the weapon's own damage at 0 the level damage stands alone. 12.5 × 0.2 is 2.5 and
        // rounds to the even 2, 17.5 gives 3.5 and rounds to 4, and 2.5 gives 0.5, which rounds to
        // 0 and is lifted to 1. The 12.5 row also guards the precision: 0.2f widened to double
        // puts the product just above 2.5, which would round to 3.
        weapon->attackDamage = 0;
        hero->attackDamage = {row.ownerDamage};
        EXPECT_EQ(weapon->BonusDamage(), row.bonus);
    }
}

TEST_F(GodWhipTest, AnEmpoweredAttackGivesEveryHitUntilTheNextAttackItsBonusWithTheOwnerAsKiller) {
    herotest::TestHero* hero = PlacedHero(11.0f, 2.5f, WeaponType::鞭);   // 11 + 9 = 20, bonus 4
    auto* weapon = ArmWith<GodWhip>(hero, "GodWhip");
    ASSERT_NE(weapon, nullptr);
    Monster* a = AddMonster("A", 2, 0);
    Monster* b = AddMonster("B", 3, 0);
    StepFrames(1, FRAME);

    // The chance of 0.2 includes its upper bound, so a roll of exactly 0.2 empowers and 0.21 below
    // does not. One roll serves the whole attack, however many monsters it hits.
    engine::Random::Script({0.2});
    Attack(hero);
    EXPECT_TRUE(weapon->IsEmpoweredAttack());
    EXPECT_FLOAT_EQ(Lost(a), 24.0f) << "the whip's blow and its own bonus";
    EXPECT_FLOAT_EQ(Lost(b), 24.0f);
    // A skill hit reported this way brings no blow of the whip, so the loss grows by the bonus
    // alone: 24 + 4 = 28.
    hero->NotifyMonsterHit(a);   // a skill hit before the next attack
    EXPECT_FLOAT_EQ(Lost(a), 28.0f);

    engine::Random::Script({0.21});
    Attack(hero);
    EXPECT_FALSE(weapon->IsEmpoweredAttack());
    // The plain attack adds just the blow, 28 + 20 = 48.
    EXPECT_FLOAT_EQ(Lost(a), 48.0f);
}

TEST_F(GodWhipTest, JiangZiYaRollsAgainstTheHigherChance) {
    auto* hero = PlacedKind<game::YingLing_JiangZiYa>(10.0f, 2.5f, "姜子牙");
    auto* weapon = ArmWith<GodWhip>(hero, "GodWhip");
    ASSERT_NE(weapon, nullptr);
    // A roll of 0.4 would fail the ordinary chance of 0.2, so success here shows that the owner's
    // kind raises the limit to 0.4, again inclusive.
    engine::Random::Script({0.4});
    weapon->OnAttackStarted();
    EXPECT_TRUE(weapon->IsEmpoweredAttack());
    engine::Random::Script({0.41});
    weapon->OnAttackStarted();
    EXPECT_FALSE(weapon->IsEmpoweredAttack());
}

TEST_F(GodWhipTest, TheEffectPlaysOnceAndOnlyTheLatestEntryHidesIt) {
    herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, WeaponType::鞭);
    auto* weapon = ArmWith<GodWhip>(hero, "GodWhip");
    ASSERT_NE(weapon, nullptr);
    ASSERT_TRUE(weapon->triggerEffect);
    EXPECT_FALSE(EffectShown(weapon));

    weapon->PlayTriggerEffect();
    ASSERT_TRUE(EffectShown(weapon));
    // The entry is held so that its completion can be raised by hand after a second play has
    // replaced it.
    const engine::TrackEntryPtr first = weapon->ActiveTriggerEffectEntry();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->animationName(), "miaojiang1_attack");
    EXPECT_FALSE(first->loop());
    // The wait is shorter than the animation, so the second play starts while the first is still
    // showing.
    StepSeconds(0.2f, FRAME);
    weapon->PlayTriggerEffect();
    const engine::TrackEntryPtr second = weapon->ActiveTriggerEffectEntry();
    EXPECT_NE(second, first);
    // If the handler did not compare entries, this late completion would hide the effect in the
    // middle of its second play.
    first->Complete.Invoke(first.get());
    EXPECT_TRUE(EffectShown(weapon)) << "a stale entry's completion changes nothing";
    EXPECT_EQ(weapon->ActiveTriggerEffectEntry(), second);

    StepSeconds(0.5f, FRAME);
    EXPECT_FALSE(EffectShown(weapon));
    EXPECT_EQ(weapon->ActiveTriggerEffectEntry(), nullptr);
}

TEST_F(GodWhipTest, AMissingAnimationWarnsWithTheWeaponsTagAndHidesTheEffect) {
    herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, WeaponType::鞭);
    auto* weapon = ArmWith<GodWhip>(hero, "GodWhip");
    ASSERT_NE(weapon, nullptr);
    weapon->triggerAnimationName = "missing";
    weapon->PlayTriggerEffect();
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[打神鞭]"));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "missing"));
    EXPECT_FALSE(EffectShown(weapon));

    // Without an effect at all the rule still runs.
    engine::Object::DestroyImmediate(weapon->triggerEffect->gameObject());
    Monster* monster = AddMonster("M", 2, 0);
    // A roll of 0.0 empowers the attack. OnHitMonster is called directly, so the health lost is
    // the bonus without a blow.
    engine::Random::Script({0.0});
    weapon->OnAttackStarted();
    weapon->OnHitMonster(monster);
    EXPECT_FLOAT_EQ(Lost(monster), 4.0f) << "(10 + 9) × 0.2 = 3.8 rounds to 4";
}

}  // namespace
