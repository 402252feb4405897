/*
 * Checks the prop that makes a shovel each cooldown period and offers it to its owner's bag; when
 * the bag is full or a hook refuses the shovel, a random free grass cell is turned into a
 * buildable one instead. One test runs the real period with ticking, the others set the cooldown
 * to 0 so that a single TriggerPassiveUpdate is a single dig. Cells and shovel objects are counted
 * before and after, so that a leftover shovel or an extra dig shows up. Most tests run for both
 * sides in turn, and what one side's turn sets up must not disturb the next.
 */
#include "game/props/PassiveItem_LuoYangChan.h"

#include "game/match/ChanZi.h"
#include "game/match/JinChanChan.h"
#include "game/props/PassiveItem_JiaJinChanChan.h"
#include "tests/game/props/PassivePropTestSupport.h"

#include <vector>

using engine::LogLevel;
using game::GridCellType;
using game::GridFaction;

namespace {

class PassiveItem_LuoYangChanTest : public proptest::PassivePropTest {
protected:
    // The AI is made after the scene is loaded, because the helpers below read the enemy's bag
    // through it.
    void SetUp() override {
        PassivePropTest::SetUp();
        LoadBattleScene();
        StopWaves();
        MakeAI();
    }
    // The shovels waiting in the side's bag.
    std::vector<game::ChanZi*> BagShovels(GridFaction side) const {
        // The two bags are built differently: the player's has slots that hold an item, the AI's
        // is a list of references. An empty place gives a null pointer, which the cast passes on
        // as null, so it is skipped. Golden shovels are found as well, since they are ChanZi too.
        std::vector<game::ChanZi*> found;
        if (side == GridFaction::Player) {
            for (const auto& slot : bag->Slots()) {
                if (auto* shovel = dynamic_cast<game::ChanZi*>(slot->CurrentItem())) found.push_back(shovel);
            }
        } else {
            for (const auto& entry : ai->aiBag) {
                if (auto* shovel = dynamic_cast<game::ChanZi*>(entry.get())) found.push_back(shovel);
            }
        }
        return found;
    }
    // A full bag forces the prop onto its other path, digging a cell.
    void FillBag(GridFaction side) {
        if (side == GridFaction::Player) {
            FillPlayerBag();
        } else {
            FillAIBag();
        }
    }
};

// The shipped shovel prop digs every 30 s: into a free bag slot, leaving the board as it was.
TEST_F(PassiveItem_LuoYangChanTest, WithAFreeSlotTheShovelGoesIntoTheBagEveryPeriod) {
    for (const GridFaction side : {GridFaction::Player, GridFaction::Enemy}) {
        SCOPED_TRACE(game::GridFactionName(side));
        const int grass = CellCount(GridCellType::Grass, side);
        auto prop = Copy<game::PassiveItem_LuoYangChan>("洛阳铲", side);
        EXPECT_FLOAT_EQ(prop->CooldownDuration(), 30.0f);
        // The first stop is one 0.2 s step short of the 30 s period and the second is at 30.2 s,
        // so small rounding errors in the summed steps cannot decide the result. The 30 s after
        // that end at 60.2 s, just past the second period.
        StepTicking(29.8f, 0.2f);
        EXPECT_TRUE(BagShovels(side).empty());
        StepTicking(0.4f, 0.2f);
        const auto shovels = BagShovels(side);
        ASSERT_EQ(shovels.size(), 1u);
        EXPECT_EQ(shovels[0]->Faction, side);
        EXPECT_EQ(shovels[0]->gameObject()->activeSelf(), side == GridFaction::Player) << "the AI's bag items wait hidden";
        EXPECT_EQ(CellCount(GridCellType::Grass, side), grass);
        StepTicking(30.0f, 0.2f);
        EXPECT_EQ(BagShovels(side).size(), 2u);
        // Without this the player's copy would go on ticking through the enemy's turn of the loop.
        Release(prop);
    }
}

// The k-th free grass cell met takes the choice with probability 1/k: scripted, the third.
TEST_F(PassiveItem_LuoYangChanTest, WithAFullBagARandomFreeGrassCellIsDug) {
    for (const GridFaction side : {GridFaction::Player, GridFaction::Enemy}) {
        SCOPED_TRACE(game::GridFactionName(side));
        FillBag(side);
        const auto free = FreeGrass(side);
        ASSERT_GE(free.size(), 4u);
        // Counted after the bag is filled, so whatever the filling put there belongs to the
        // baseline.
        const int objectsBefore = static_cast<int>(engine::FindObjectsOfType<game::ChanZi>(true).size());
        auto prop = Copy<game::PassiveItem_LuoYangChan>("洛阳铲", side, false);
        prop->cooldownDuration = 0.0f;
        // One roll is used per free cell, and a later winner replaces an earlier one. Cell 0 rolls
        // 0.0 and is taken, cell 1 rolls 1.0 and changes nothing, cell 2 rolls 0.0 and takes over,
        // and the remaining cells roll 1.0, so free[2] is dug.
        std::vector<double> rolls(free.size(), 1.0);
        rolls[0] = 0.0;
        rolls[2] = 0.0;
        ScriptRandom(rolls);
        prop->TriggerPassiveUpdate();
        EXPECT_EQ(free[2]->GetGridMap()->GetCellData(free[2]->x(), free[2]->y()),
                  game::GridCellData(GridCellType::Buildable, side));
        EXPECT_EQ(static_cast<int>(FreeGrass(side).size()), static_cast<int>(free.size()) - 1);
        // The frame gives a delayed destruction time to happen before the objects are counted
        // again.
        StepFrames(1);
        EXPECT_EQ(static_cast<int>(engine::FindObjectsOfType<game::ChanZi>(true).size()), objectsBefore)
            << "no shovel is left lying around";
    }
}

// A hook that refuses the shovel: the shovel is gone, and the dig falls back to a grass cell.
TEST_F(PassiveItem_LuoYangChanTest, AVetoedShovelIsGoneAndACellIsDugInstead) {
    for (const GridFaction side : {GridFaction::Player, GridFaction::Enemy}) {
        SCOPED_TRACE(game::GridFactionName(side));
        int vetoed = 0;
        // Returning the item lets it pass and returning null refuses it. Items for the other side
        // and items that are no shovels pass untouched.
        const auto veto = manager->OnBeforeItemAdded.Add([&vetoed, side](game::PlacedItemBase* item, GridFaction forSide) {
            if (forSide != side || dynamic_cast<game::ChanZi*>(item) == nullptr) return item;
            ++vetoed;
            // The cast is needed because both returns of the lambda must have the same type for
            // its return type to be deduced.
            return static_cast<game::PlacedItemBase*>(nullptr);
        });
        const int grass = CellCount(GridCellType::Grass, side);
        const int buildable = CellCount(GridCellType::Buildable, side);
        const size_t shovelsBefore = engine::FindObjectsOfType<game::ChanZi>(true).size();
        auto prop = Copy<game::PassiveItem_LuoYangChan>("洛阳铲", side, false);
        prop->cooldownDuration = 0.0f;
        prop->TriggerPassiveUpdate();
        // A refused shovel is not offered a second time in the same dig.
        EXPECT_EQ(vetoed, 1);
        EXPECT_TRUE(BagShovels(side).empty());
        EXPECT_EQ(CellCount(GridCellType::Grass, side), grass - 1);
        EXPECT_EQ(CellCount(GridCellType::Buildable, side), buildable + 1);
        StepFrames(1);
        EXPECT_EQ(engine::FindObjectsOfType<game::ChanZi>(true).size(), shovelsBefore) << "no refused shovel is left lying around";
        // The hook holds a reference to vetoed, which ends with this turn of the loop, so it must
        // be removed before the next side starts.
        manager->OnBeforeItemAdded.Remove(veto);
        Release(prop);
    }
}

TEST_F(PassiveItem_LuoYangChanTest, APeriodOfZeroDigsOnEveryTickAndNoGrassDigsNothing) {
    FillPlayerBag();
    auto prop = Copy<game::PassiveItem_LuoYangChan>("洛阳铲", GridFaction::Player, false);
    prop->cooldownDuration = 0.0f;
    const size_t free = FreeGrass(GridFaction::Player).size();
    // Two triggers more than there are free cells: with 10 cells, 12 triggers dig 10 times and the
    // last two find nothing to dig. The grass count of 0 afterwards shows that no grass cell was
    // passed over.
    for (size_t i = 0; i < free + 2; ++i) prop->TriggerPassiveUpdate();
    EXPECT_TRUE(FreeGrass(GridFaction::Player).empty());
    EXPECT_EQ(CellCount(GridCellType::Grass, GridFaction::Player), 0);

    prop->shovelTemplate.clear();
    // The missing template is reported even though the bag is full and no grass is left to dig.
    prop->TriggerPassiveUpdate();
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[洛阳铲] 没有配置铲子预制体。"));
}

// A golden-shovel hook of the same side turns the shovel golden on its way into the bag; with two
// hooks the second sees a golden shovel and leaves it, so exactly one is made.
TEST_F(PassiveItem_LuoYangChanTest, GoldenShovelHooksInTheChainReplaceTheShovelOnce) {
    for (const GridFaction side : {GridFaction::Player, GridFaction::Enemy}) {
        SCOPED_TRACE(game::GridFactionName(side));
        // A fresh scene per side empties bags and hooks, which the count over the whole scene at
        // the end relies on.
        LoadBattleScene();
        StopWaves();
        MakeAI();
        auto first = Copy<game::PassiveItem_JiaJinChanChan>("加金铲铲", side, false);
        auto second = Copy<game::PassiveItem_JiaJinChanChan>("加金铲铲", side, false);
        // The hook of the opposite side sits in the same chain and must leave this shovel alone.
        auto other = Copy<game::PassiveItem_JiaJinChanChan>("加金铲铲", side == GridFaction::Player ? GridFaction::Enemy : GridFaction::Player, false);
        auto prop = Copy<game::PassiveItem_LuoYangChan>("洛阳铲", side, false);
        prop->cooldownDuration = 0.0f;
        prop->TriggerPassiveUpdate();
        const auto shovels = BagShovels(side);
        ASSERT_EQ(shovels.size(), 1u);
        EXPECT_NE(dynamic_cast<game::JinChanChan*>(shovels[0]), nullptr);
        EXPECT_EQ(shovels[0]->Faction, side);
        // One line means one replacement; if the second hook had acted as well there would be two.
        EXPECT_EQ(logs().CountContaining(std::string("[加金铲铲] ") + game::GridFactionName(side) + " 生成的普通铲子已替换为金铲铲。"), 1);
        StepFrames(1);
        // The search counts golden shovels too, so the one found is the golden shovel in the bag;
        // 2 would mean that the plain one was still there.
        EXPECT_EQ(engine::FindObjectsOfType<game::ChanZi>(true).size(), 1u) << "the plain shovel is gone";
        for (const auto& copy : {first, second, other}) Release(copy);
        Release(prop);
    }
}

}  // namespace
