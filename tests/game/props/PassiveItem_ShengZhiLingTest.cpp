/*
 * Checks the prop that lets a new level-1 unit of its owner start at level 2 on a single roll.
 * Each row makes a unit, scripts one value and reports the unit through NotifyItemGenerated, then
 * looks at the level and at whether the value was drawn. The same copy is then given a shovel, and
 * at last released to see that it no longer listens.
 */
#include "game/props/PassiveItem_ShengZhiLing.h"

#include "game/match/ChanZi.h"
#include "tests/game/props/PassivePropTestSupport.h"

#include "engine/core/Random.h"

#include <string>

using game::GridFaction;

namespace {

class PassiveItem_ShengZhiLingTest : public proptest::PassivePropTest {
protected:
    void SetUp() override {
        PassivePropTest::SetUp();
        LoadBattleScene();
        StopWaves();
    }
};

// The roll is at most the chance (≤); only level-1 units that can rise are rolled for.
TEST_F(PassiveItem_ShengZhiLingTest, ANewLevelOneUnitOfTheOwnerMayStartAtLevelTwo) {
    struct Row {
        const char* name;
        GridFaction generatedFor;
        int level;
        int maxLevel;
        double roll;
        int expected;
        // Tells a lost roll from a unit that was never rolled for, since both leave the level as
        // it was.
        bool rolled;
    };
    // The chance is 10: a roll of 10.0 still raises the unit, 10.001 does not.
    const Row rows[] = {
        {"a roll equal to the chance", GridFaction::Player, 1, 5, 10.0, 2, true},
        {"a roll of 0", GridFaction::Player, 1, 5, 0.0, 2, true},
        {"a roll just above the chance", GridFaction::Player, 1, 5, 10.001, 1, true},
        {"a unit already at level 2", GridFaction::Player, 2, 5, 0.0, 2, false},
        {"a unit whose maximum level is 1", GridFaction::Player, 1, 1, 0.0, 1, false},
        {"a unit of the other side", GridFaction::Enemy, 1, 5, 0.0, 1, false},
    };
    auto prop = Copy<game::PassiveItem_ShengZhiLing>("升职令", GridFaction::Player, false);
    EXPECT_FLOAT_EQ(prop->LevelTwoChance(), 10.0f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* unit = MakeUnit("Characters/Dao", row.generatedFor, 1);
        unit->maxLevel = row.maxLevel;
        unit->SetLevel(row.level);
        ScriptRandom({row.roll});
        manager->NotifyItemGenerated(unit, row.generatedFor);
        EXPECT_EQ(unit->level, row.expected);
        // A unit that is not rolled for leaves its value unused; the loop below draws it so that
        // the next row starts with an empty script.
        EXPECT_EQ(engine::Random::ScriptedLeft(), row.rolled ? 0u : 1u);
        while (engine::Random::ScriptedLeft() > 0) engine::Random::value();
    }
    // A shovel goes through the same notification as the units, so the listener has to cope with
    // items that are not units.
    auto* shovel = engine::Templates::Instantiate("Items/ChanZi")->GetComponent<game::ChanZi>();
    manager->NotifyItemGenerated(shovel, GridFaction::Player);
    EXPECT_EQ(engine::Random::ScriptedLeft(), 0u);

    Release(prop);
    auto* later = MakeUnit("Characters/Dao", GridFaction::Player, 1);
    // A roll of 0.0 would win for a listening copy, so a unit still at level 1 shows that the copy
    // is unsubscribed.
    ScriptRandom({0.0});
    manager->NotifyItemGenerated(later, GridFaction::Player);
    EXPECT_EQ(later->level, 1) << "unsubscribed with its teardown";
}

}  // namespace
