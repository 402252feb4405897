// FlameHalberd and its burn, FlameHalberdBurn.

#include "game/heroes/FlameHalberd.h"

#include "game/heroes/FlameHalberdBurn.h"
#include "tests/game/heroes/WeaponKindTestSupport.h"

#include "engine/core/GameObject.h"

using game::FlameHalberd;
using game::FlameHalberdBurn;
using game::Monster;
using game::WeaponType;
using unittest::FRAME;

namespace {

// Drives FlameHalberd through its weapon hooks and through a hero's real attacks, and checks the
// burn it leaves on a monster. OnAttackStarted counts attacks and on the tenth raises a flag and
// shows the flame; a hit reported while the flag is up puts a FlameHalberdBurn on the monster,
// which then deals its damage by the game clock. A launched spear's hit brings its own flame state
// instead of reading the flag, because the next attack may start while the spear is still flying.
class FlameHalberdTest : public weaponkindtest::WeaponKindTest {
protected:
    // Null means the monster has not been set alight. A burn that has run out stays attached, so a
    // non-null result does not mean it is burning; ask IsBurning for that.
    static FlameHalberdBurn* BurnOf(const Monster* monster) { return monster->GetComponent<FlameHalberdBurn>(); }
};

TEST_F(FlameHalberdTest, EveryTenthAttackIsAFlameAttackWhoseFlagHoldsForSkillHitsUntilTheNextAttack) {
    herotest::TestHero* hero = PlacedHero(6.0f, 2.5f, WeaponType::枪);
    auto* weapon = ArmWith<FlameHalberd>(hero, "FlameHalberd");
    ASSERT_NE(weapon, nullptr);
    ASSERT_TRUE(weapon->flameEffect);
    EXPECT_FALSE(weapon->flameEffect->gameObject()->activeSelf());
    Monster* monster = AddMonster("M", 2, 0);
    // Nine full rounds of start and hit leave the counter one short, so neither the flag nor a
    // burn may appear yet.
    for (int i = 0; i < 9; ++i) {
        weapon->OnAttackStarted();
        EXPECT_FALSE(weapon->GetAttackHitEffectState());
        weapon->OnHitMonster(monster);
    }
    EXPECT_EQ(BurnOf(monster), nullptr);
    weapon->OnAttackStarted();
    EXPECT_TRUE(weapon->GetAttackHitEffectState());
    EXPECT_TRUE(weapon->flameEffect->gameObject()->activeSelf()) << "the flame plays";
    EXPECT_EQ(Playing(weapon->flameEffect.get()), "animation");
    weapon->OnAttackFinished();
    // The attack has already finished here, so this burn proves that OnAttackFinished leaves the
    // flag up.
    hero->NotifyMonsterHit(monster);   // a skill hit between attacks 10 and 11
    ASSERT_NE(BurnOf(monster), nullptr);
    EXPECT_TRUE(BurnOf(monster)->IsBurning());

    Monster* other = AddMonster("Other", 3, 0);
    // The flag of attack 10 is still up at this point. The explicit false has to win over it,
    // otherwise this monster would burn.
    weapon->OnHitMonster(other, false);
    EXPECT_EQ(BurnOf(other), nullptr) << "a spear launched outside a flame attack does not burn";
    weapon->OnAttackStarted();
    // Attack 11 has just lowered the flag, so the explicit true is the sole source of this burn.
    weapon->OnHitMonster(other, true);
    EXPECT_NE(BurnOf(other), nullptr) << "a flame attack's spear burns after the flag moved on";
}

TEST_F(FlameHalberdTest, TheBurnTicksEverySecondAndANewApplicationRestartsItWithTheNewDamage) {
    Monster* monster = AddMonster("M", 2, 0);
    auto* burn = monster->gameObject()->AddComponent<FlameHalberdBurn>();
    // The arguments are the damage per tick, the duration and the interval: 5 damage each second
    // for 3 seconds.
    burn->Apply(5.0f, 3.0f, 1.0f);
    EXPECT_TRUE(burn->BurnEffectHandle().IsActive()) << "the pooled burn plays on the monster";
    // The steps stop 0.02 s before and after a tick is due, which pins its time without depending
    // on the exact frame it falls in.
    StepSeconds(0.98f, FRAME);
    EXPECT_FLOAT_EQ(Lost(monster), 0.0f);
    StepSeconds(0.04f, FRAME);
    EXPECT_FLOAT_EQ(Lost(monster), 5.0f) << "tick at 1 s";
    StepSeconds(0.48f, FRAME);   // t = 1.5
    // Restarting at 1.5 s moves the ticks to 2.5, 3.5 and 4.5 s. The total becomes 5 + 2 + 2 + 2 =
    // 11, with the last tick falling at the very end of the duration.
    burn->Apply(2.0f, 3.0f, 1.0f);
    StepSeconds(0.98f, FRAME);
    EXPECT_FLOAT_EQ(Lost(monster), 5.0f) << "the old 2 s tick is gone";
    StepSeconds(0.04f, FRAME);   // t = 2.52
    EXPECT_FLOAT_EQ(Lost(monster), 7.0f) << "tick at 2.5 s with the new damage";
    StepSeconds(2.0f, FRAME);    // ticks at 3.5 and 4.5
    EXPECT_FLOAT_EQ(Lost(monster), 11.0f);
    EXPECT_FALSE(burn->IsBurning());
    EXPECT_FALSE(burn->BurnEffectHandle()) << "the effect stopped with the burn";
    StepSeconds(2.0f, FRAME);
    EXPECT_FLOAT_EQ(Lost(monster), 11.0f);
    EXPECT_EQ(monster->GetComponent<FlameHalberdBurn>(), burn) << "it stays on the monster, idle";
}

TEST_F(FlameHalberdTest, TheTickDamageIsTheOwnersLevelDamageAndTheBurnFreezesWithTheClock) {
    // A level damage of 0.4 lies below the minimum tick of 1, so three ticks take 3. Ticks of the
    // weapon's 4 would take 12.
    herotest::TestHero* hero = PlacedHero(0.4f, 2.5f, WeaponType::枪);
    auto* weapon = ArmWith<FlameHalberd>(hero, "FlameHalberd");
    Monster* monster = AddMonster("M", 2, 0);
    weapon->OnHitMonster(monster, true);
    engine::Time::SetTimeScale(0.0f);
    // Five seconds would outlast the whole burn, so a burn that ignored the time scale would show
    // up here as lost health.
    StepSeconds(5.0f, FRAME);
    EXPECT_FLOAT_EQ(Lost(monster), 0.0f);
    engine::Time::SetTimeScale(1.0f);
    StepSeconds(3.1f, FRAME);
    EXPECT_FLOAT_EQ(Lost(monster), 3.0f) << "three ticks of at least 1, not the weapon's 4";
}

TEST_F(FlameHalberdTest, TheFlamePlaysEvenWithNobodyNearAndAMissingAnimationIsReported) {
    herotest::TestHero* hero = PlacedHero(6.0f, 2.5f, WeaponType::枪);
    auto* weapon = ArmWith<FlameHalberd>(hero, "FlameHalberd");
    ASSERT_NE(weapon, nullptr);
    weapon->PlayFlameEffect();
    EXPECT_TRUE(weapon->flameEffect->gameObject()->activeSelf());
    // The wait has to outlast the flame animation, since its completion is what hides the object.
    StepSeconds(0.6f, FRAME);
    EXPECT_FALSE(weapon->flameEffect->gameObject()->activeSelf()) << "hidden when it completes";
    weapon->flameEffectAnimationName = "none";
    weapon->PlayFlameEffect();
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "[烈焰戟]"));
    EXPECT_FALSE(weapon->flameEffect->gameObject()->activeSelf());
}

TEST_F(FlameHalberdTest, ASpearHeroBurnsWhatTheTenthSpearPasses) {
    herotest::TestHero* hero = PlacedHero(6.0f, 2.5f, WeaponType::枪);
    ArmWith<FlameHalberd>(hero, "FlameHalberd");
    Monster* monster = AddMonster("M", 2, 0);
    // From here the hits come from the hero's own attacks and flying spears; the hooks are not
    // called by hand.
    StepFrames(1, FRAME);
    Attack(hero, 9);
    // The pause lets the ninth spear finish its flight, so the missing burn is not just a spear
    // that has yet to arrive.
    StepSeconds(0.5f, FRAME);
    EXPECT_EQ(BurnOf(monster), nullptr);
    Attack(hero);
    StepSeconds(0.5f, FRAME);
    ASSERT_NE(BurnOf(monster), nullptr);
    EXPECT_TRUE(BurnOf(monster)->IsBurning());
}

}  // namespace
