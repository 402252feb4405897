/*
 * Checks how a bag slot accepts, holds and gives back an item, and which world points count as
 * touching it. Each test gets a fresh slot from MakeSlot, whose collider sits on a child object,
 * so hit testing has to look below the slot itself. Items are TestItem doubles: a flag makes one a
 * coin producer, and a call log records what the slot tells them.
 */
#include "game/match/BagSlot.h"

#include "tests/game/match/BoardTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"

using boardtest::MakeItem;
using engine::GameObject;
using game::BagSlot;

namespace {

class BagSlotTest : public boardtest::BoardTest {
protected:
    BagSlot* MakeSlot() {
        GameObject* object = GameObject::Create("Slot");
        object->transform()->SetPosition({2.0f, -3.0f, 0.0f});
        GameObject* hit = GameObject::Create("Hit", object);
        hit->AddComponent<engine::BoxCollider2D>()->SetSize({1.0f, 0.5f});
        return object->AddComponent<BagSlot>();
    }
};

TEST_F(BagSlotTest, TakesEveryItemButCoinProducersOccupiedOrNot) {
    BagSlot* slot = MakeSlot();
    EXPECT_FALSE(slot->CanReceive(nullptr));
    boardtest::TestItem* farmer = MakeItem("农夫");
    farmer->coinProducer = true;
    EXPECT_FALSE(slot->CanReceive(farmer));
    boardtest::TestItem* soldier = MakeItem("刀兵");
    slot->PutItem(soldier);
    EXPECT_TRUE(slot->CanReceive(MakeItem("弓兵"))) << "occupancy is settled by swapping";
    EXPECT_TRUE(slot->CanReceive(MakeItem("敌兵", game::GridFaction::Enemy)));
}

TEST_F(BagSlotTest, ItemsSitOnTheAnchorAndLeaveThroughTake) {
    BagSlot* slot = MakeSlot();
    EXPECT_EQ(slot->Anchor(), slot->transform());
    GameObject* anchor = GameObject::Create("Anchor", slot->gameObject());
    anchor->transform()->SetLocalPosition({0.0f, 0.2f, 0.0f});
    // The anchor hangs 0.2 above the slot's own -3.0, which gives the item's world y of -2.8.
    // Until itemAnchor is set, Anchor() falls back to the slot's own transform.
    slot->itemAnchor = anchor->transform();
    boardtest::TestItem* item = MakeItem();
    slot->PutItem(item);
    EXPECT_EQ(item->transform()->parent(), anchor->transform());
    EXPECT_FLOAT_EQ(item->transform()->position().y, -2.8f);
    EXPECT_TRUE(item->IsPlaced());
    EXPECT_FALSE(item->IsPlacedOnMap());
    EXPECT_EQ(slot->TakeItem(), item);
    EXPECT_EQ(slot->TakeItem(), nullptr);
    // One "left" although TakeItem ran twice: taking from an empty slot notifies no one.
    EXPECT_EQ(item->calls, (std::vector<std::string>{"entered", "left"}));
}

TEST_F(BagSlotTest, ThePressAreaReachesUpOverTheFigureStandingInTheSlot) {
    BagSlot* slot = MakeSlot();   // box from y -3.25 to -2.75, x 1.5 to 2.5
    const struct {
        const char* name;
        engine::Vector2 point;
        bool inSlot;
        bool inPressArea;
    } rows[] = {
        {"the centre", {2.0f, -3.0f}, true, true},
        {"just above the box", {2.0f, -2.6f}, false, true},
        {"the top of the press area", {2.0f, -2.25f}, false, true},
        {"above the press area", {2.0f, -2.2f}, false, false},
        {"below the box", {2.0f, -3.3f}, false, false},
        {"beside the box", {2.6f, -3.0f}, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(slot->ContainsWorldPoint(row.point), row.inSlot);
        // In these rows the two areas differ in their upward reach alone: y -2.25, half a unit
        // above the box top, is still in the press area, and -2.2 is out.
        EXPECT_EQ(slot->ContainsCharacterInteractionPoint(row.point), row.inPressArea);
    }
    // Both hit tests depend on the child collider being enabled; with it off, even the box centre
    // misses.
    slot->GetComponentInChildren<engine::BoxCollider2D>()->SetEnabled(false);
    EXPECT_FALSE(slot->ContainsWorldPoint({2.0f, -3.0f}));
    EXPECT_FALSE(slot->ContainsCharacterInteractionPoint({2.0f, -3.0f}));
}

}  // namespace
