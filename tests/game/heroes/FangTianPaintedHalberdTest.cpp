// FangTianPaintedHalberd and its lightning dragon, FangTianPaintedHalberdDragon.

#include "game/heroes/FangTianPaintedHalberd.h"

#include "game/heroes/FangTianPaintedHalberdDragon.h"
#include "tests/game/heroes/WeaponKindTestSupport.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"

#include <vector>

using engine::Vector3;
using game::FangTianPaintedHalberd;
using game::FangTianPaintedHalberdDragon;
using game::GridFaction;
using game::Monster;
using game::WeaponType;
using unittest::FRAME;

namespace {

class FangTianPaintedHalberdTest : public weaponkindtest::WeaponKindTest {
protected:
    // Lays two roads of six points each. The player's runs along row 0 with x rising from 0 to 5,
    // the enemy's along row 5 with x falling from 5 to 0, so position and direction both show
    // which one a dragon follows. The base SetUp comes first because the loop writes to the
    // inherited manager.
    void SetUp() override {
        WeaponKindTest::SetUp();
        for (int x = 0; x < 6; ++x) {
            manager->roadPathWorldSpace.push_back(CellCentre(x, 0));
            manager->enemyRoadPathWorldSpace.push_back(CellCentre(5 - x, 5));
        }
    }
    static std::vector<FangTianPaintedHalberdDragon*> Dragons() {
        return engine::FindObjectsOfType<FangTianPaintedHalberdDragon>();
    }
};

// Each pair of rows brackets the chance from both sides. A roll equal to the limit still summons:
// 0.15 does and 0.151 does not, while 敖丙 has its limit at 0.2.
TEST_F(FangTianPaintedHalberdTest, EachAttackRollsForADragonMoreOftenOnAoBing) {
    struct Row {
        const char* id;
        double roll;
        bool summons;
        int cell;
    };
    for (const Row& row : {Row{"Hero", 0.15, true, 1}, Row{"Hero", 0.151, false, 2}, Row{"敖丙", 0.2, true, 3},
                           Row{"敖丙", 0.201, false, 4}}) {
        SCOPED_TRACE(std::string(row.id) + " " + std::to_string(row.roll));
        herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, WeaponType::枪, row.id, row.cell);
        auto* weapon = ArmWith<FangTianPaintedHalberd>(hero, "FangTianPaintedHalberd");
        ASSERT_NE(weapon, nullptr);
        EXPECT_FALSE(weapon->ShouldPlayMeleeSwing());
        // No frames are stepped between rows, so dragons of earlier rows may still be there.
        // Comparing with the count before the attack isolates this roll.
        const size_t before = Dragons().size();
        // The scripted value has to be in place before the attack starts, because that is when the
        // roll is made.
        engine::Random::Script({row.roll});
        weapon->OnAttackStarted();
        EXPECT_EQ(Dragons().size(), before + (row.summons ? 1u : 0u));
    }
}

// Two monsters stand on the road and must each be struck once. One stands two rows off it, and one
// stands on it but belongs to the other side; neither may be touched.
TEST_F(FangTianPaintedHalberdTest, TheDragonRunsTheWholeRoadWithTheDamageOfTheAttackAndHitsEachMonsterOnce) {
    herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, WeaponType::枪);
    auto* weapon = ArmWith<FangTianPaintedHalberd>(hero, "FangTianPaintedHalberd");
    ASSERT_NE(weapon, nullptr);
    Monster* early = AddMonster("Early", 1, 0);
    Monster* late = AddMonster("Late", 4, 0);
    Monster* off = AddMonster("OffRoad", 2, 2);
    Monster* enemy = AddMonster("Enemy", 3, 0, GridFaction::Enemy);
    // A roll of 0 is within any owner's chance, so the summon is certain.
    engine::Random::Script({0.0});
    weapon->OnAttackStarted();
    ASSERT_EQ(Dragons().size(), 1u);
    FangTianPaintedHalberdDragon* dragon = Dragons().front();
    // Placed on the road's first point, it took its first step at once.
    const Vector3 start = dragon->transform()->position();
    EXPECT_FLOAT_EQ(start.y, CellCentre(0, 0).y);
    EXPECT_GE(start.x, CellCentre(0, 0).x);
    EXPECT_LT(start.x, CellCentre(1, 0).x);
    EXPECT_FLOAT_EQ(dragon->Damage(), 11.0f) << "(10 + 1) × 100 %";
    // The dragon fixed its damage at 11 when it was summoned. If it read the hero again during the
    // run, the losses below would be far higher.
    hero->attackDamage = {100.0f};   // later changes do not reach it

    StepSeconds(1.0f, FRAME);
    EXPECT_FLOAT_EQ(Lost(early), 11.0f);
    EXPECT_FLOAT_EQ(Lost(late), 11.0f) << "touched over several steps, damaged once";
    EXPECT_FLOAT_EQ(Lost(off), 0.0f);
    EXPECT_FLOAT_EQ(Lost(enemy), 0.0f);
    EXPECT_TRUE(Dragons().empty()) << "gone at the road's end";
}

// All four monsters stand on the same cell and die from one touch, so the manager's list shrinks
// while the dragon is working through it. As a dragon strikes a monster only once per run, one
// that was skipped would survive the whole sweep.
TEST_F(FangTianPaintedHalberdTest, KillsThatShrinkTheLiveListDoNotMakeTheDragonSkipAnyone) {
    herotest::TestHero* hero = PlacedHero(10.0f, 2.5f, WeaponType::枪);
    std::vector<Monster*> weak;
    for (int i = 0; i < 4; ++i) weak.push_back(AddMonster("Weak" + std::to_string(i), 2, 0, GridFaction::Player, 5.0f));
    engine::GameObject* object = engine::Templates::Instantiate(game::WeaponTemplates::FangTianDragon);
    // Held through a Ref because the dragon removes itself at the road's end; the Ref then tests
    // false, whereas a raw pointer would dangle.
    const engine::Ref<FangTianPaintedHalberdDragon> dragon(object->GetComponent<FangTianPaintedHalberdDragon>());
    dragon->Play(hero, manager->roadPathWorldSpace, 12.0f, 0.25f, 11.0f);
    // Taken while the monsters are still alive. Afterwards a Ref that has become empty counts as
    // dead, and the raw pointers in weak are not used again.
    std::vector<engine::Ref<Monster>> refs(weak.begin(), weak.end());
    StepSeconds(1.0f, FRAME);
    for (const engine::Ref<Monster>& monster : refs) EXPECT_TRUE(!monster || monster->IsDead());
    EXPECT_TRUE(manager->currentWaveMonsters.empty()) << "every weak monster died in the one sweep";
    EXPECT_FALSE(dragon);
}

// Covers the other side's road first, and then two cases in which the road is too short to run
// along.
TEST_F(FangTianPaintedHalberdTest, AnEnemyOwnersDragonTakesTheEnemyRoadAndAPlayWithoutMeansEndsAtOnce) {
    herotest::TestHero* hero = MakeHero(10.0f, 0.01f, 2.5f, WeaponType::枪, "Foe", GridFaction::Enemy);
    Place(hero, 2, 4);
    auto* weapon = ArmWith<FangTianPaintedHalberd>(hero, "FangTianPaintedHalberd");
    ASSERT_NE(weapon, nullptr);
    engine::Random::Script({0.0});
    weapon->OnAttackStarted();
    ASSERT_EQ(Dragons().size(), 1u);
    // The first step already leads towards smaller x, so the dragon lies between the points of
    // columns 5 and 4.
    EXPECT_LE(Dragons().front()->transform()->position().x, CellCentre(5, 5).x);
    EXPECT_GT(Dragons().front()->transform()->position().x, CellCentre(4, 5).x);
    EXPECT_FLOAT_EQ(Dragons().front()->transform()->position().y, CellCentre(5, 5).y);

    engine::GameObject* object = engine::Templates::Instantiate(game::WeaponTemplates::FangTianDragon);
    auto* idle = object->GetComponent<FangTianPaintedHalberdDragon>();
    idle->Play(hero, {CellCentre(0, 0)}, 12.0f, 0.25f, 11.0f);
    // The frame gives the refused dragon time to disappear, leaving only the one summoned before.
    StepFrames(1, FRAME);
    EXPECT_EQ(Dragons().size(), 1u) << "a one-point road sends nobody";

    // Cuts the enemy road down to one point, so the same refusal is now reached through the weapon
    // itself.
    manager->enemyRoadPathWorldSpace.resize(1);
    engine::Random::Script({0.0});
    weapon->OnAttackStarted();
    StepFrames(1, FRAME);
    // An upper bound only, because the first dragon may or may not still be under way.
    EXPECT_LE(Dragons().size(), 1u);
}

}  // namespace
