/*
 * Exercises the player's bag through a real camera, event system and colliders. The fixture builds
 * three slot objects under one parent, and a test adds the bag component last, since the bag takes
 * its slots from the children it finds. Some tests call the bag's lookup and insertion methods
 * directly with world points. Others turn world points into screen points and send press, move and
 * release, then read the item's click count and drag state to see what the bag made of the
 * gesture.
 */
#include "game/match/PlayerItemGridParent.h"

#include "game/match/BagSlot.h"
#include "tests/game/match/BoardTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderMode.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using boardtest::MakeItem;
using boardtest::TestItem;
using engine::GameObject;
using engine::Vector3;
using game::BagSlot;

namespace {

// Slots of a 1 × 1 box, 1.2 apart along y = -3 (x = -1.2, 0, 1.2), seen by a camera at the origin.
class PlayerItemGridParentTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        camera = MakeCameraAndEventSystem();
        bagObject = GameObject::Create("Bag");
        for (int i = 0; i < 3; ++i) {
            GameObject* slot = GameObject::Create("Slot" + std::to_string(i), bagObject);
            slot->transform()->SetPosition({(static_cast<float>(i) - 1.0f) * 1.2f, -3.0f, 0.0f});
            // With boxes 1 wide and centres 1.2 apart, a gap of 0.2 lies between neighbours: slot
            // 1 covers x from -0.5 to 0.5 and slot 2 from 0.7 to 1.7.
            slot->AddComponent<engine::BoxCollider2D>()->SetSize({1.0f, 1.0f});
            slot->AddComponent<BagSlot>();
        }
    }
    // Call this after adding any extra children: the label in the first test is created before it
    // so that the bag meets it while collecting slots.
    game::PlayerItemGridParent* MakeBag() { return bagObject->AddComponent<game::PlayerItemGridParent>(); }
    engine::Vector2 Screen(const Vector3& world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // The release point may differ from the press point, so the same helper covers a still tap and
    // a slightly moved one.
    void Tap(const Vector3& at, const Vector3& releaseAt) {
        Press(Screen(at));
        Move(Screen(releaseAt));
        Release(Screen(releaseAt));
    }

    engine::Camera* camera = nullptr;
    GameObject* bagObject = nullptr;
};

TEST_F(PlayerItemGridParentTest, SlotsComeFromTheChildrenInOrderAndOthersAreReported) {
    // The label is a child without a BagSlot, so the bag logs an error for it and leaves it out:
    // four children, three slots.
    GameObject::Create("Label", bagObject);
    game::PlayerItemGridParent* bag = MakeBag();
    ASSERT_EQ(bag->Slots().size(), 3u);
    EXPECT_EQ(bag->Slots()[1]->gameObject()->name(), "Slot1");
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "Label 缺少 BagSlot。"));
    EXPECT_EQ(bag->EmptySlotCount(), 3);
}

TEST_F(PlayerItemGridParentTest, ItemsGoIntoTheFirstEmptySlotUntilTheBagIsFull) {
    game::PlayerItemGridParent* bag = MakeBag();
    // Filling slot 0 directly makes slot 1 the first empty one.
    bag->Slots()[0]->PutItem(MakeItem("a"));
    TestItem* second = MakeItem("b", game::GridFaction::Enemy);
    EXPECT_TRUE(bag->TryAddItemToFirstEmptySlot(second));
    EXPECT_EQ(bag->Slots()[1]->CurrentItem(), second);
    // The item was made as an Enemy's; entering the bag turned it into the Player's.
    EXPECT_EQ(second->Faction, game::GridFaction::Player);
    EXPECT_TRUE(bag->TryAddItemToFirstEmptySlot(MakeItem("c")));
    TestItem* extra = MakeItem("d");
    EXPECT_FALSE(bag->TryAddItemToFirstEmptySlot(extra));
    // With slots 0 to 2 taken by a, b and c there is no room for d, and the refused item is left
    // switched off.
    EXPECT_FALSE(extra->gameObject()->activeSelf());
    EXPECT_FALSE(bag->TryAddItemToFirstEmptySlot(nullptr));
}

TEST_F(PlayerItemGridParentTest, ThePointerFindsTheNearestContainingSlotOrTheFigureAboveAnOccupiedOne) {
    game::PlayerItemGridParent* bag = MakeBag();
    // x = 1.1 falls inside slot 2's box (0.7 to 1.7) and outside slot 1's, which ends at 0.5.
    EXPECT_EQ(bag->GetSlotAtWorldPosition({1.1f, -3.0f, 0.0f}), bag->Slots()[2].get());
    EXPECT_EQ(bag->GetSlotAtWorldPosition({0.0f, -1.0f, 0.0f}), nullptr);
    // Just above slot 1, on its figure: only an occupied slot is pressed that way.
    EXPECT_EQ(bag->GetPressedSlotAtWorldPosition({0.0f, -2.2f, 0.0f}), nullptr);
    bag->Slots()[1]->PutItem(MakeItem());
    // The point is 0.3 above the box's top edge at y = -2.5, so the box alone would miss it. The
    // same point gave null while the slot was empty.
    EXPECT_EQ(bag->GetPressedSlotAtWorldPosition({0.0f, -2.2f, 0.0f}), bag->Slots()[1].get());
    const Vector3 world = bag->GetPointerWorldPosition(Screen({0.5f, -3.0f, 0.0f}));
    EXPECT_NEAR(world.x, 0.5f, 0.01f);
    EXPECT_NEAR(world.z, 0.0f, 0.001f);
    EXPECT_GE(bag->GetEffectiveDragStartThreshold(), 16.0f);
}

TEST_F(PlayerItemGridParentTest, AShortMoveTapsTheItemAndALongOneDragsIt) {
    MakeBag();
    auto* slot = bagObject->ChildAt(0)->GetComponent<BagSlot>();
    TestItem* item = MakeItem("刀兵");
    slot->PutItem(item);
    const Vector3 at = slot->transform()->position();
    // Ten pixels to the right. The depth of 10 only serves the conversion, as Screen projects the
    // point back to the same pixel.
    const Vector3 nudged = camera->ScreenToWorldPoint({Screen(at).x + 10.0f, Screen(at).y, 10.0f});
    Tap(at, nudged);
    EXPECT_EQ(item->clicks, 1);
    EXPECT_FALSE(item->IsDragging());

    // Dragged back to its own slot: the drag ends there and no click follows.
    const Vector3 far = camera->ScreenToWorldPoint({Screen(at).x + 40.0f, Screen(at).y, 10.0f});
    Press(Screen(at));
    Move(Screen(far));
    EXPECT_TRUE(item->IsDragging());
    // The pointer is back where it was pressed, so the distance at release is zero. Having passed
    // the threshold at 40 pixels is what rules out a click, and the count stays at 1 from the
    // earlier tap.
    Release(Screen(at));
    EXPECT_FALSE(item->IsDragging());
    EXPECT_EQ(slot->CurrentItem(), item);
    EXPECT_EQ(item->clicks, 1);
}

TEST_F(PlayerItemGridParentTest, APressUnderAScreenPanelDoesNothingButTheBagsOwnUiDoesNot) {
    MakeBag();
    auto* slot = bagObject->ChildAt(0)->GetComponent<BagSlot>();
    TestItem* item = MakeItem("刀兵");
    slot->PutItem(item);
    GameObject* panel = GameObject::CreateWith<engine::RectTransform>("Panel");
    panel->AddComponent<engine::Canvas>()->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    GameObject* cover = GameObject::CreateWith<engine::RectTransform>("Cover", panel);
    auto* coverRect = static_cast<engine::RectTransform*>(cover->transform());
    // Anchors at 0 and 1 with no size delta stretch the image over the whole canvas, so it lies
    // over the slot wherever that is on screen.
    coverRect->SetAnchorMin({0.0f, 0.0f});
    coverRect->SetAnchorMax({1.0f, 1.0f});
    coverRect->SetSizeDelta({0.0f, 0.0f});
    cover->AddComponent<engine::Image>();
    const Vector3 at = slot->transform()->position();
    Tap(at, at);
    EXPECT_EQ(item->clicks, 0);

    // Nothing but the panel's name changes between the two taps, so the name alone decides whether
    // the UI blocks a press.
    panel->SetName("PlayerItemBagUI");
    Tap(at, at);
    EXPECT_EQ(item->clicks, 1);
}

TEST_F(PlayerItemGridParentTest, TheEnemysItemsAreNotPicked) {
    MakeBag();
    auto* slot = bagObject->ChildAt(0)->GetComponent<BagSlot>();
    TestItem* item = MakeItem("敌兵", game::GridFaction::Enemy);
    // PutItem is used here because TryAddItemToFirstEmptySlot would turn the item into the
    // Player's.
    slot->PutItem(item);
    Tap(slot->transform()->position(), slot->transform()->position());
    EXPECT_EQ(item->clicks, 0);
}

}  // namespace
