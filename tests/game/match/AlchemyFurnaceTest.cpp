/*
 * Takes furnaces from the registered template, puts them on a board cell and steps game time, then
 * checks whom they pay, when, and where the coin text appears. Side and base interval are set on
 * the component before a cell takes it, and the level then divides that interval. Player income is
 * read from the match manager and enemy income from the AI controller, so a coin paid to the wrong
 * side shows as a wrong total. Other tests cover merging, placement, animation and the
 * description.
 */
#include "game/match/AlchemyFurnace.h"

#include "game/match/ProducerTemplates.h"
#include "tests/game/match/PropTestSupport.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

#include <cmath>

using game::AlchemyFurnace;
using game::GridFaction;
using game::PlaceResult;
using proptest::FRAME;

namespace {

class AlchemyFurnaceTest : public proptest::PropTest {
protected:
    // The default interval of one second gives a level 1 furnace one coin per simulated second,
    // which keeps the expected totals easy to count.
    AlchemyFurnace* MakeFurnace(GridFaction side = GridFaction::Player, float baseInterval = 1.0f) {
        engine::GameObject* object = engine::Templates::Instantiate(game::ProducerTemplates::LianDanLu);
        auto* furnace = object->GetComponent<AlchemyFurnace>();
        furnace->Faction = side;
        furnace->baseProductionInterval = baseInterval;
        return furnace;
    }
};

TEST_F(AlchemyFurnaceTest, EachLevelHalvesTheIntervalDownToAHundredth) {
    AlchemyFurnace* furnace = MakeFurnace(GridFaction::Player, 20.0f);
    // The interval is base / 2^(level - 1): 20 / 4 = 5 at level 3 and 20 / 16 = 1.25 at level 5.
    const float expected[] = {20.0f, 10.0f, 5.0f, 2.5f, 1.25f};
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        furnace->SetLevel(level);
        EXPECT_FLOAT_EQ(furnace->CurrentProductionInterval(), expected[level - 1]);
    }
    // Half of 0.015 is 0.0075, which lies below the floor, so 0.01 comes back.
    furnace->baseProductionInterval = 0.015f;
    furnace->SetLevel(2);
    EXPECT_FLOAT_EQ(furnace->CurrentProductionInterval(), 0.01f);
    // The new base takes effect without another SetLevel, and a base of zero also ends at the
    // floor.
    furnace->baseProductionInterval = 0.0f;
    EXPECT_FLOAT_EQ(furnace->CurrentProductionInterval(), 0.01f);
}

TEST_F(AlchemyFurnaceTest, ALevelThreeFurnacePaysEveryFiveSecondsWithATextAboveIt) {
    AlchemyFurnace* furnace = MakeFurnace(GridFaction::Player, 20.0f);
    furnace->SetLevel(3);
    Cell(0, 1)->PutItem(furnace);
    // Stopping one frame short of 5 seconds proves that nothing is paid early; the single frame
    // after it must then bring the coin.
    StepSeconds(5.0f - FRAME, FRAME);
    EXPECT_EQ(manager->Coin(), 0);
    StepFrames(1, FRAME);
    EXPECT_EQ(manager->Coin(), 1);
    const auto popups = CoinPopups();
    ASSERT_EQ(popups.size(), 1u);
    const engine::Vector3 above = furnace->transform()->position() + engine::Vector3(0.0f, 0.5f, 0.0f);
    EXPECT_NEAR(popups[0].x, above.x, 0.01f);
    EXPECT_NEAR(popups[0].y, above.y, 0.05f);
    // 15 seconds in total at one coin per 5 seconds make 3.
    StepSeconds(10.0f, FRAME);
    EXPECT_EQ(manager->Coin(), 3);
}

TEST_F(AlchemyFurnaceTest, ItsTextShowsAtItsPopupPointWhenOneIsSet) {
    AlchemyFurnace* furnace = MakeFurnace();
    engine::GameObject* point = engine::GameObject::Create("CoinPoint", furnace->gameObject());
    // The point is a child of the furnace, so its world position follows when the furnace moves to
    // its cell; the test reads it only after that.
    point->transform()->SetLocalPosition({0.3f, 0.8f, 0.0f});
    furnace->coinPopupPosition = point->transform();
    Cell(0, 1)->PutItem(furnace);
    StepSeconds(1.0f, FRAME);
    const auto popups = CoinPopups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_NEAR(popups[0].x, point->transform()->position().x, 0.01f);
    EXPECT_NEAR(popups[0].y, point->transform()->position().y, 0.05f);
}

TEST_F(AlchemyFurnaceTest, AnEnemyFurnacePaysTheAIAndShowsItsCoinToo) {
    game::GameAIController* ai = MakeAI();
    AlchemyFurnace* furnace = MakeFurnace(GridFaction::Enemy);
    Cell(0, 4)->PutItem(furnace);
    StepSeconds(1.0f, FRAME);
    // The texts are counted after the first payment, before a second one could add another.
    EXPECT_EQ(CoinPopups().size(), 1u);
    StepSeconds(1.0f, FRAME);
    EXPECT_EQ(ai->AICoin(), 2);
    EXPECT_EQ(furnace->AIController(), ai);
    EXPECT_EQ(manager->Coin(), 0);
}

TEST_F(AlchemyFurnaceTest, WithoutAMatchManagerTheAIIsStillPaidButNothingShows) {
    // DestroyImmediate removes the manager before the furnaces exist, so both run without one from
    // their first frame.
    engine::Object::DestroyImmediate(manager->gameObject());
    game::GameAIController* ai = MakeAI();
    AlchemyFurnace* enemy = MakeFurnace(GridFaction::Enemy);
    AlchemyFurnace* player = MakeFurnace(GridFaction::Player);
    Cell(0, 4)->PutItem(enemy);
    Cell(0, 1)->PutItem(player);
    StepSeconds(1.0f, FRAME);
    EXPECT_EQ(ai->AICoin(), 1);
    EXPECT_TRUE(CoinPopups().empty());
}

TEST_F(AlchemyFurnaceTest, APlacedFurnaceMergesButNeverMoves) {
    AlchemyFurnace* furnace = MakeFurnace();
    Cell(0, 1)->PutItem(furnace);
    EXPECT_FALSE(furnace->CanMoveBetweenSlots());
    DragOnBoard(furnace, CellCentre(5, 1));
    EXPECT_EQ(Cell(0, 1)->CurrentItem(), furnace) << "put back";
    EXPECT_EQ(Cell(5, 1)->CurrentItem(), nullptr);

    AlchemyFurnace* other = MakeFurnace();
    // The Ref turns false once the merged furnace is destroyed, whereas the raw pointer would
    // dangle.
    const engine::Ref<AlchemyFurnace> otherRef(other);
    Cell(5, 1)->PutItem(other);
    DragOnBoard(other, CellCentre(0, 1));
    StepSeconds(0.5f, FRAME);
    EXPECT_FALSE(otherRef);
    EXPECT_EQ(furnace->level, 2);
    EXPECT_EQ(Cell(0, 1)->CurrentItem(), furnace);
}

TEST_F(AlchemyFurnaceTest, ItStandsOnlyOnItsOwnSidesGrass) {
    AlchemyFurnace* furnace = MakeFurnace(GridFaction::Enemy);
    EXPECT_TRUE(furnace->CanPlace(Cell(0, 4)));
    EXPECT_EQ(furnace->Place(Cell(0, 4)), PlaceResult::MoveToGridSlot);
    EXPECT_FALSE(furnace->CanPlace(Cell(1, 4)));
    EXPECT_EQ(furnace->Place(Cell(1, 4)), PlaceResult::Failed);
    EXPECT_FALSE(furnace->CanPlace(Cell(0, 1)));
    EXPECT_FALSE(furnace->CanPlace(nullptr));
    EXPECT_EQ(furnace->Place(nullptr), PlaceResult::Failed);
}

TEST_F(AlchemyFurnaceTest, ItsBodyOpensWithAttackThenIdlesKeepsItsSpriteAndNeverFlips) {
    AlchemyFurnace* furnace = MakeFurnace();
    ASSERT_TRUE(furnace->spineAnimation);
    engine::AnimationState* state = furnace->spineAnimation->animationState();
    ASSERT_NE(state, nullptr);
    // The queue is inspected before any time passes, while attack is still the current entry and
    // idle waits behind it.
    const engine::TrackEntryPtr opening = state->GetCurrent(0);
    ASSERT_TRUE(opening);
    EXPECT_EQ(opening->animationName(), "attack");
    EXPECT_FALSE(opening->loop());
    ASSERT_TRUE(opening->next());
    EXPECT_EQ(opening->next()->animationName(), "idle");
    EXPECT_TRUE(opening->next()->loop());
    auto* sprite = furnace->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->enabled());

    // On the right-hand grass the road's start lies to its left: a soldier would turn round.
    Cell(5, 1)->PutItem(furnace);
    StepSeconds(1.0f, FRAME);
    // A flip would show as a negative x scale on the skeleton.
    EXPECT_GT(furnace->spineAnimation->skeleton()->scaleX(), 0.0f);
    EXPECT_EQ(state->GetCurrent(0)->animationName(), "idle");
    EXPECT_FALSE(furnace->IsCanAttack());
}

TEST_F(AlchemyFurnaceTest, ItsDescriptionShowsTheCurrentInterval) {
    AlchemyFurnace* furnace = MakeFurnace(GridFaction::Player, 20.0f);
    // Level 4 gives 20 / 8 = 2.5, so the text has to follow the level and not the base.
    furnace->SetLevel(4);
    EXPECT_EQ(furnace->GetItemSelectDescription(), "每2.5秒产出1金币，每升一级产出间隔减半。");
}

}  // namespace
