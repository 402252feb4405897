#include "game/props/ActiveItem_LaJiTong.h"

#include "game/heroes/SoldierTemplates.h"
#include "game/match/BagSlot.h"
#include "tests/game/props/PropTestSupport.h"

#include "engine/physics/BoxCollider2D.h"

#include <string>
#include <vector>

using engine::LogLevel;
using game::GridCellType;
using game::GridFaction;

namespace {

// A bag slot that hands out another item than the one it shows.
class SwappingBagSlot : public game::BagSlot {
public:
    engine::Ref<game::PlacedItemBase> handedOut;
    game::PlacedItemBase* TakeItem() override {
        game::PlacedItemBase* shown = BagSlot::TakeItem();
        if (shown != nullptr) PutItem(shown);
        return handedOut.get();
    }
};

class ActiveItem_LaJiTongTest : public proptest::PropSceneTest {
protected:
    void SetUp() override {
        PropSceneTest::SetUp();
        LoadBattleScene({"垃圾桶"});
        prop = PlayerProp<game::ActiveItem_LaJiTong>();
        ASSERT_NE(prop, nullptr);
        StopWaves();
    }
    // The floating coin texts on the match's canvas.
    static size_t CoinPopups() {
        size_t count = 0;
        for (auto* object : engine::FindObjectsOfType<engine::Transform>()) {
            if (object->name() == "coinnum") ++count;
        }
        return count;
    }
    static engine::GameObject* StorageBox(const std::string& unitName) {
        return engine::GameObject::Find("存储箱回收_" + unitName);
    }
    game::ActiveItem_LaJiTong* prop = nullptr;
};

// A unit sold from the bag pays 1 whatever its level; its coin pops out of the box once it has played.
TEST_F(ActiveItem_LaJiTongTest, ABagUnitSellsForOneCoinOutOfTheStorageBox) {
    auto* unit = UnitInBag(game::SoldierTemplates::DaoSoldier, 1, 3);
    const engine::Ref<game::CommonAndHeChengBase> sold = unit;
    const std::string name = unit->gameObject()->name();
    game::CommonAndHeChengBase* target = nullptr;
    EXPECT_TRUE(prop->TryGetDragTargetCharacter(BagSlotScreen(1), target));
    EXPECT_EQ(target, unit);
    const int coin = manager->Coin();
    const size_t popups = CoinPopups();
    prop->TriggerDragEnd(BagSlotScreen(1));
    EXPECT_EQ(manager->Coin(), coin + 1);
    EXPECT_EQ(bag->Slots()[1]->CurrentItem(), nullptr);
    EXPECT_TRUE(prop->IsCoolingDown());
    ASSERT_NE(StorageBox(name), nullptr);
    EXPECT_EQ(CoinPopups(), popups) << "the popup waits for the box";
    StepSeconds(0.65f);
    EXPECT_EQ(CoinPopups(), popups + 1);
    EXPECT_FALSE(sold);
    StepSeconds(0.2f);
    EXPECT_EQ(StorageBox(name), nullptr);
    EXPECT_EQ(UnexpectedWarnings(), 0) << logs().Dump();
}

TEST_F(ActiveItem_LaJiTongTest, TheBoardIsNeverSearchedAndNothingIsSoldWhileCooling) {
    game::GridCell* plot = FirstCell(GridCellType::Buildable, GridFaction::Player);
    auto* onBoard = UnitOnCell(game::SoldierTemplates::DaoSoldier, plot);
    game::CommonAndHeChengBase* target = nullptr;
    EXPECT_FALSE(prop->TryGetDragTargetCharacter(Screen(CellCentre(plot)), target));
    EXPECT_EQ(target, nullptr);
    const int coin = manager->Coin();
    prop->TriggerDragEnd(Screen(CellCentre(plot)));
    prop->TriggerDragEnd(BagSlotScreen(0));
    EXPECT_EQ(plot->CurrentItem(), onBoard);
    EXPECT_EQ(manager->Coin(), coin);
    EXPECT_FALSE(prop->IsCoolingDown());

    auto* first = UnitInBag(game::SoldierTemplates::DaoSoldier, 0);
    auto* second = UnitInBag(game::SoldierTemplates::DaoSoldier, 2);
    prop->TriggerDragEnd(BagSlotScreen(0));
    prop->TriggerDragEnd(BagSlotScreen(2));
    EXPECT_EQ(bag->Slots()[0]->CurrentItem(), nullptr);
    EXPECT_EQ(bag->Slots()[2]->CurrentItem(), second);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(manager->Coin(), coin + 1);
}

// Should a slot give out another item than the unit found there, that item goes back and
// nothing is sold.
TEST_F(ActiveItem_LaJiTongTest, AnItemTakenOutThatIsNotTheUnitGoesBack) {
    engine::GameObject* slotObject = engine::GameObject::Create("SwappingSlot");
    slotObject->transform()->SetPosition({0.0f, -11.0f, 0.0f});
    slotObject->AddComponent<engine::BoxCollider2D>()->SetSize({1.5f, 1.5f});
    auto* slot = slotObject->AddComponent<SwappingBagSlot>();
    auto* shown = MakeUnit(game::SoldierTemplates::DaoSoldier);
    slot->PutItem(shown);
    auto* other = MakeUnit(game::SoldierTemplates::QiSoldier);
    slot->handedOut = other;
    const int coin = manager->Coin();
    prop->TriggerDragEnd(Screen(slotObject->transform()->position()));
    EXPECT_EQ(slot->CurrentItem(), other) << "put back into the slot";
    EXPECT_EQ(manager->Coin(), coin);
    EXPECT_FALSE(prop->IsCoolingDown());
    StepFrames(1);
    EXPECT_TRUE(shown->IsAlive());
}

// A bag refresh that throws away an own unit pays coinPerLevel × its level to its side: the
// player through the box and a popup, the AI silently; neither copy pays for the other side.
TEST_F(ActiveItem_LaJiTongTest, ARefreshPaysForEachThrownAwayUnitOfTheCopysSide) {
    MakeAI();
    auto enemy = EnemyCopy<game::ActiveItem_LaJiTong>("垃圾桶");
    EXPECT_FALSE(enemy->CanAIUse()) << "the AI never drops it";
    UnitInBag(game::SoldierTemplates::DaoSoldier, 3, 3);
    const int coin = manager->Coin();
    const int aiCoin = ai->AICoin();
    bag->RefreshItems();
    EXPECT_EQ(manager->Coin(), coin + 3) << "the level-3 unit pays 3 (the button, not the bag, takes the price)";
    EXPECT_EQ(ai->AICoin(), aiCoin);
    const size_t popups = CoinPopups();
    StepSeconds(0.65f);
    EXPECT_EQ(CoinPopups(), popups + 1);

    auto* enemyUnit = MakeUnit(game::SoldierTemplates::QiSoldier, GridFaction::Enemy, 4);
    manager->NotifyCharacterRemovedByRefresh(enemyUnit, GridFaction::Enemy, engine::Vector3::zero());
    EXPECT_EQ(ai->AICoin(), aiCoin + 4);
    EXPECT_EQ(manager->Coin(), coin + 3);
    auto* strayUnit = MakeUnit(game::SoldierTemplates::QiSoldier, GridFaction::Player, 2);
    manager->NotifyCharacterRemovedByRefresh(strayUnit, GridFaction::Enemy, engine::Vector3::zero());
    EXPECT_EQ(ai->AICoin(), aiCoin + 4) << "not a unit of the side that refreshed";
}

// A reloaded copy leaves the manager's list at the end of the frame, and a copy that goes without
// its teardown leaves it too.
TEST_F(ActiveItem_LaJiTongTest, CopiesLeaveTheRefreshEventWhenTheyGo) {
    EXPECT_EQ(manager->OnCharacterRemovedByRefresh.Count(), 1u);
    {
        auto loose = CopyOf<game::ActiveItem_LaJiTong>("垃圾桶");
        loose->OnInit(GridFaction::Enemy);
        EXPECT_EQ(manager->OnCharacterRemovedByRefresh.Count(), 2u);
    }
    EXPECT_EQ(manager->OnCharacterRemovedByRefresh.Count(), 1u);
    manager->LoadPlayerItems();
    EXPECT_EQ(manager->OnCharacterRemovedByRefresh.Count(), 1u) << "the old copy outside a frame goes at once";
}

}  // namespace
