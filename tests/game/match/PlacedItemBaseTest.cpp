/*
 * Checks what an item gathers about itself when it is created and how it uses those parts later:
 * hit tests, the level label, description text and the shared drag owner. Most tests build a unit
 * from a registered template whose builder adds sprites, collider, canvas and label before the
 * item component. The last test uses a board and a minimal slot instead, to tell entering a board
 * cell from entering any other slot. Description values are filled in again for each request, so
 * they follow the item's current fields.
 */
#include "game/match/PlacedItemBase.h"

#include "game/match/PooledSpineEffect.h"
#include "game/match/SpineEffectPool.h"
#include "game/match/SpineEffectPoolRunner.h"
#include "tests/game/match/BoardTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using boardtest::TestItem;
using engine::GameObject;

namespace {

// A unit with two sprites (one on an inactive child), a collider, a world canvas and a level label.
class DescribedItem : public TestItem {
public:
    int interval = 3;

protected:
    // Reads the field at the time of the call, so a changed interval shows up in the next
    // description without any further step.
    void InitializeItemDescriptionReplaceDictionary() override {
        SetItemDescriptionValue("interval", std::to_string(interval));
        SetItemDescriptionValue("coins", "2");
    }
};

class PlacedItemBaseTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // The tagged camera is made before any unit, because a unit's world canvas is given the
        // main camera when the unit is created.
        camera = GameObject::Create("Main Camera");
        camera->tag = "MainCamera";
        camera->AddComponent<engine::Camera>();
        engine::Templates::Register("Test/Unit", [](GameObject& root) {
            root.AddComponent<engine::SpriteRenderer>()->SetSortingOrder(4);
            GameObject* shadow = GameObject::Create("Shadow", &root);
            shadow->AddComponent<engine::SpriteRenderer>()->SetSortingOrder(-1);
            // The inactive child shows that sprites are collected from the whole hierarchy, not
            // just from active objects.
            shadow->SetActive(false);
            root.AddComponent<engine::BoxCollider2D>()->SetSize({1.0f, 2.0f});
            GameObject* ui = GameObject::CreateWith<engine::RectTransform>("Canvas", &root);
            ui->AddComponent<engine::Canvas>()->SetRenderMode(engine::RenderMode::WorldSpace);
            GameObject* label = GameObject::CreateWith<engine::RectTransform>("Level", ui);
            label->AddComponent<engine::Text>();
            // Added after the parts it looks for, so they are all in place when it collects them.
            root.AddComponent<DescribedItem>();
        });
    }
    DescribedItem* MakeUnit() { return engine::Templates::Instantiate("Test/Unit")->GetComponent<DescribedItem>(); }

    GameObject* camera = nullptr;
};

TEST_F(PlacedItemBaseTest, CreationCollectsSpritesWithTheirOrdersTheCanvasAndTheLabel) {
    DescribedItem* unit = MakeUnit();
    ASSERT_EQ(unit->SpriteRenderers().size(), 2u) << "inactive children count";
    // The orders run parallel to the sprite list: 4 for the root and -1 for the shadow. A drag
    // relies on these values to restore the sprites.
    EXPECT_EQ(unit->OriginalSortingOrders(), (std::vector<int>{4, -1}));
    EXPECT_EQ(unit->InteractionColliders().size(), 1u);
    auto* canvas = unit->GetComponentInChildren<engine::Canvas>(true);
    EXPECT_EQ(canvas->worldCamera(), camera->GetComponent<engine::Camera>());
    EXPECT_FALSE(unit->IsDragging());
    EXPECT_FALSE(unit->IsPlaced());
    EXPECT_EQ(unit->CurrentSlot(), nullptr);
}

TEST_F(PlacedItemBaseTest, ContainsWorldPointUsesOnlyActiveEnabledColliders) {
    DescribedItem* unit = MakeUnit();
    // The 1 × 2 box now covers x from 2.5 to 3.5 and y from 0 to 2. So (3.4, 1.9) is inside and
    // (3.6, 1.0) outside, and once the collider is off even the centre no longer counts.
    unit->transform()->SetPosition({3.0f, 1.0f, 0.0f});
    EXPECT_TRUE(unit->ContainsWorldPoint({3.4f, 1.9f}));
    EXPECT_FALSE(unit->ContainsWorldPoint({3.6f, 1.0f}));
    unit->GetComponent<engine::BoxCollider2D>()->SetEnabled(false);
    EXPECT_FALSE(unit->ContainsWorldPoint({3.0f, 1.0f}));
}

TEST_F(PlacedItemBaseTest, TheLevelLabelCanBeHiddenAndAMissingOneIsReported) {
    DescribedItem* unit = MakeUnit();
    auto* label = unit->GetComponentInChildren<engine::Text>(true);
    unit->SetLevelTextVisible(false);
    EXPECT_FALSE(label->enabled());
    unit->SetLevelTextVisible(true);
    EXPECT_TRUE(label->enabled());

    // This item has no label at all, and the call has to end in a warning naming the item.
    TestItem* bare = boardtest::MakeItem("铲子");
    bare->SetLevelTextVisible(true);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "铲子 未找到等级文本组件，无法设置等级显示状态。"));
}

TEST_F(PlacedItemBaseTest, TheSelectDescriptionFillsItsPlaceholdersAnew) {
    DescribedItem* unit = MakeUnit();
    // Covers a placeholder used twice and one without a value, which stays in the text as written.
    unit->ItemSelectDescription = "每{interval}秒产出{coins}金币，{interval}秒后再次产出{unknown}";
    EXPECT_EQ(unit->GetItemSelectDescription(), "每3秒产出2金币，3秒后再次产出{unknown}");
    unit->interval = 5;
    EXPECT_EQ(unit->GetItemSelectDescription(), "每5秒产出2金币，5秒后再次产出{unknown}");
    unit->ItemSelectDescription.clear();
    EXPECT_EQ(unit->GetItemSelectDescription(), "");
}

TEST_F(PlacedItemBaseTest, DescriptionValuesReplaceEarlierOnesAndIgnoreEmptyKeys) {
    DescribedItem* unit = MakeUnit();
    unit->SetItemDescriptionValue("a", "{b}");
    unit->SetItemDescriptionValue("b", "x");
    unit->SetItemDescriptionValue("", "never");
    // Setting a key again changes its value but keeps its place before b. So "{a}{}" becomes
    // "{b}!{}" and then "x!{}"; with b replaced first, "{b}" would remain. The empty key was
    // ignored, otherwise "{}" would have turned into "never".
    unit->SetItemDescriptionValue("a", "{b}!");
    // Keys replace in the order they were first set, so a value may carry a later placeholder.
    EXPECT_EQ(unit->ReplaceItemDescription("{a}{}"), "x!{}");
}

TEST_F(PlacedItemBaseTest, TheDragOwnerIsForgottenWithItsItem) {
    DescribedItem* unit = MakeUnit();
    EXPECT_FALSE(game::PlacedItemBase::HasActiveDrag());
    // Sets the shared owner directly, without running a drag, so the test covers just the clean-up
    // on destruction.
    TestItem::ForceDragOwner(unit);
    EXPECT_TRUE(game::PlacedItemBase::HasActiveDrag());
    EXPECT_EQ(game::PlacedItemBase::ActiveDragOwner(), unit);
    engine::Object::Destroy(unit->gameObject());
    // Gives the destruction a frame to take effect. An owner left behind would block the drags of
    // other items.
    StepFrames(1);
    EXPECT_FALSE(game::PlacedItemBase::HasActiveDrag());
}

}  // namespace

namespace {

// A slot that is not a board cell, as a bag slot is.
class PlainSlot : public engine::Component, public game::IItemSlot {
public:
    engine::Transform* Anchor() const override { return transform(); }
    game::PlacedItemBase* CurrentItem() const override { return item.get(); }
    bool CanReceive(game::PlacedItemBase*) override { return true; }
    // The slot records the item before telling it, so the item finds the slot already occupied
    // during EnterSlot. The new item must not be null, and an item already here is replaced
    // without being told.
    void PutItem(game::PlacedItemBase* newItem) override {
        item = newItem;
        newItem->EnterSlot(this);
    }
    // The reference is cleared before LeaveSlot, so the item sees an empty slot when it is told.
    // An empty slot returns null and tells no one.
    game::PlacedItemBase* TakeItem() override {
        game::PlacedItemBase* old = item.get();
        item.Reset();
        if (old != nullptr) old->LeaveSlot(this);
        return old;
    }
    // A Ref, so the slot reads as empty once its item has been destroyed.
    engine::Ref<game::PlacedItemBase> item;
};

int PlacementEffectsCreated() {
    // Without a runner no effect has been made, so null counts as zero and the first checks can
    // run before any effect exists.
    const game::SpineEffectPoolRunner* runner = game::SpineEffectPool::GetRunner();
    return runner != nullptr ? runner->CreatedCount() : 0;
}

TEST_F(PlacedItemBaseTest, AnAttackingUnitShowsThePlacementEffectEachTimeItEntersABoardCell) {
    auto map = boardtest::MakeMap(2, 1, 1);
    map->SetCell(0, 0, game::GridCellType::Buildable, game::GridFaction::Player);
    map->SetCell(1, 0, game::GridCellType::Buildable, game::GridFaction::Player);
    game::GridMap* board = StartBoard(map);
    PlainSlot* bagSlot = GameObject::Create("BagSlot")->AddComponent<PlainSlot>();
    TestItem* unit = boardtest::MakeItem("Unit");
    unit->attackingUnit = true;
    TestItem* shovel = boardtest::MakeItem("Shovel");

    bagSlot->PutItem(unit);
    EXPECT_EQ(PlacementEffectsCreated(), 0) << "a bag slot shows nothing";
    board->GetCellView(1, 0)->PutItem(shovel);
    EXPECT_EQ(PlacementEffectsCreated(), 0) << "nor does an item that is not an attacking unit";
    // Taken out first, so the unit belongs to one slot at a time when it enters the cell.
    bagSlot->TakeItem();
    board->GetCellView(0, 0)->PutItem(unit);
    ASSERT_EQ(PlacementEffectsCreated(), 1);
    const auto effects = engine::FindObjectsOfType<game::PooledSpineEffect>();
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->transform()->position(), board->GetCellView(0, 0)->Anchor()->position());
    // No frame is stepped between the two placements, so the first effect cannot have finished and
    // gone back to the pool. The second entry therefore has to make a new one.
    board->GetCellView(0, 0)->TakeItem();
    board->GetCellView(0, 0)->PutItem(unit);
    EXPECT_EQ(PlacementEffectsCreated(), 2) << "the first effect still plays, so a second one is made";
}

}  // namespace
