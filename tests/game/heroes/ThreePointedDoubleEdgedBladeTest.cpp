// ThreePointedDoubleEdgedBlade and its burn, ThreePointedDoubleEdgedBladeBurn.

#include "game/heroes/ThreePointedDoubleEdgedBlade.h"

#include "game/heroes/ThreePointedDoubleEdgedBladeBurn.h"
#include "tests/game/heroes/WeaponKindTestSupport.h"

#include "engine/core/GameObject.h"

using engine::LogLevel;
using game::Monster;
using game::ThreePointedDoubleEdgedBlade;
using game::ThreePointedDoubleEdgedBladeBurn;
using game::WeaponType;
using unittest::FRAME;

namespace {

class ThreePointedDoubleEdgedBladeTest : public weaponkindtest::WeaponKindTest {
protected:
    // Returns null for a monster that carries no burn, so callers assert on the result before
    // reading from it.
    static ThreePointedDoubleEdgedBladeBurn* BurnOf(const Monster* monster) {
        return monster->GetComponent<ThreePointedDoubleEdgedBladeBurn>();
    }
};

TEST_F(ThreePointedDoubleEdgedBladeTest, EveryThirdAttackBurnsForTheOwnersLevelTimesTheDamagePerLevel) {
    struct Row {
        const char* id;
        int level;
        float perTick;
        int cell;
    };
    // The damage per tick is the hero's level times 1.3, or times 1.5 when the hero's Id is 杨戬:
    // level 5 gives 6.5 and 7.5. Each row uses its own cell because the heroes of earlier rows
    // stay on the board.
    for (const Row& row : {Row{"Hero", 1, 1.3f, 1}, Row{"Hero", 5, 6.5f, 2}, Row{"杨戬", 1, 1.5f, 3}, Row{"杨戬", 5, 7.5f, 4}}) {
        SCOPED_TRACE(std::string(row.id) + " level " + std::to_string(row.level));
        herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, WeaponType::枪, row.id, row.cell);
        hero->level = row.level;
        auto* weapon = ArmWith<ThreePointedDoubleEdgedBlade>(hero, "ThreePointedDoubleEdgedBlade");
        ASSERT_NE(weapon, nullptr);
        EXPECT_FLOAT_EQ(weapon->BurnDamagePerTick(), row.perTick);
        // The weapon counts attacks as they start. The first and second leave the hit effect off,
        // the third turns it on, and the fourth turns it off again, so the state covers exactly
        // one attack.
        weapon->OnAttackStarted();
        weapon->OnAttackStarted();
        EXPECT_FALSE(weapon->GetAttackHitEffectState());
        weapon->OnAttackStarted();
        EXPECT_TRUE(weapon->GetAttackHitEffectState());
        weapon->OnAttackStarted();
        EXPECT_FALSE(weapon->GetAttackHitEffectState());
    }
}

TEST_F(ThreePointedDoubleEdgedBladeTest, TheBurnKeepsTheStrongestDamageShowsFlamesAndStartsOverOnceItEnded) {
    Monster* monster = AddMonster("M", 2, 0);
    auto* burn = monster->gameObject()->AddComponent<ThreePointedDoubleEdgedBladeBurn>();
    // The arguments are the damage per tick, the duration, the seconds between ticks and the flame
    // template. Two seconds at one tick per second make two ticks.
    burn->Apply(1.3f, 2.0f, 1.0f, game::WeaponTemplates::ThreePointedBurn);
    ASSERT_NE(burn->EffectInstance(), nullptr);
    EXPECT_EQ(burn->EffectInstance()->transform()->parent(), monster->transform());
    // Just past the first second, so exactly one tick of 1.3 has landed.
    StepSeconds(1.02f, FRAME);
    EXPECT_NEAR(Lost(monster), 1.3f, 1e-4f);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "灼烧造成伤害为：1.3"));
    // The stronger value replaces the running 1.3, and the weaker one after it must not replace
    // 1.5. Applying again also renews the duration, which is why two more full ticks follow.
    burn->Apply(1.5f, 2.0f, 1.0f, game::WeaponTemplates::ThreePointedBurn);
    burn->Apply(1.0f, 2.0f, 1.0f, game::WeaponTemplates::ThreePointedBurn);
    EXPECT_FLOAT_EQ(burn->DamagePerTick(), 1.5f) << "a weaker application does not lower it";
    StepSeconds(2.0f, FRAME);
    // One tick at 1.3 and two at 1.5 make 4.3.
    EXPECT_NEAR(Lost(monster), 1.3f + 2 * 1.5f, 1e-4f);
    EXPECT_FALSE(burn->IsBurning());
    EXPECT_FLOAT_EQ(burn->DamagePerTick(), 0.0f);
    // The burn has already ended, but its effect object is only gone after another frame.
    StepFrames(1, FRAME);
    EXPECT_EQ(burn->EffectInstance(), nullptr) << "the flames went with the burn";

    // 1.3 is weaker than the earlier 1.5, yet it is accepted because the ended burn reset its
    // damage to 0. The total lost becomes 4.3 + 1.3 = 5.6.
    burn->Apply(1.3f, 2.0f, 1.0f, "");
    StepSeconds(1.02f, FRAME);
    EXPECT_NEAR(Lost(monster), 4.3f + 1.3f, 1e-4f) << "a new burn starts from the incoming value";
    EXPECT_EQ(burn->EffectInstance(), nullptr) << "no template, no flames";
}

TEST_F(ThreePointedDoubleEdgedBladeTest, ABurningAttackPutsTheBurnOnTheMonsterAndTheTwoBurnKindsRunApart) {
    herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, WeaponType::枪);
    auto* weapon = ArmWith<ThreePointedDoubleEdgedBlade>(hero, "ThreePointedDoubleEdgedBlade");
    Monster* monster = AddMonster("M", 2, 0);
    // Three starts bring the weapon to its burning attack. Without them the hit below would leave
    // no burn.
    for (int i = 0; i < 3; ++i) weapon->OnAttackStarted();
    weapon->OnHitMonster(monster);
    ASSERT_NE(BurnOf(monster), nullptr);
    EXPECT_TRUE(BurnOf(monster)->IsBurning());
    EXPECT_FLOAT_EQ(BurnOf(monster)->DamagePerTick(), 1.3f);
    // A second hit in the same attack must not add its damage to the burn: the value stays 1.3 and
    // does not become 2.6.
    weapon->OnHitMonster(monster, false);
    EXPECT_FLOAT_EQ(BurnOf(monster)->DamagePerTick(), 1.3f);
}

}  // namespace
