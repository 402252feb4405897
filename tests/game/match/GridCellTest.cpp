/*
 * Checks the rules of a board cell as a slot for items: which items it accepts, and how the links
 * between slot and item change when an item is put in, taken out or destroyed. SetUp builds one
 * board holding a cell of each kind for both sides, and Cell picks from it by kind and side. The
 * test items record the calls made on them in a list, which the tests compare or clear to see what
 * a slot did. Slot and item each point to the other, and several tests look at moments when the
 * two disagree.
 */
#include "game/match/GridCell.h"

#include "game/match/BagSlot.h"
#include "tests/game/match/BoardTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/Transform.h"

using boardtest::MakeBoard;
using boardtest::MakeItem;
using boardtest::MakeMap;
using boardtest::TestItem;
using game::GridCell;
using game::GridCellType;
using game::GridFaction;

namespace {

using namespace boardtest::cells;

class GridCellTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // Row 0 player: Grass, Road, Buildable; row 1 enemy: Grass, Road, Buildable.
        auto map = MakeMap(3, 2, 1);
        // Only roads and buildable cells are set here; column 0 stays the grass that MakeMap
        // leaves. Cell relies on this column order.
        map->SetCell(1, 0, R, P);
        map->SetCell(2, 0, B, P);
        map->SetCell(1, 1, R, E);
        map->SetCell(2, 1, B, E);
        board = StartBoard(map);
    }
    GridCell* Cell(GridCellType type, GridFaction side) {
        // Grass is column 0, road column 1 and buildable column 2, so (B, E) is the view at column
        // 2, row 1.
        const int column = type == G ? 0 : (type == R ? 1 : 2);
        return board->GetCellView(column, side == P ? 0 : 1);
    }
    game::GridMap* board = nullptr;
};

TEST_F(GridCellTest, CanReceiveChecksKindThenSideThenTheItemsOwnRule) {
    struct Row {
        const char* name;
        GridCellType cellType;
        GridFaction cellSide;
        GridFaction itemSide;
        bool coinProducer;
        bool canPlace;
        bool expected;
        // False in the rows where kind or side has already refused, which pins the order of the
        // checks.
        bool asksItem;   // whether the item's CanPlace was consulted
    };
    // Own buildable cells take both sorts of item, own grass takes coin producers only, and roads
    // take neither.
    const Row rows[] = {
        {"soldier on own buildable", B, P, P, false, true, true, true},
        {"its own rule refuses", B, P, P, false, false, false, true},
        {"soldier on the other side's buildable", B, E, P, false, true, false, false},
        {"enemy soldier on enemy buildable", B, E, E, false, true, true, true},
        {"soldier on own grass", G, P, P, false, true, false, false},
        {"coin producer on own grass", G, P, P, true, true, true, true},
        {"coin producer whose own rule refuses", G, P, P, true, false, false, true},
        {"coin producer on own buildable", B, P, P, true, true, true, true},
        {"coin producer on the other side's grass", G, E, P, true, true, false, false},
        {"coin producer on a road", R, P, P, true, true, false, false},
        {"soldier on a road", R, P, P, false, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new item for each row, so its call list starts empty and any entry comes from this one
        // CanReceive.
        TestItem* item = MakeItem("Item", row.itemSide);
        item->coinProducer = row.coinProducer;
        item->canPlace = row.canPlace;
        EXPECT_EQ(Cell(row.cellType, row.cellSide)->CanReceive(item), row.expected);
        EXPECT_EQ(!item->calls.empty(), row.asksItem);
    }
    EXPECT_FALSE(Cell(B, P)->CanReceive(nullptr));
}

TEST_F(GridCellTest, PutItemParentsTheItemToTheAnchorAndEntersTheSlot) {
    GridCell* cell = Cell(B, P);
    TestItem* item = MakeItem();
    // A position and a rotation that are not neutral, so the zero and identity expected below can
    // only come from PutItem.
    item->transform()->SetPosition({5.0f, 5.0f, 1.0f});
    item->transform()->SetEulerAngles({0.0f, 0.0f, 40.0f});
    EXPECT_FALSE(item->IsPlaced());
    cell->PutItem(item);
    EXPECT_EQ(cell->CurrentItem(), item);
    EXPECT_EQ(item->CurrentSlot(), cell);
    EXPECT_EQ(item->transform()->parent(), cell->Anchor());
    EXPECT_EQ(item->transform()->localPosition(), engine::Vector3::zero());
    EXPECT_EQ(item->transform()->localRotation(), engine::Quaternion::identity());
    EXPECT_EQ(item->calls, (std::vector<std::string>{"entered"}));
    EXPECT_TRUE(item->IsPlaced());
    EXPECT_TRUE(item->IsPlacedOnMap());
}

// Whether an item stands on the board is read off the slot it last entered, every time.
TEST_F(GridCellTest, AnItemIsOnTheBoardWhileItsSlotIsALiveCell) {
    GridCell* cell = Cell(B, P);
    auto* bag = engine::GameObject::Create("Bag")->AddComponent<game::BagSlot>();
    TestItem* item = MakeItem();
    cell->PutItem(item);
    ASSERT_TRUE(item->IsPlacedOnMap());
    // The item goes into the bag without being taken from the cell first, so the cell still holds
    // it while the item already names the bag as its slot.
    bag->PutItem(item);
    EXPECT_FALSE(item->IsPlacedOnMap()) << "put into the bag";
    // Clears the cell's stale hold. The item's slot is the bag by now, so leaving the cell does
    // not touch it.
    cell->TakeItem();
    cell->PutItem(item);
    EXPECT_TRUE(item->IsPlacedOnMap()) << "back on the cell";
    // Removes only the cell component, not its game object, so the item under the anchor is still
    // there to be asked.
    engine::Object::DestroyImmediate(cell);
    EXPECT_FALSE(item->IsPlacedOnMap()) << "its cell gone";
}

TEST_F(GridCellTest, TakeItemEmptiesTheSlotBeforeTheItemLeaves) {
    GridCell* cell = Cell(B, P);
    TestItem* item = MakeItem();
    cell->PutItem(item);
    // Drops the "entered" record, so that the list below shows only what TakeItem caused.
    item->calls.clear();
    EXPECT_EQ(cell->TakeItem(), item);
    EXPECT_EQ(cell->CurrentItem(), nullptr);
    EXPECT_EQ(item->CurrentSlot(), nullptr);
    EXPECT_EQ(item->calls, (std::vector<std::string>{"left"}));
    EXPECT_FALSE(item->IsPlaced());
    EXPECT_FALSE(item->IsPlacedOnMap());
    EXPECT_EQ(cell->TakeItem(), nullptr) << "an empty slot gives nothing";
    EXPECT_EQ(item->calls.size(), 1u) << "and calls nothing";
}

TEST_F(GridCellTest, PutItemOnAnOccupiedSlotDoesNotTakeTheOccupantOut) {
    GridCell* cell = Cell(B, P);
    TestItem* first = MakeItem("First");
    TestItem* second = MakeItem("Second");
    cell->PutItem(first);
    cell->PutItem(second);
    EXPECT_EQ(cell->CurrentItem(), second);
    // Both items now name the cell as their slot, while the cell knows only the second. The first
    // has no "left" call either.
    EXPECT_EQ(first->CurrentSlot(), cell) << "callers take first; the slot does not";
    EXPECT_EQ(first->calls, (std::vector<std::string>{"entered"}));
}

TEST_F(GridCellTest, LeavingASlotThatIsNotTheCurrentOneChangesNothing) {
    TestItem* item = MakeItem();
    Cell(B, P)->PutItem(item);
    item->calls.clear();
    // The item sits in the buildable cell, so neither the grass cell nor null matches its slot and
    // no "left" is recorded.
    item->LeaveSlot(Cell(G, P));
    item->LeaveSlot(nullptr);
    EXPECT_EQ(item->CurrentSlot(), Cell(B, P));
    EXPECT_TRUE(item->calls.empty());
}

TEST_F(GridCellTest, ADestroyedItemLeavesTheSlotEmpty) {
    GridCell* cell = Cell(B, P);
    TestItem* item = MakeItem();
    cell->PutItem(item);
    engine::Object::Destroy(item->gameObject());
    // The frame lets the destruction take place before the cell is asked.
    StepFrames(1);
    EXPECT_EQ(cell->CurrentItem(), nullptr);
    EXPECT_EQ(cell->TakeItem(), nullptr);
}

TEST_F(GridCellTest, ASlotRefEmptiesWithItsCell) {
    // The reference is held through the slot interface, yet it must still notice when the object
    // behind it is destroyed.
    engine::Ref<game::IItemSlot> slot = game::SlotRef(Cell(B, P));
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot.get(), Cell(B, P));
    engine::Object::Destroy(Cell(B, P)->gameObject());
    StepFrames(1);
    EXPECT_FALSE(slot);
}

}  // namespace
