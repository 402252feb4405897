/*
 * Checks a prop that multiplies the weight of one named item group, and above all whose group it
 * changes. A player's copy works on the bag's runtime configuration as soon as it is initialised,
 * while an AI's copy keeps trying on each tick until the AI has a runtime configuration. Three
 * sets of weights are kept apart: the player's, the AI's and the shared asset both start from,
 * which must stay as loaded. Releasing a copy does not undo the change, but the next pick from the
 * group recalculates its weight.
 */
#include "game/props/PassiveItem_ZhaoXianBang.h"

#include "game/ai/GameAIController.h"
#include "game/match/PlacedItemGroupConfig.h"
#include "tests/game/props/PassivePropTestSupport.h"

#include <string>

using engine::LogLevel;
using game::GridFaction;

namespace {

class PassiveItem_ZhaoXianBangTest : public proptest::PassivePropTest {
protected:
    // Returns a pointer into the given configuration, so writing through it changes that
    // configuration's weight, and later changes by the prop show up in it.
    game::PlacedItemGroup* Group(game::PlacedItemGroupConfig* config, const std::string& name) const {
        return game::PlayerItemGridParent::FindGroupByName(config, name);
    }
    // Works on a const configuration, so the shared asset can be read without a way to change it.
    // Returns -1 when no group has the name.
    static float WeightIn(const game::PlacedItemGroupConfig& config, const std::string& name) {
        for (const auto& group : config.groups) {
            if (group.groupName == name) return group.groupWeight;
        }
        return -1.0f;
    }
};

// Each copy multiplies the group of the player's match once: 3 → 6, and a second copy → 12.
TEST_F(PassiveItem_ZhaoXianBangTest, TheMergeGroupOfTheOwnersMatchGetsHeavierOncePerCopy) {
    LoadBattleScene();
    StopWaves();
    game::PlacedItemGroup* group = Group(bag->runtimeConfig.get(), "合成角色");
    ASSERT_NE(group, nullptr);
    // A fixed starting weight makes the later figures, and the numbers in the log line,
    // predictable.
    group->groupWeight = 3.0f;
    const auto shared = engine::Assets::Load<game::PlacedItemGroupConfig>(game::PlacedItemGroupConfig::PlayerBagPath);
    ASSERT_TRUE(shared);
    const float sharedWeight = WeightIn(*shared, "合成角色");

    auto first = Copy<game::PassiveItem_ZhaoXianBang>("招贤榜", GridFaction::Player);
    EXPECT_TRUE(first->HasApplied());
    EXPECT_FLOAT_EQ(group->groupWeight, 6.0f);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[招贤榜] \"合成角色\" 组权重从 3 提升至 6"));
    StepTicking(1.0f);
    EXPECT_FLOAT_EQ(group->groupWeight, 6.0f) << "once per copy";
    auto second = Copy<game::PassiveItem_ZhaoXianBang>("招贤榜", GridFaction::Player);
    // The second copy multiplies the current weight of 6, not the original 3, so copies compound.
    EXPECT_FLOAT_EQ(group->groupWeight, 12.0f);
    Release(first);
    EXPECT_FLOAT_EQ(group->groupWeight, 12.0f) << "no teardown";
    EXPECT_FLOAT_EQ(WeightIn(*shared, "合成角色"), sharedWeight)
        << "the shared configuration is never changed";
}

// The merge group's next pick sets its weight back to the sum of its entries.
TEST_F(PassiveItem_ZhaoXianBangTest, TheNextPickFromTheGroupResetsItsWeight) {
    LoadBattleScene();
    StopWaves();
    game::PlacedItemGroup* group = Group(bag->runtimeConfig.get(), "合成角色");
    ASSERT_NE(group, nullptr);
    // Sets the weight to the sum of the entries first, so that the effect of the later
    // recalculation can be predicted.
    group->UpdateGroupWeightFromItems();
    const float sum = group->groupWeight;
    Copy<game::PassiveItem_ZhaoXianBang>("招贤榜", GridFaction::Player);
    EXPECT_FLOAT_EQ(group->groupWeight, 2.0f * sum);
    // The pick inside this assertion is the step under test. It takes one unit from an entry and
    // then sums again: a sum of 10 is doubled to 20 by the prop and becomes 9 after the pick, not
    // 19.
    ASSERT_FALSE(group->PickItemByWeight().empty());
    EXPECT_FLOAT_EQ(group->groupWeight, sum - 1.0f);
}

TEST_F(PassiveItem_ZhaoXianBangTest, AMissingGroupIsWarnedOnceAndCountsAsApplied) {
    LoadBattleScene();
    auto prop = CopyOf<game::PassiveItem_ZhaoXianBang>("招贤榜");
    // Changed before OnInit, so that the very first lookup already misses.
    prop->heChengGroupName = "不存在";
    Keep(prop);
    prop->OnInit(GridFaction::Player);
    StepTicking(0.5f);
    // Counting as applied is what stops the search: without it, each later tick would look again
    // and repeat the warning.
    EXPECT_TRUE(prop->HasApplied());
    EXPECT_EQ(logs().CountContaining("[招贤榜] 未找到名为 \"不存在\" 的组"), 1);
}

// The AI's copy works on the AI's own copy of its groups and waits while the AI has none.
TEST_F(PassiveItem_ZhaoXianBangTest, AnAICopyWaitsForTheAIsGroupsAndLeavesThePlayersAlone) {
    LoadBattleScene();
    StopWaves();
    MakeAI();
    ASSERT_EQ(ai->AIRuntimeConfig(), nullptr);
    game::PlacedItemGroup* players = Group(bag->runtimeConfig.get(), "合成角色");
    ASSERT_NE(players, nullptr);
    const float playersBefore = players->groupWeight;
    const auto shared = engine::Assets::Load<game::PlacedItemGroupConfig>(game::PlacedItemGroupConfig::PlayerBagPath);
    ASSERT_TRUE(shared);
    const float sharedWeight = WeightIn(*shared, "合成角色");
    auto prop = Copy<game::PassiveItem_ZhaoXianBang>("招贤榜", GridFaction::Enemy);
    StepTicking(0.5f);
    EXPECT_FALSE(prop->HasApplied()) << "waits for the AI's groups";

    // An idle AI that draws from groups of its own; its start deals its bag from them.
    engine::Object::Destroy(ai->gameObject());
    auto* withGroups = engine::GameObject::Create("GameAIController")->AddComponent<game::GameAIController>();
    withGroups->aiInitCoin = 0;
    withGroups->selectPresetByPlayerScore = false;
    withGroups->aiPlaceIntervalMin = IDLE_AI_WAIT_SECONDS;
    withGroups->aiPlaceIntervalMax = IDLE_AI_WAIT_SECONDS;
    // The shared asset serves as the source here; the AI builds its own runtime copy from it when
    // it starts.
    withGroups->aiItemGroupConfig = shared;
    manager->gameAIController = withGroups;
    // Lets the AI start without ticking the prop, so the weight can be read before it is doubled.
    StepFrames(1);
    game::PlacedItemGroup* theirs = Group(withGroups->AIRuntimeConfig(), "合成角色");
    ASSERT_NE(theirs, nullptr);
    // Read only after the start, because dealing the AI's bag draws from its groups and can change
    // their weights.
    const float theirsBefore = theirs->groupWeight;
    // Doubling zero would change nothing, and the check below could not tell whether the prop had
    // worked.
    ASSERT_GT(theirsBefore, 0.0f);
    StepTicking(0.1f);
    EXPECT_TRUE(prop->HasApplied());
    EXPECT_FLOAT_EQ(theirs->groupWeight, 2.0f * theirsBefore);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[招贤榜] \"合成角色\" 组权重从 "));
    StepTicking(0.5f);
    EXPECT_FLOAT_EQ(theirs->groupWeight, 2.0f * theirsBefore) << "once";
    EXPECT_FLOAT_EQ(players->groupWeight, playersBefore);
    EXPECT_FLOAT_EQ(WeightIn(*shared, "合成角色"), sharedWeight) << "the shared configuration is never changed";
}

}  // namespace
