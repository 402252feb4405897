// Every passive prop in one match: the player's copies from the loadout, ticked by the match
// manager, and an Enemy copy of each, ticked by the test as the AI would.

#include "game/ai/GameAIController.h"
#include "game/match/ADouController.h"
#include "game/match/AlchemyFurnace.h"
#include "game/match/Farmer.h"
#include "game/match/JinChanChan.h"
#include "game/match/PlacedItemGroupConfig.h"
#include "game/props/MudZone.h"
#include "tests/game/props/PassivePropTestSupport.h"

#include <string>
#include <vector>

using game::GridFaction;

namespace {

// Used as the player's loadout, as the list of Enemy copies and as the AI's own prop list, so a
// prop added here is exercised in all three roles. The expected totals below are sums over the
// whole list and change with it.
const std::vector<std::string> PASSIVE_PROPS = {
    "炼丹炉", "农民", "洛阳铲", "淤泥", "陨石", "大补丸", "续命丹", "全体攻速符", "齐头并进",
    "升职令", "升职令（概率）", "加金铲铲", "招贤榜",
};

class PassivePropMatchTest : public proptest::PassivePropTest {};

TEST_F(PassivePropMatchTest, EveryPassivePropShowsItsEffectForBothSidesOverAMinute) {
    LoadBattleScene({}, PASSIVE_PROPS);
    ASSERT_EQ(manager->PassiveItems().size(), PASSIVE_PROPS.size());
    StopWaves();
    MakeAI();
    game::PlacedItemGroup* mergeGroup = game::PlayerItemGridParent::FindGroupByName(bag->runtimeConfig.get(), "合成角色");
    ASSERT_NE(mergeGroup, nullptr);
    // Taken from the bag's source configuration, because the player's copy has already changed the
    // runtime weight by the time the scene is loaded.
    float mergeWeight = 0.0f;
    for (const auto& group : bag->itemGroupConfig->groups) {
        if (group.groupName == "合成角色") mergeWeight = group.groupWeight;
    }
    for (const std::string& id : PASSIVE_PROPS) ASSERT_NE(Copy<game::PassiveItemBase>(id, GridFaction::Enemy), nullptr) << id;

    // Holds the player's monster at index 0 and the enemy's at index 1, in the order of the loop;
    // the speed check below relies on that.
    std::vector<game::Monster*> slowed;
    for (const GridFaction side : {GridFaction::Player, GridFaction::Enemy}) {
        const auto& road = Road(side);
        // With 14 points and the default eight strikes, the rain covers indices 12 down to 5. The
        // monster on point 1 is therefore out of its reach and survives to show the slowing.
        ASSERT_GE(road.size(), 14u);
        slowed.push_back(StandingMonster(road.at(1), side));
        StandingMonster(road.at(road.size() - 2), side);
    }
    // One listener for each side's set of props. The count is checked again after teardown, when
    // none may be left.
    EXPECT_EQ(manager->OnBeforeItemAdded.Count(), 2u);
    // Long enough for two 25 s spawn intervals, at 25 and 50 s, and short of a third at 75 s. This
    // is where the pairs of farmers and furnaces come from.
    StepTicking(61.0f, 0.1f);

    for (const GridFaction side : {GridFaction::Player, GridFaction::Enemy}) {
        SCOPED_TRACE(game::GridFactionName(side));
        EXPECT_FALSE(OnBoard<game::AlchemyFurnace>(side).empty());
        EXPECT_EQ(OnBoard<game::Farmer>(side).size(), 2u);
        // 10 percent slower gives 1 - 0.1 = 0.9. Standing in the mud for a minute must not apply
        // the slowing again and again.
        EXPECT_FLOAT_EQ(slowed[side == GridFaction::Player ? 0 : 1]->MoveSpeedMultiplier(), 0.9f);
        EXPECT_NE(engine::GameObject::Find(std::string("淤泥_") + game::GridFactionName(side)), nullptr);
    }
    EXPECT_EQ(OnBoard<game::AlchemyFurnace>(GridFaction::Player).size(), 2u) << "the player's furnaces stay apart";
    int goldenInBag = 0;
    // The comparison adds 1 for a match and 0 otherwise; an empty slot casts to null and adds
    // nothing.
    for (const auto& slot : bag->Slots()) goldenInBag += dynamic_cast<game::JinChanChan*>(slot->CurrentItem()) != nullptr;
    EXPECT_EQ(goldenInBag, 2);
    int goldenInAIBag = 0;
    for (const auto& entry : ai->aiBag) goldenInAIBag += dynamic_cast<game::JinChanChan*>(entry.get()) != nullptr;
    EXPECT_EQ(goldenInAIBag, 2);
    // The AI may merge its two furnaces into one. A single furnace on its board must go with
    // exactly one merge message, and two furnaces with none.
    EXPECT_EQ(logs().CountContaining("[炼丹炉] AI 自动合成完成"), OnBoard<game::AlchemyFurnace>(GridFaction::Enemy).size() == 1 ? 1 : 0);
    int deadNearTheEnd = 0;
    for (const auto& entry : manager->currentWaveMonsters) deadNearTheEnd += entry && entry->IsDead();
    EXPECT_EQ(manager->currentWaveMonsters.size(), 2u) << "one rain strike on each road took its monster";
    EXPECT_EQ(deadNearTheEnd, 0);
    // Each hero: 3 + 3 from its own 大补丸 + 5 from its own 续命丹 + 3 from the other's.
    EXPECT_EQ(manager->ADou()->MaxHealth(), 14);
    EXPECT_EQ(manager->EnemyADou()->MaxHealth(), 14);
    // Each side: 1 + 0.2 + 0.2 from both 全体攻速符 + 0.4 from its own 齐头并进 + 0.2 from the other's.
    EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, 2.0f);
    EXPECT_FLOAT_EQ(manager->EnemyAttackSpeedMultiplier, 2.0f);
    // Still only doubled after a minute of ticks: the Enemy copy has not touched the player's
    // group.
    EXPECT_FLOAT_EQ(mergeGroup->groupWeight, 2.0f * mergeWeight);

    // Emptying the list and loading again releases the player's copies, TearDownCopies releases
    // the Enemy ones, and the extra frame lets objects waiting to be destroyed go. Checking before
    // that frame could still find the mud.
    game::PlayerGameInDataSO::Instance()->passiveItemIds.clear();
    manager->LoadPlayerItems();
    TearDownCopies();
    StepFrames(1);
    EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(manager->EnemyAttackSpeedMultiplier, 1.0f);
    EXPECT_EQ(manager->OnBeforeItemAdded.Count(), 0u);
    EXPECT_EQ(manager->OnItemGenerated.Count(), 0u);
    EXPECT_TRUE(engine::FindObjectsOfType<game::MudZone>().empty());
}

// The AI's own copies, made from its prop list and ticked by the AI every frame, as in a match.
TEST_F(PassivePropMatchTest, EveryPassivePropOfTheAIWorksTickedByTheAIAndGoesWithIt) {
    LoadBattleScene();
    StopWaves();
    auto* opponent = engine::GameObject::Create("GameAIController")->AddComponent<game::GameAIController>();
    opponent->aiInitCoin = 0;
    opponent->selectPresetByPlayerScore = false;
    opponent->aiPlaceIntervalMin = IDLE_AI_WAIT_SECONDS;
    opponent->aiPlaceIntervalMax = IDLE_AI_WAIT_SECONDS;
    // Set before the first frame, because the AI makes its copies from this list when it starts.
    opponent->passiveItemTemplates = PASSIVE_PROPS;
    manager->gameAIController = opponent;
    ai = opponent;
    StepFrames(1);
    ASSERT_EQ(opponent->AIPassiveItems().size(), PASSIVE_PROPS.size());
    const auto& road = Road(GridFaction::Enemy);
    ASSERT_GE(road.size(), 14u);
    game::Monster* slowed = StandingMonster(road.at(1), GridFaction::Enemy);
    StandingMonster(road.at(road.size() - 2), GridFaction::Enemy);
    // 610 frames of 0.1 s are the same 61 s as above. StepFrames is used because this AI ticks its
    // copies itself.
    StepFrames(610, 0.1f);

    EXPECT_FALSE(OnBoard<game::AlchemyFurnace>(GridFaction::Enemy).empty());
    // No copies exist for the player here, so a furnace on the player's board would mean that an
    // AI prop had worked for the wrong side.
    EXPECT_TRUE(OnBoard<game::AlchemyFurnace>(GridFaction::Player).empty());
    EXPECT_EQ(OnBoard<game::Farmer>(GridFaction::Enemy).size(), 2u);
    int golden = 0;
    for (const auto& entry : opponent->aiBag) golden += dynamic_cast<game::JinChanChan*>(entry.get()) != nullptr;
    EXPECT_EQ(golden, 2);
    EXPECT_FLOAT_EQ(slowed->MoveSpeedMultiplier(), 0.9f);
    EXPECT_EQ(manager->currentWaveMonsters.size(), 1u) << "the rain took the monster near the end";
    // The AI's hero: 3 + 3 + 5; the player's: 3 + 3 from the AI's 续命丹.
    EXPECT_EQ(manager->EnemyADou()->MaxHealth(), 11);
    EXPECT_EQ(manager->ADou()->MaxHealth(), 6);
    // The AI gets 1 + 0.2 + 0.4 = 1.6 as owner; the player gets 1 + 0.2 + 0.2 = 1.4, since both
    // 全体攻速符 and 齐头并进 also help the other side.
    EXPECT_FLOAT_EQ(manager->EnemyAttackSpeedMultiplier, 1.6f);
    EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, 1.4f);
    EXPECT_EQ(manager->OnBeforeItemAdded.Count(), 1u);

    // The AI goes at the end of a frame; the copies it hands back then go at the end of the next.
    engine::Object::Destroy(opponent->gameObject());
    StepFrames(2);
    // Both multipliers must return to exactly their starting value, including the player's, which
    // was raised only by the AI's props.
    EXPECT_FLOAT_EQ(manager->PlayerAttackSpeedMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(manager->EnemyAttackSpeedMultiplier, 1.0f);
    EXPECT_EQ(manager->OnBeforeItemAdded.Count(), 0u);
    EXPECT_EQ(manager->OnItemGenerated.Count(), 0u);
    EXPECT_TRUE(engine::FindObjectsOfType<game::MudZone>().empty());
}

}  // namespace
