/*
 * Checks a gamble that moves a unit's level by one within the range 1 to 5. The player's copy is
 * dropped on a board cell and starts its cooldown whatever the outcome; the AI's copy finds a
 * board unit itself and reports success only if the level changed. ScriptRandom comes before each
 * use, so the result follows from the starting level and the roll.
 */
#include "game/props/ActiveItem_LianBingFu.h"

#include "game/heroes/SoldierTemplates.h"
#include "tests/game/props/PropTestSupport.h"

#include <string>
#include <vector>

using engine::LogLevel;
using game::GridCellType;
using game::GridFaction;

namespace {

class ActiveItem_LianBingFuTest : public proptest::PropSceneTest {
protected:
    void SetUp() override {
        PropSceneTest::SetUp();
        LoadBattleScene({"练兵符"});
        prop = PlayerProp<game::ActiveItem_LianBingFu>();
        ASSERT_NE(prop, nullptr);
    }
    int EffectCount() const {
        int count = 0;
        for (auto* object : engine::FindObjectsOfType<engine::Transform>()) {
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // name prefix.
            if (object->name().rfind("天命无常统一特效_", 0) == 0) ++count;
        }
        return count;
    }
    game::ActiveItem_LianBingFu* prop = nullptr;
};

// The player's gamble always counts, even when the level could not move.
TEST_F(ActiveItem_LianBingFuTest, ThePlayersGambleAtTheMaximumAndAtLevelOne) {
    struct Row {
        const char* name;
        int level;
        double roll;
        int expected;
        const char* log;
    };
    // 49.9 and 50.0 lie on either side of the winning limit. At the ends the level is held: a win
    // at 5 stays 5 and a loss at 1 stays 1, though the latter still logs a downgrade.
    const Row rows[] = {
        {"win below the maximum", 2, 49.9, 3, "[练兵符] 刀兵 升级成功，当前等级 3"},
        {"win at the maximum", 5, 10.0, 5, "[练兵符] 刀兵 已达最高等级，无法升级"},
        {"loss at the maximum", 5, 50.0, 4, "[练兵符] 刀兵 升级失败降级，当前等级 4"},
        {"loss at level 1", 1, 90.0, 1, "[练兵符] 刀兵 升级失败降级，当前等级 1"},
    };
    game::GridCell* plot = FirstCell(GridCellType::Buildable, GridFaction::Player);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* unit = UnitOnCell(game::SoldierTemplates::DaoSoldier, plot, row.level);
        unit->ItemName = "刀兵";
        // The rows share one prop, and the row before left it cooling down.
        prop->ResetCooldown();
        const int effectsBefore = EffectCount();
        ScriptRandom({row.roll});
        prop->TriggerDragEnd(Screen(CellCentre(plot)));
        EXPECT_EQ(unit->level, row.expected);
        EXPECT_TRUE(logs().Contains(LogLevel::Info, row.log)) << logs().Dump();
        EXPECT_TRUE(prop->IsCoolingDown());
        EXPECT_EQ(EffectCount(), effectsBefore + 1);
        // The plot gives up the unit before it is destroyed, which frees the cell for the next
        // row.
        plot->TakeItem();
        engine::Object::Destroy(unit->gameObject());
        StepFrames(1);
    }
}

// The AI's gamble counts only when the level moved: no effect, cooldown or tip otherwise.
TEST_F(ActiveItem_LianBingFuTest, TheAIsGambleCountsOnlyWhenTheLevelMoved) {
    MakeAI();
    auto enemy = EnemyCopy<game::ActiveItem_LianBingFu>("练兵符");
    ASSERT_NE(enemy, nullptr);
    const auto plots = Cells(GridCellType::Buildable, GridFaction::Enemy);
    auto* low = UnitOnCell(game::SoldierTemplates::DaoSoldier, plots[0], 1);
    UnitInAIBag(game::SoldierTemplates::DaoSoldier, 0, 2);   // the bag is not searched

    ScriptRandom({90.0});
    // This answer does not foretell the roll, so it can be true just before AIUse fails.
    EXPECT_TRUE(enemy->CanAIUse());
    EXPECT_FALSE(enemy->AIUse()) << "a level-1 unit that loses stays at 1";
    EXPECT_EQ(low->level, 1);
    EXPECT_FALSE(enemy->IsCoolingDown());
    EXPECT_TRUE(ShownTips().empty());
    EXPECT_EQ(EffectCount(), 0);

    // No ResetCooldown is needed here, as the failed gamble started none.
    ScriptRandom({10.0});
    EXPECT_TRUE(enemy->AIUse());
    EXPECT_EQ(low->level, 2);
    EXPECT_TRUE(enemy->IsCoolingDown());
    EXPECT_EQ(ShownTips(), (std::vector<std::string>{"敌方使用：练兵符"}));
    EXPECT_EQ(EffectCount(), 1);
}

TEST_F(ActiveItem_LianBingFuTest, TheAIPrefersABoardUnitBelowItsMaximum) {
    MakeAI();
    auto enemy = EnemyCopy<game::ActiveItem_LianBingFu>("练兵符");
    const auto plots = Cells(GridCellType::Buildable, GridFaction::Enemy);
    auto* full = UnitOnCell(game::SoldierTemplates::DaoSoldier, plots[0], 5);
    auto* below = UnitOnCell(game::SoldierTemplates::DaoSoldier, plots[1], 4);
    ScriptRandom({10.0});
    EXPECT_TRUE(enemy->AIUse());
    EXPECT_EQ(full->level, 5);
    EXPECT_EQ(below->level, 5);
    // With the cooldown cleared, the refusal below comes from the levels: both units now stand at
    // 5.
    enemy->ResetCooldown();
    ScriptRandom({10.0});
    EXPECT_FALSE(enemy->AIUse()) << "only full units are left: the win cannot raise them";
    EXPECT_EQ(full->level, 5);
}

}  // namespace
