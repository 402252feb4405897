#include "game/ai/GameAIController.h"

#include "game/match/GameManager.h"
#include "game/match/PlacedItemBase.h"
#include "tests/game/match/BoardTestSupport.h"

#include "engine/core/GameObject.h"

#include <string>
#include <vector>

using game::GridFaction;

namespace {

class GameAIControllerTest : public boardtest::BoardTest {
protected:
    game::GameAIController* MakeAI(int slots) {
        auto* ai = engine::GameObject::Create("GameAIController")->AddComponent<game::GameAIController>();
        ai->aiBag.assign(static_cast<size_t>(slots), nullptr);
        return ai;
    }
};

TEST_F(GameAIControllerTest, AnAddedItemTakesTheFirstFreeSlotHiddenAsTheEnemysAndIsAnnounced) {
    auto* manager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
    std::vector<std::string> generated;
    manager->OnItemGenerated.Add([&](game::PlacedItemBase* item, GridFaction side) {
        generated.push_back(item->ItemName + (side == GridFaction::Enemy ? " Enemy" : " Player"));
    });
    game::GameAIController* ai = MakeAI(3);
    ai->aiBag[0] = boardtest::MakeItem("已有", GridFaction::Enemy);
    auto* item = boardtest::MakeItem("铲子", GridFaction::Player);
    EXPECT_TRUE(ai->TryAddItemToFirstEmptySlot(item));
    EXPECT_EQ(ai->AIBag()[1].get(), item);
    EXPECT_EQ(item->Faction, GridFaction::Enemy);
    EXPECT_FALSE(item->gameObject()->activeSelf());
    EXPECT_EQ(generated, (std::vector<std::string>{"铲子 Enemy"}));

    // A hook may swap the item or veto it.
    auto* swapped = boardtest::MakeItem("金铲铲");
    manager->OnBeforeItemAdded.Add([&](game::PlacedItemBase* candidate, GridFaction) -> game::PlacedItemBase* {
        return candidate->ItemName == "否决" ? nullptr : swapped;
    });
    auto* given = boardtest::MakeItem("铲子");
    EXPECT_TRUE(ai->TryAddItemToFirstEmptySlot(given));
    EXPECT_EQ(ai->AIBag()[2].get(), swapped);
    EXPECT_TRUE(given->gameObject()->activeSelf()) << "what becomes of a replaced item is the hook's business";
    ai->aiBag[2] = nullptr;
    auto* vetoed = boardtest::MakeItem("否决");
    EXPECT_FALSE(ai->TryAddItemToFirstEmptySlot(vetoed));
    EXPECT_FALSE(ai->AIBag()[2]);
    EXPECT_EQ(vetoed->Faction, GridFaction::Player);
}

TEST_F(GameAIControllerTest, NoItemOrNoFreeSlotIsRefused) {
    game::GameAIController* ai = MakeAI(1);
    EXPECT_FALSE(ai->TryAddItemToFirstEmptySlot(nullptr));
    EXPECT_TRUE(ai->TryAddItemToFirstEmptySlot(boardtest::MakeItem("一")));
    auto* second = boardtest::MakeItem("二");
    EXPECT_FALSE(ai->TryAddItemToFirstEmptySlot(second));
    EXPECT_TRUE(second->gameObject()->activeSelf());
    EXPECT_FALSE(MakeAI(0)->TryAddItemToFirstEmptySlot(second)) << "a bag without slots takes nothing";
    EXPECT_EQ(ai->AIRuntimeConfig(), nullptr);
}

TEST_F(GameAIControllerTest, OnlyPositiveAmountsAddToTheAIsCoin) {
    game::GameAIController* ai = MakeAI(0);
    EXPECT_EQ(ai->AICoin(), 0);
    ai->AddAICoin(10);
    ai->AddAICoin(0);
    ai->AddAICoin(-4);
    ai->AddAICoin(1);
    EXPECT_EQ(ai->AICoin(), 11);
}

}  // namespace
