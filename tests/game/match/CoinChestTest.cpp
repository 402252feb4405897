/*
 * Checks that a coin chest, once tapped or claimed, pays its reward one time after a one-second
 * opening and then destroys itself. Taps go through the camera and the event system, while claims
 * are called directly; time is stepped in FRAME slices so that the delay can run.
 */
#include "game/match/CoinChest.h"

#include "game/match/BoardPropTemplates.h"
#include "tests/game/match/PropTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"

using game::CoinChest;
using proptest::FRAME;

namespace {

class CoinChestTest : public proptest::PropTest {
protected:
    CoinChest* MakeChest(const engine::Vector3& position) {
        engine::GameObject* object =
            engine::Templates::Instantiate(game::BoardPropTemplates::CoinChest, position, engine::Quaternion::identity());
        return object->GetComponent<CoinChest>();
    }
    // A tap through the event system, as the player's finger gives it.
    void Tap(const engine::Vector3& world) {
        const engine::Vector3 screen = camera->WorldToScreenPoint(world);
        Press({screen.x, screen.y});
        Release({screen.x, screen.y});
    }
};

TEST_F(CoinChestTest, ATappedChestPaysThePlayerOnceASecondLaterAndGoes) {
    const engine::Vector3 where = CellCentre(1, 1);
    const engine::Ref<CoinChest> chest(MakeChest(where));
    EXPECT_EQ(chest->CoinReward(), 10);
    Tap(where);
    ASSERT_TRUE(chest);
    EXPECT_TRUE(chest->IsOpening());
    // The colliders go off as soon as the opening starts, so a second tap has nothing to hit.
    for (engine::Collider2D* collider : chest->GetComponentsInChildren<engine::Collider2D>(true)) {
        EXPECT_FALSE(collider->enabled());
    }
    Tap(where);
    // Further claims, even for the other side, are ignored while the chest opens: the total stays
    // 10.
    chest->ClaimForPlayer();
    chest->ClaimForAI();
    StepSeconds(1.0f, FRAME);
    EXPECT_EQ(manager->Coin(), 10);
    EXPECT_FALSE(chest);
    const auto popups = CoinPopups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_NEAR(popups[0].x, where.x, 0.01f);
    StepSeconds(2.0f, FRAME);
    EXPECT_EQ(manager->Coin(), 10);
}

TEST_F(CoinChestTest, AChestOpenedWithNoOneToPayIsStillDestroyed) {
    const engine::Ref<CoinChest> forAI(MakeChest(CellCentre(0, 3)));
    forAI->ClaimForAI();
    // This test makes no AI controller, and the manager goes before the player's chest is claimed,
    // so neither side can be credited.
    engine::Object::DestroyImmediate(manager->gameObject());
    const engine::Ref<CoinChest> forPlayer(MakeChest(CellCentre(0, 1)));
    forPlayer->ClaimForPlayer();
    StepSeconds(1.5f, FRAME);
    EXPECT_FALSE(forAI);
    EXPECT_FALSE(forPlayer);
    EXPECT_TRUE(CoinPopups().empty());
}

TEST_F(CoinChestTest, APausedMatchHoldsTheOpening) {
    game::GameAIController* ai = MakeAI();
    const engine::Ref<CoinChest> chest(MakeChest(CellCentre(0, 3)));
    chest->ClaimForAI();
    SetTimeScale(0.0f);
    StepSeconds(3.0f, FRAME);
    // Three seconds at time scale 0 do not advance the opening; it still needs its full second
    // afterwards.
    EXPECT_TRUE(chest);
    EXPECT_EQ(ai->AICoin(), 0);
    SetTimeScale(1.0f);
    StepSeconds(1.0f, FRAME);
    EXPECT_FALSE(chest);
    EXPECT_EQ(ai->AICoin(), 10);
}

}  // namespace
