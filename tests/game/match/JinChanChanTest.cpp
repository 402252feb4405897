/*
 * Tests a shovel that digs a cell and leaves a coin chest in its place, on a board supplied by the
 * shared prop fixture. The side set on the shovel decides what follows: the player's chest stays
 * closed, while the enemy's opens by itself and pays the AI. The remaining tests cover a chest
 * template that cannot be used and cells that refuse the dig.
 */
#include "game/match/JinChanChan.h"

#include "game/match/BoardPropTemplates.h"
#include "game/match/CoinChest.h"
#include "tests/game/match/PropTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

using engine::LogLevel;
using game::CoinChest;
using game::GridCellType;
using game::GridFaction;
using game::JinChanChan;
using game::PlaceResult;
using proptest::FRAME;

namespace {

class JinChanChanTest : public proptest::PropTest {
protected:
    // The side is set before the shovel is returned, because placing it already depends on the
    // side.
    JinChanChan* MakeGoldenShovel(GridFaction side) {
        engine::GameObject* object = engine::Templates::Instantiate(game::BoardPropTemplates::JinChanChan);
        auto* shovel = object->GetComponent<JinChanChan>();
        shovel->Faction = side;
        return shovel;
    }
    // Gives null when no chest is in the scene, which the failure tests rely on.
    static CoinChest* TheChest() { return engine::FindObjectOfType<CoinChest>(); }
};

TEST_F(JinChanChanTest, ThePlayersGoldenShovelDigsAndLeavesAChestThatWaitsForATap) {
    JinChanChan* shovel = MakeGoldenShovel(GridFaction::Player);
    EXPECT_EQ(shovel->coinChestPrefab, game::BoardPropTemplates::CoinChest);
    const engine::Vector3 where = CellCentre(0, 1);
    ASSERT_EQ(shovel->Place(Cell(0, 1)), PlaceResult::ConsumeSelf);
    EXPECT_EQ(board->GetCellData(0, 1).Type, GridCellType::Buildable);
    CoinChest* chest = TheChest();
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->transform()->position(), where);
    // The chest has no parent, so it does not hang on the shovel that is used up by the placement.
    EXPECT_EQ(chest->transform()->parent(), nullptr);
    // Three times the one-second delay of the enemy's chest, so a chest opening by itself would
    // show here.
    StepSeconds(3.0f, FRAME);
    EXPECT_FALSE(chest->IsOpening());
    EXPECT_EQ(manager->Coin(), 0);
}

TEST_F(JinChanChanTest, TheEnemysGoldenShovelPaysItsChestToTheAIASecondLater) {
    game::GameAIController* ai = MakeAI();
    JinChanChan* shovel = MakeGoldenShovel(GridFaction::Enemy);
    ASSERT_EQ(shovel->Place(Cell(0, 3)), PlaceResult::ConsumeSelf);
    EXPECT_EQ(board->GetCellData(0, 3), game::GridCellData(GridCellType::Buildable, GridFaction::Enemy));
    // A Ref turns false once its object is destroyed, so the last check can ask about the chest
    // after it is gone, which a raw pointer would not allow.
    const engine::Ref<CoinChest> chest(TheChest());
    ASSERT_TRUE(chest);
    EXPECT_TRUE(chest->IsOpening());
    // Stops one frame short of the second, when nothing may be paid yet. The two frames after it
    // end one frame past the second, so rounding in the summed frame times cannot hide the
    // payment.
    StepSeconds(1.0f - FRAME, FRAME);
    EXPECT_EQ(ai->AICoin(), 0);
    StepFrames(2, FRAME);
    EXPECT_EQ(ai->AICoin(), 10);
    EXPECT_EQ(manager->Coin(), 0);
    EXPECT_FALSE(chest);
}

TEST_F(JinChanChanTest, WithoutAChestTemplateTheCellIsStillDugWithAWarning) {
    JinChanChan* shovel = MakeGoldenShovel(GridFaction::Player);
    // An empty path and, further down, a path with no template behind it must end alike: the dig
    // succeeds, and the same warning is logged.
    shovel->coinChestPrefab.clear();
    EXPECT_EQ(shovel->Place(Cell(0, 1)), PlaceResult::ConsumeSelf);
    EXPECT_EQ(board->GetCellData(0, 1).Type, GridCellType::Buildable);
    EXPECT_EQ(TheChest(), nullptr);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[金铲铲] 没有配置金币宝箱预制体。"));

    JinChanChan* enemy = MakeGoldenShovel(GridFaction::Enemy);
    enemy->coinChestPrefab = "Items/NoSuchChest";
    EXPECT_EQ(enemy->Place(Cell(0, 3)), PlaceResult::ConsumeSelf);
    // The log was not cleared in between, so 2 means one warning from each shovel.
    EXPECT_EQ(logs().CountContaining("[金铲铲] 没有配置金币宝箱预制体。"), 2);
}

TEST_F(JinChanChanTest, ARefusedDigLeavesNoChest) {
    JinChanChan* shovel = MakeGoldenShovel(GridFaction::Player);
    EXPECT_FALSE(shovel->CanPlace(Cell(1, 1)));
    EXPECT_EQ(shovel->Place(Cell(1, 1)), PlaceResult::Failed);
    // A null cell is refused like an unsuitable one, with a result and no crash.
    EXPECT_EQ(shovel->Place(nullptr), PlaceResult::Failed);
    EXPECT_EQ(TheChest(), nullptr);
    EXPECT_TRUE(shovel->IsShovel());
}

}  // namespace
