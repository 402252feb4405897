/*
 * Checks the prop that gambles on each new unit of its owner: a first roll decides whether
 * anything happens, a second whether the unit rises or falls by one level. The rolls are scripted
 * and the unit is reported through NotifyItemGenerated, so the number of scripted values left
 * tells how many the prop drew.
 */
#include "game/props/PassiveItem_ShengZhiLingGaiLv.h"

#include "tests/game/props/PassivePropTestSupport.h"

#include "engine/core/Random.h"

#include <string>
#include <vector>

using engine::LogLevel;
using game::GridFaction;

namespace {

class PassiveItem_ShengZhiLingGaiLvTest : public proptest::PassivePropTest {
protected:
    void SetUp() override {
        PassivePropTest::SetUp();
        LoadBattleScene();
        StopWaves();
    }
};

// The trigger roll must be below the chance (<); then the second roll below the success rate goes up.
TEST_F(PassiveItem_ShengZhiLingGaiLvTest, AGambleOnEachNewUnitOfTheOwner) {
    struct Row {
        const char* name;
        int level;
        std::vector<double> rolls;
        int expected;
        const char* line;   // the log line, empty for none
    };
    // With a chance of 10 and a success rate of 50, 9.99 triggers and 49.99 wins, while 10.0 does
    // not trigger and 50.0 loses. Levels stay within 1 and the maximum.
    const Row rows[] = {
        {"triggered and won", 2, {9.99, 49.99}, 3, "升级至 3 级"},
        {"a trigger roll equal to the chance does nothing", 2, {10.0}, 2, ""},
        {"triggered and lost", 3, {0.0, 50.0}, 2, "降级至 2 级"},
        {"lost at level 1: stays, and the line is written", 1, {0.0, 99.0}, 1, "降级至 1 级"},
        {"won at the maximum level: nothing", 5, {0.0, 0.0}, 5, ""},
    };
    auto prop = Copy<game::PassiveItem_ShengZhiLingGaiLv>("升职令（概率）", GridFaction::Enemy, false);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Keeps the line of an earlier row from answering for this one.
        logs().Clear();
        auto* unit = MakeUnit("Characters/Dao", GridFaction::Enemy, row.level);
        ScriptRandom(row.rolls);
        manager->NotifyItemGenerated(unit, GridFaction::Enemy);
        EXPECT_EQ(unit->level, row.expected);
        // The unit at its maximum level still uses up both rolls.
        EXPECT_EQ(engine::Random::ScriptedLeft(), 0u);
        if (row.line[0] != '\0') {
            EXPECT_TRUE(logs().Contains(LogLevel::Info, "[升职令（概率）] " + unit->ItemName + " " + row.line)) << logs().Dump();
        } else {
            EXPECT_FALSE(logs().Contains("[升职令（概率）]"));
        }
    }
    auto* players = MakeUnit("Characters/Dao", GridFaction::Player, 2);
    ScriptRandom({0.0, 0.0});
    manager->NotifyItemGenerated(players, GridFaction::Player);
    EXPECT_EQ(players->level, 2) << "only the owner's units";
    // Both values are left, so the prop turned the unit down before rolling.
    EXPECT_EQ(engine::Random::ScriptedLeft(), 2u);
}

}  // namespace
