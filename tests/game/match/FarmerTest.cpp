/*
 * Checks a coin producer whose gauge fills with frame time and pays out when it reaches 1. A test
 * makes a farmer from the shipped template, puts it on a board cell, steps the clock and reads the
 * gauge, the coin totals and the coin texts. The farmer's faction decides who is paid: the match
 * manager for the player's side, the AI controller for the enemy's. Dragging, merging, missing
 * receivers and cell rules are covered as cases that pause, keep or waste the gauge's progress.
 */
#include "game/match/Farmer.h"

#include "game/match/BagSlot.h"
#include "game/match/ProducerTemplates.h"
#include "tests/game/match/PropTestSupport.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include <string>
#include <vector>

using game::Farmer;
using game::GridFaction;
using game::PlaceResult;
using proptest::FRAME;

namespace {

class FarmerTest : public proptest::PropTest {
protected:
    // A farmer from the shipped template, paying every `interval` seconds.
    Farmer* MakeFarmer(GridFaction side = GridFaction::Player, float interval = 1.0f) {
        engine::GameObject* object = engine::Templates::Instantiate(game::ProducerTemplates::NongFu);
        auto* farmer = object->GetComponent<Farmer>();
        farmer->Faction = side;
        // With a single entry the interval stays the same at any level, because levels past the
        // end of the list keep the last value.
        farmer->productionIntervals = {interval};
        return farmer;
    }
};

// Levels count from 1, so level 2 reads the second entry and level 5 of a two-entry list still
// gets 15. An empty list falls back to 20 s, and 0.004, 0 and -3 all come out as 0.01.
TEST_F(FarmerTest, TheIntervalIsTheLevelsEntryClampedToTheListAndNeverBelowAHundredth) {
    struct Row {
        const char* name;
        std::vector<float> intervals;
        int level;
        float expected;
    } rows[] = {
        {"level 1 of two", {20.0f, 15.0f}, 1, 20.0f},
        {"level 2 of two", {20.0f, 15.0f}, 2, 15.0f},
        {"levels past the list keep the last", {20.0f, 15.0f}, 5, 15.0f},
        {"an empty list", {}, 3, 20.0f},
        {"zero", {0.0f}, 1, 0.01f},
        {"below a hundredth", {0.004f}, 1, 0.01f},
        {"negative", {-3.0f}, 2, 0.01f},
    };
    Farmer* farmer = MakeFarmer();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        farmer->productionIntervals = row.intervals;
        farmer->level = row.level;
        EXPECT_FLOAT_EQ(farmer->ProductionIterval(), row.expected);
        EXPECT_FLOAT_EQ(farmer->CurrentProductionInterval(), row.expected);
    }
}

TEST_F(FarmerTest, APlayersFarmerPaysTheMatchCoinWithATextAboveItsHead) {
    Farmer* farmer = MakeFarmer();
    Cell(0, 1)->PutItem(farmer);
    // An assertion that ends the test, since the next line reads through the reference.
    ASSERT_TRUE(farmer->coinpos);
    const engine::Vector3 coinPoint = farmer->coinpos->position();
    EXPECT_GT(coinPoint.y, farmer->transform()->position().y);

    // One frame short of the interval: nothing may be paid yet, and the single frame after it
    // completes the gauge.
    StepSeconds(1.0f - FRAME, FRAME);
    EXPECT_EQ(manager->Coin(), 0);
    EXPECT_TRUE(CoinPopups().empty());
    StepFrames(1, FRAME);
    EXPECT_EQ(manager->Coin(), 1);
    const auto popups = CoinPopups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_NEAR(popups[0].x, coinPoint.x, 0.01f);
    EXPECT_NEAR(popups[0].y, coinPoint.y, 0.05f);

    StepSeconds(2.0f, FRAME);
    EXPECT_EQ(manager->Coin(), 3);
}

TEST_F(FarmerTest, AFarmerWithoutACoinPointIsPaidWithoutAText) {
    Farmer* farmer = MakeFarmer();
    // Destroyed at once rather than at the end of a frame, so the point is already gone when the
    // first payout comes.
    engine::Object::DestroyImmediate(farmer->coinpos->gameObject());
    Cell(0, 1)->PutItem(farmer);
    StepSeconds(1.0f, FRAME);
    EXPECT_EQ(manager->Coin(), 1);
    EXPECT_TRUE(CoinPopups().empty());
}

TEST_F(FarmerTest, AnEnemyFarmerPaysTheAIWithoutAText) {
    game::GameAIController* ai = MakeAI();
    Farmer* farmer = MakeFarmer(GridFaction::Enemy);
    farmer->goldPerProduction = 3;
    Cell(0, 4)->PutItem(farmer);
    // Two seconds at a 1 s interval are two payouts of 3 gold, hence 6.
    StepSeconds(2.0f, FRAME);
    EXPECT_EQ(ai->AICoin(), 6);
    EXPECT_EQ(farmer->AIController(), ai);
    EXPECT_EQ(manager->Coin(), 0);
    EXPECT_TRUE(CoinPopups().empty());
}

TEST_F(FarmerTest, EnemyPayoutsBeforeTheAIExistsAreLostAndTheAIIsFoundLater) {
    Farmer* farmer = MakeFarmer(GridFaction::Enemy);
    Cell(0, 4)->PutItem(farmer);
    // The gauge fills once with no AI to receive the coin. That payout is not saved up: after the
    // next second the AI holds 1, not 2.
    StepSeconds(1.0f, FRAME);
    EXPECT_EQ(farmer->AIController(), nullptr);
    game::GameAIController* ai = MakeAI();
    StepSeconds(1.0f, FRAME);
    EXPECT_EQ(ai->AICoin(), 1);
    EXPECT_EQ(manager->Coin(), 0);
}

TEST_F(FarmerTest, WithoutAMatchManagerThePlayersPayoutsAreLost) {
    Farmer* farmer = MakeFarmer();
    Cell(0, 1)->PutItem(farmer);
    engine::Object::DestroyImmediate(manager->gameObject());
    StepSeconds(2.0f, FRAME);
    EXPECT_TRUE(CoinPopups().empty());
    // The gauge is still emptied at each payout although nobody receives the coins; otherwise it
    // would stand at 1 or more after two seconds.
    EXPECT_LT(farmer->productionProgress, 1.0f);
}

TEST_F(FarmerTest, ALongFramePaysSeveralTimesAndKeepsTheRest) {
    Farmer* farmer = MakeFarmer(GridFaction::Player, 0.1f);
    Cell(0, 1)->PutItem(farmer);
    // A frame of 0.25 s over a 0.1 s interval is 2.5 fills: two payouts, with 0.5 left. The gauge
    // counts fractions of an interval, not seconds.
    StepFrames(1, 0.25f);
    EXPECT_EQ(manager->Coin(), 2);
    EXPECT_NEAR(farmer->productionProgress, 0.5f, 0.001f);
}

TEST_F(FarmerTest, TheGaugeRestsOffTheBoardAndWhileDragged) {
    Farmer* farmer = MakeFarmer(GridFaction::Player, 1.0f);
    StepSeconds(2.0f, FRAME);
    EXPECT_EQ(farmer->productionProgress, 0.0f) << "not placed yet";

    Cell(0, 1)->PutItem(farmer);
    StepSeconds(0.5f, FRAME);
    EXPECT_NEAR(farmer->productionProgress, 0.5f, 0.001f);

    engine::PointerEventData pointer = PointerAt(farmer->transform()->position());
    farmer->OnBeginDrag(pointer);
    ASSERT_TRUE(farmer->IsDragging());
    // Three seconds would have paid three times if the gauge ran on during the drag.
    StepSeconds(3.0f, FRAME);
    EXPECT_NEAR(farmer->productionProgress, 0.5f, 0.001f);
    EXPECT_EQ(manager->Coin(), 0);

    pointer = PointerAt(CellCentre(5, 1));
    farmer->OnEndDrag(pointer);
    EXPECT_EQ(Cell(5, 1)->CurrentItem(), farmer);
    // The 0.5 kept from before the drag plus this half second makes exactly one fill. A gauge
    // reset by the move would leave the coin count at 0.
    StepSeconds(0.5f, FRAME);
    EXPECT_EQ(manager->Coin(), 1) << "the gauge moved with the farmer";
}

TEST_F(FarmerTest, AMergeKeepsTheTargetsGauge) {
    Farmer* target = MakeFarmer(GridFaction::Player, 4.0f);
    Farmer* dragged = MakeFarmer(GridFaction::Player, 4.0f);
    // The merge destroys the dragged farmer, so its end is checked through this reference and not
    // through the raw pointer.
    const engine::Ref<Farmer> draggedRef(dragged);
    Cell(0, 1)->PutItem(target);
    Cell(5, 1)->PutItem(dragged);
    StepSeconds(1.0f, FRAME);
    // Set far apart so that the outcome shows whose gauge survived: the target's ends near 0.875
    // after the half second, while the dragged one's would end near 0.225.
    target->productionProgress = 0.75f;
    dragged->productionProgress = 0.1f;

    DragOnBoard(dragged, CellCentre(0, 1));
    StepSeconds(0.5f, FRAME);
    EXPECT_FALSE(draggedRef);
    EXPECT_EQ(target->level, 2);
    // Level 2 has the same 4 s interval in this list; half a second added a little.
    EXPECT_NEAR(target->productionProgress, 0.75f + 0.5f / 4.0f, 0.01f);
}

TEST_F(FarmerTest, ItStandsOnlyOnItsOwnSidesGrassAndNeverInTheBag) {
    Farmer* farmer = MakeFarmer();
    struct Row {
        const char* name;
        int x, y;
        bool accepted;
    } rows[] = {
        {"own grass", 0, 1, true},
        {"own buildable", 1, 1, false},
        {"own road", 2, 0, false},
        {"enemy grass", 0, 4, false},
        {"enemy buildable", 1, 4, false},
    };
    // The three checks have to agree on each cell: what CanPlace says, what Place returns and what
    // the cell itself would receive.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(farmer->CanPlace(Cell(row.x, row.y)), row.accepted);
        EXPECT_EQ(farmer->Place(Cell(row.x, row.y)), row.accepted ? PlaceResult::MoveToGridSlot : PlaceResult::Failed);
        EXPECT_EQ(Cell(row.x, row.y)->CanReceive(farmer), row.accepted);
    }
    EXPECT_FALSE(farmer->CanPlace(nullptr));
    EXPECT_EQ(farmer->Place(nullptr), PlaceResult::Failed);
    auto* bagSlot = engine::GameObject::Create("Slot")->AddComponent<game::BagSlot>();
    EXPECT_FALSE(bagSlot->CanReceive(farmer));
}

TEST_F(FarmerTest, ItNeverAttacksEvenWithAMonsterInRange) {
    Farmer* farmer = MakeFarmer();
    // Range and attack speed are raised so that the missing attack cannot be put down to distance
    // or a slow rate. The monster is found in range, yet its HP stays at 100.
    farmer->attackRadius = {5.0f};
    farmer->attackSpeed = {10.0f};
    Cell(0, 1)->PutItem(farmer);
    game::Monster* monster = AddMonster(CellCentre(1, 0));
    StepSeconds(2.0f, FRAME);
    EXPECT_FALSE(farmer->FindEnemiesInRange().empty());
    EXPECT_FALSE(farmer->IsCanAttack());
    EXPECT_FLOAT_EQ(monster->HP, 100.0f);
    const engine::TrackEntryPtr current = farmer->spineAnimation->animationState()->GetCurrent(0);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->animationName(), "idle");
}

TEST_F(FarmerTest, ItsDescriptionShowsTheLevelsIntervalAndItsGold) {
    // Made straight from the template, because MakeFarmer would overwrite the intervals whose
    // texts are checked here.
    engine::GameObject* object = engine::Templates::Instantiate(game::ProducerTemplates::NongFu);
    auto* farmer = object->GetComponent<Farmer>();
    EXPECT_EQ(farmer->GetItemSelectDescription(), "每20秒产出1金币。");
    farmer->SetLevel(4);
    farmer->goldPerProduction = 2;
    EXPECT_EQ(farmer->GetItemSelectDescription(), "每9秒产出2金币。");
    // Fractions are kept in the text while whole seconds print without decimals. The farmer is
    // still at level 4 and uses this only entry.
    farmer->productionIntervals = {2.5f};
    EXPECT_EQ(farmer->GetItemSelectDescription(), "每2.5秒产出2金币。");
}

}  // namespace
