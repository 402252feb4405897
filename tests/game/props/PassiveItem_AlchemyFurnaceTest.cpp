/*
 * Drives the passive prop that places furnaces on free grass, along with the farmer prop that
 * shares its timing. The tests either let game time run and count what appears, or set the
 * cooldown to 0 and trigger the update by hand for a single attempt. A scripted random number
 * picks the cell, so results can be compared by position. On the AI's side a spawn is followed by
 * merging of equal furnaces, which needs a board that an earlier spawn attempt has looked up.
 */
#include "game/props/PassiveItem_AlchemyFurnace.h"

#include "game/match/AlchemyFurnace.h"
#include "game/match/Farmer.h"
#include "game/props/PassiveItem_Farmer.h"
#include "tests/game/props/PassivePropTestSupport.h"

#include "engine/core/Random.h"
#include "engine/time/Time.h"

#include <functional>
#include <string>
#include <vector>

using engine::LogLevel;
using game::AlchemyFurnace;
using game::GridFaction;

namespace {

class PassiveItem_AlchemyFurnaceTest : public proptest::PassivePropTest {
protected:
    void SetUp() override {
        PassivePropTest::SetUp();
        LoadBattleScene();
        StopWaves();
    }
    // Fills every free own grass cell but the last with a farmer; the last one is returned.
    game::GridCell* FillGrassButOne(GridFaction side) {
        auto cells = FreeGrass(side);
        // Writing i + 1 < size keeps the test correct for an empty list, where size - 1 would wrap
        // around. The back() call below still needs at least one free cell.
        for (size_t i = 0; i + 1 < cells.size(); ++i) ItemOnCell("Characters/NongFu", cells[i]);
        return cells.back();
    }
    AlchemyFurnace* FurnaceOn(game::GridCell* cell, int level) {
        auto* furnace = UnitOnCell<AlchemyFurnace>("Characters/LianDanLu", cell, level);
        return furnace;
    }
};

// Both spawn props share the timing: a first spawn one interval after initialisation, and a
// restart of the interval after each attempt, whether it placed something or not.
TEST_F(PassiveItem_AlchemyFurnaceTest, SpawnTimingOfTheFurnaceAndTheFarmerProps) {
    struct Row {
        const char* name;
        const char* itemId;
        float interval;
        bool grassFull;      // no free grass at the first attempt
        float checkAfter;    // seconds after initialisation
        int expected;        // items spawned by then
    };
    // The furnace rows bracket the threshold by 0.2 seconds: none at 24.8, one at 25.2, two at
    // 50.2. With a full board and interval 5, the attempt at 5 fails and the next is due at 10, so
    // 9.8 gives none and 10.2 gives one. At interval 0 the expected 5 in 0.5 seconds and 3 in 0.3
    // seconds mean one attempt for each tenth of a second.
    const Row rows[] = {
        {"furnace: nothing before one interval", "炼丹炉", 25.0f, false, 24.8f, 0},
        {"furnace: one after one interval", "炼丹炉", 25.0f, false, 25.2f, 1},
        {"furnace: two after two intervals", "炼丹炉", 25.0f, false, 50.2f, 2},
        {"furnace: a failed attempt restarts the interval", "炼丹炉", 5.0f, true, 9.8f, 0},
        {"furnace: and the next attempt comes one interval later", "炼丹炉", 5.0f, true, 10.2f, 1},
        {"furnace: interval 0 tries on every tick", "炼丹炉", 0.0f, false, 0.5f, 5},
        {"furnace: a negative interval counts as 0", "炼丹炉", -3.0f, false, 0.3f, 3},
        {"farmer: one after one interval", "农民", 25.0f, false, 25.2f, 1},
        {"farmer: a failed attempt restarts the interval", "农民", 5.0f, true, 10.2f, 1},
        {"farmer: interval 0 tries on every tick", "农民", 0.0f, false, 0.5f, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh scene for each row clears the furnaces and farmers that the previous row left on
        // the grass.
        LoadBattleScene();
        StopWaves();
        game::GridCell* lastFree = nullptr;
        if (row.grassFull) {
            lastFree = FillGrassButOne(GridFaction::Player);
            // The helper leaves one cell open; filling it too makes the first attempt fail. The
            // cell is remembered so that it can be freed later.
            ItemOnCell("Characters/NongFu", lastFree);
        }
        const bool isFurnace = std::string(row.itemId) == "炼丹炉";
        const int farmersBefore = static_cast<int>(OnBoard<game::Farmer>(GridFaction::Player).size());
        auto copy = CopyOf<game::PassiveItemBase>(row.itemId);
        ASSERT_NE(copy, nullptr);
        // The two props have separate spawnInterval fields, so each cast serves one of them. The
        // value must be set before OnInit, which derives the cooldown from it; a negative interval
        // becomes 0 there.
        if (auto* furnaceProp = dynamic_cast<game::PassiveItem_AlchemyFurnace*>(copy.get())) furnaceProp->spawnInterval = row.interval;
        if (auto* farmerProp = dynamic_cast<game::PassiveItem_Farmer*>(copy.get())) farmerProp->spawnInterval = row.interval;
        Keep(copy);
        copy->OnInit(GridFaction::Player);
        EXPECT_FLOAT_EQ(copy->CooldownDuration(), std::max(0.0f, row.interval));
        if (row.grassFull) {
            // With interval 5 this runs 2.5 and then 2.6 seconds, 5.1 in total, just past the
            // failed attempt at 5. The last step covers the rest: for a check at 10.2 another 5.1
            // seconds, across the attempt at 10.
            StepTicking(row.interval * 0.5f);
            // Free the cell after the first attempt would have failed: nothing comes before the next one.
            StepTicking(row.interval * 0.52f);
            // TakeItem empties the cell and DestroyImmediate removes the farmer at once, so the
            // cell is free for the next attempt without waiting for a frame.
            engine::Object::DestroyImmediate(lastFree->TakeItem()->gameObject());
            StepTicking(row.checkAfter - row.interval * 1.02f);
        } else {
            StepTicking(row.checkAfter);
        }
        // The grass was filled with farmers before the count was taken, and one of them was
        // removed since, so 1 is added back. With 10 before, 9 after the removal and 10 after a
        // spawn, the result is 10 - 10 + 1 = 1.
        const int spawned = isFurnace ? static_cast<int>(OnBoard<AlchemyFurnace>(GridFaction::Player).size())
                                      : static_cast<int>(OnBoard<game::Farmer>(GridFaction::Player).size()) - farmersBefore +
                                            (row.grassFull ? 1 : 0);
        EXPECT_EQ(spawned, row.expected);
        Release(copy);
    }
}

// The furnace's cell is a uniform pick over the free own grass cells, rows then columns.
TEST_F(PassiveItem_AlchemyFurnaceTest, TheFurnaceTakesTheRandomlyChosenFreeGrassCellAtLevelOne) {
    for (const GridFaction side : {GridFaction::Player, GridFaction::Enemy}) {
        SCOPED_TRACE(game::GridFactionName(side));
        // The list is taken before the spawn, since the chosen cell is no longer free afterwards
        // and the indexes would shift.
        const auto free = FreeGrass(side);
        ASSERT_GE(free.size(), 4u);
        auto prop = Copy<game::PassiveItem_AlchemyFurnace>("炼丹炉", side, false);
        prop->spawnInterval = 0.0f;
        // With no cooldown, one manual trigger makes one attempt straight away.
        prop->cooldownDuration = 0.0f;
        int announced = 0;
        const auto token = manager->OnItemGenerated.Add([&announced, side](game::PlacedItemBase* item, GridFaction generatedFor) {
            if (dynamic_cast<AlchemyFurnace*>(item) != nullptr && generatedFor == side) ++announced;
        });
        // The scripted draw of 3 selects index 3, the fourth free cell, which is why at least four
        // are required above.
        ScriptRandom({3.0});
        prop->TriggerPassiveUpdate();
        // The handler captures a local counter by reference, so it must be removed before that
        // counter goes out of scope.
        manager->OnItemGenerated.Remove(token);
        const auto* furnace = dynamic_cast<const AlchemyFurnace*>(free[3]->CurrentItem());
        ASSERT_NE(furnace, nullptr);
        EXPECT_EQ(furnace->Faction, side);
        EXPECT_EQ(furnace->level, 1);
        EXPECT_TRUE(furnace->gameObject()->activeInHierarchy());
        EXPECT_EQ(OnBoard<AlchemyFurnace>(side).size(), 1u);
        EXPECT_EQ(announced, 1);
    }
}

TEST_F(PassiveItem_AlchemyFurnaceTest, WithoutATemplateOrFreeGrassNothingIsSpawned) {
    auto prop = Copy<game::PassiveItem_AlchemyFurnace>("炼丹炉", GridFaction::Player, false);
    prop->cooldownDuration = 0.0f;
    prop->furnaceTemplate.clear();
    prop->TriggerPassiveUpdate();
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[炼丹炉] 没有配置炼丹炉预制体。"));
    prop->furnaceTemplate = "Characters/LianDanLu";
    FillGrassButOne(GridFaction::Player);
    // The first trigger takes the last free cell and the second finds none, so two attempts still
    // give one furnace.
    prop->TriggerPassiveUpdate();
    prop->TriggerPassiveUpdate();
    EXPECT_EQ(OnBoard<AlchemyFurnace>(GridFaction::Player).size(), 1u) << "one free cell, one furnace";
    EXPECT_TRUE(FreeGrass(GridFaction::Player).empty());
}

// Three equal AI furnaces: the spawn merges the first pair, and one furnace is left over; a
// level-2 furnace ahead of them merges with the result in the same call.
TEST_F(PassiveItem_AlchemyFurnaceTest, AnAIFurnaceSpawnMergesEqualPairsUntilNoneIsLeft) {
    struct Row {
        const char* name;
        std::vector<int> before;     // levels on the first free enemy grass cells
        std::vector<int> after;      // levels in board order once the spawned level 1 joined
    };
    // A merge raises one furnace by a level and removes its equal. From 1, 1 and the new 1, the
    // first pair makes a 2 and a 1 is left over. From 2, 1 and the new 1, the two 1s make a 2,
    // which then pairs with the existing 2 and gives 3. With 3 and the new 1 there is no equal
    // pair, so both stay.
    const Row rows[] = {
        {"a new level 1 beside a level 1", {1}, {2}},
        {"three level 1s become a level 2 and a level 1", {1, 1}, {2, 1}},
        {"a chain: 2, 1 and the new 1 end as one level 3", {2, 1}, {3}},
        {"different levels stay", {3}, {3, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoadBattleScene();
        StopWaves();
        const auto free = FreeGrass(GridFaction::Enemy);
        for (size_t i = 0; i < row.before.size(); ++i) FurnaceOn(free[i], row.before[i]);
        auto prop = Copy<game::PassiveItem_AlchemyFurnace>("炼丹炉", GridFaction::Enemy, false);
        prop->cooldownDuration = 0.0f;
        // The free cells are counted after the furnaces were placed, and the last index is drawn.
        // The new furnace therefore comes last in board order, which the expected lists rely on.
        ScriptRandom({static_cast<double>(FreeGrass(GridFaction::Enemy).size() - 1)});
        prop->TriggerPassiveUpdate();
        std::vector<int> levels;
        for (const AlchemyFurnace* furnace : OnBoard<AlchemyFurnace>(GridFaction::Enemy)) levels.push_back(furnace->level);
        EXPECT_EQ(levels, row.after);
        // Without a merge the board holds one furnace more than before, so a smaller number means
        // that a merge ran and must have logged the level of the first furnace.
        if (row.after.size() < row.before.size() + 1) {
            EXPECT_TRUE(logs().Contains(LogLevel::Info,
                                        "[炼丹炉] AI 自动合成完成，目标炼丹炉升级为 " + std::to_string(row.after.front()) + " 级。"));
        }
        // The board forgets merged furnaces at once, but their objects are counted after a frame,
        // when their destruction has taken effect.
        StepFrames(1);
        EXPECT_EQ(static_cast<int>(engine::FindObjectsOfType<AlchemyFurnace>().size()), static_cast<int>(row.after.size()))
            << "merged furnaces are gone";
        Release(prop);
    }
}

TEST_F(PassiveItem_AlchemyFurnaceTest, OnlyTheAIsFurnacesMergeAndOnlyOnceTheBoardWasLookedUp) {
    const auto enemyFree = FreeGrass(GridFaction::Enemy);
    FurnaceOn(enemyFree[0], 1);
    FurnaceOn(enemyFree[1], 1);
    const auto playerFree = FreeGrass(GridFaction::Player);
    FurnaceOn(playerFree[0], 1);
    FurnaceOn(playerFree[1], 1);

    auto prop = Copy<game::PassiveItem_AlchemyFurnace>("炼丹炉", GridFaction::Enemy, false);
    // This copy has not made a spawn attempt yet, so it holds no board and the call leaves the
    // equal pair alone.
    prop->AutoMergeEnemyFurnaces();
    EXPECT_EQ(OnBoard<AlchemyFurnace>(GridFaction::Enemy).size(), 2u) << "no board yet, no merge";

    auto playerProp = Copy<game::PassiveItem_AlchemyFurnace>("炼丹炉", GridFaction::Player, false);
    playerProp->cooldownDuration = 0.0f;
    // This attempt looks up the board for the player's copy and adds a third furnace on the
    // player's side. The merge call after it then touches the enemy's side alone, where two level
    // 1s become one level 2.
    playerProp->TriggerPassiveUpdate();
    playerProp->AutoMergeEnemyFurnaces();
    EXPECT_EQ(OnBoard<AlchemyFurnace>(GridFaction::Player).size(), 3u) << "the player's furnaces never merge";
    EXPECT_EQ(OnBoard<AlchemyFurnace>(GridFaction::Enemy).size(), 1u) << "any copy with a board merges the AI's";

    // The earlier merge freed this cell. A level 2 here equals the surviving furnace, so a pair is
    // ready to merge and staying at two proves that no board was looked up.
    FurnaceOn(enemyFree[1], 2);
    prop->furnaceTemplate.clear();
    prop->cooldownDuration = 0.0f;
    prop->TriggerPassiveUpdate();   // an attempt, even without a template, does not look the board up
    prop->AutoMergeEnemyFurnaces();
    EXPECT_EQ(OnBoard<AlchemyFurnace>(GridFaction::Enemy).size(), 2u);
}

}  // namespace
