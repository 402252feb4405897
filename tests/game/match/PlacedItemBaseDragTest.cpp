/*
 * Drags units between a bag and a small board and checks where they end up, which events are
 * raised and what moves by tween. A drop leads to one of four results: a move, a swap, a merge or
 * a return to the source slot. Moves and swaps raise one event and are recorded in a list that the
 * fixture fills, while merges and returns leave it empty. A merge completes when the jump lands,
 * so its tests step past the jump and also cover targets that vanish in between. The last tests
 * place items for the AI without a drag.
 */
#include "game/match/PlacedItemBase.h"

#include "game/heroes/CommonCharacter.h"
#include "game/match/BagSlot.h"
#include "game/match/EventCenter.h"
#include "game/match/PlayerItemGridParent.h"
#include "game/match/SpineEffectPool.h"
#include "game/match/SpineEffectPoolRunner.h"
#include "tests/game/match/BoardTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"

#include <string>
#include <utility>
#include <vector>

using boardtest::TestItem;
using engine::GameObject;
using engine::Vector3;
using game::BagSlot;
using game::CommonCharacter;
using game::GridCell;
using game::GridCellType;
using game::GridFaction;
using game::IItemSlot;
using game::PlacedItemBase;

namespace {

// Length of the jump after a drop. Tests add 0.05 s to be past the landing and subtract 0.1 s to
// look while the unit is still in flight.
constexpr float JUMP_SECONDS = 0.3f;

// A 4 × 4 board centred on the origin: row 0 player Buildable, row 1 player Grass, rows 2 and 3
// the enemy's (row 2 Buildable). Below it a bag of three slots at y = -3.
class PlacedItemBaseDragTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        camera = MakeCameraAndEventSystem();

        auto map = boardtest::MakeMap(4, 4, 2);
        // Only rows 0 and 2 become Buildable. Row 1 stays Grass, which gives the tests a cell on
        // the player's own side that refuses units.
        for (int x = 0; x < 4; ++x) {
            map->SetCell(x, 0, GridCellType::Buildable, GridFaction::Player);
            map->SetCell(x, 2, GridCellType::Buildable, GridFaction::Enemy);
        }
        board = StartBoard(map);

        GameObject* bagObject = GameObject::Create("Bag");
        for (int i = 0; i < 3; ++i) {
            GameObject* slotObject = GameObject::Create("Slot" + std::to_string(i), bagObject);
            // The centres lie at x = -1, 0 and 1. With colliders 0.9 wide, a gap of 0.1 stays
            // between neighbours, so a point at a slot's centre falls in that slot alone.
            slotObject->transform()->SetPosition({static_cast<float>(i) - 1.0f, -3.0f, 0.0f});
            slotObject->AddComponent<engine::BoxCollider2D>()->SetSize({0.9f, 0.9f});
            slotObject->AddComponent<BagSlot>();
        }
        // Added last, when the three child slots exist, since nothing else hands them to the bag.
        bag = bagObject->AddComponent<game::PlayerItemGridParent>();

        // Stores the source and target of each move event in order, so an empty list means that no
        // event was raised.
        moved = engine::Delegate<void(IItemSlot*, IItemSlot*)>::Lambda(
            [this](IItemSlot* from, IItemSlot* to) { moves.emplace_back(from, to); });
        game::EventCenter::Instance()->AddEventListener(game::GameEvent::可放置物移动, moved);
    }

    // Makes a unit that is in no slot yet. The sorting order 5 is the base against which the drag
    // tests measure the raised order.
    CommonCharacter* Soldier(const std::string& id, int level = 1, GridFaction side = GridFaction::Player) {
        GameObject* object = GameObject::Create(id);
        object->AddComponent<engine::SpriteRenderer>()->SetSortingOrder(5);
        auto* soldier = object->AddComponent<CommonCharacter>();
        soldier->Id = id;
        soldier->ItemName = id;
        soldier->level = level;
        soldier->Faction = side;
        return soldier;
    }
    // An index outside the bag throws through at() instead of reading past the end.
    BagSlot* Slot(int i) const { return bag->Slots().at(i).get(); }
    GridCell* Cell(int column, int row) const { return board->GetCellView(column, row); }
    template <class T>
    T* InBag(int i, T* item) {
        // Puts the item in directly, past the drag code, so setting up a test adds nothing to the
        // recorded moves.
        Slot(i)->PutItem(item);
        return item;
    }
    template <class T>
    T* OnCell(int column, int row, T* item) {
        Cell(column, row)->PutItem(item);
        return item;
    }
    engine::Vector2 Screen(const Vector3& world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    static Vector3 At(const IItemSlot* slot) { return slot->Anchor()->position(); }
    static std::pair<IItemSlot*, IItemSlot*> Move(IItemSlot* from, IItemSlot* to) { return {from, to}; }
    // The press position equals the current one, so the event describes a pointer that has not
    // travelled yet.
    engine::PointerEventData PointerAt(const Vector3& world) const {
        engine::PointerEventData pointer(engine::EventSystem::current());
        pointer.position = Screen(world);
        pointer.pressPosition = pointer.position;
        return pointer;
    }
    // The pointer-input layer's drag of a board item, from where it stands to `to`.
    void DragOnBoard(PlacedItemBase* item, const Vector3& to) {
        // The start point is read before OnBeginDrag, because the drag detaches the item and moves
        // it. The handlers are called directly, so no input threshold is involved here.
        engine::PointerEventData pointer = PointerAt(item->transform()->position());
        item->OnBeginDrag(pointer);
        pointer = PointerAt(to);
        item->OnDrag(pointer);
        item->OnEndDrag(pointer);
    }
    // A press on a bag slot, a move past the threshold and a release at `to`, through the bag.
    void DragFromBag(int slot, const Vector3& to) {
        Press(Screen(At(Slot(slot))));
        // Qualified because the fixture's own Move, which builds a pair of slots, hides the
        // inherited pointer move of the same name.
        EngineTest::Move(Screen(to));
        Release(Screen(to));
    }
    int EffectsMade() { return game::SpineEffectPool::GetRunner()->CreatedCount(); }

    engine::Camera* camera = nullptr;
    game::GridMap* board = nullptr;
    game::PlayerItemGridParent* bag = nullptr;
    engine::Delegate<void(IItemSlot*, IItemSlot*)> moved;
    std::vector<std::pair<IItemSlot*, IItemSlot*>> moves;
};

TEST_F(PlacedItemBaseDragTest, ABagUnitDraggedOntoAFreeCellMovesThereWithEventAndJump) {
    CommonCharacter* soldier = InBag(0, Soldier("刀兵"));
    DragFromBag(0, At(Cell(1, 0)));
    EXPECT_EQ(Cell(1, 0)->CurrentItem(), soldier);
    EXPECT_EQ(Slot(0)->CurrentItem(), nullptr);
    EXPECT_TRUE(soldier->IsPlacedOnMap());
    EXPECT_FALSE(PlacedItemBase::HasActiveDrag());
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].first, Slot(0));
    EXPECT_EQ(moves[0].second, Cell(1, 0));
    EXPECT_EQ(EffectsMade(), 1) << "the placement burst";
    EXPECT_EQ(soldier->SpriteRenderers()[0]->sortingOrder(), 5) << "the drag order is undone";

    // Once the jump is over, the unit must rest exactly on its new parent, hence a local position
    // of zero.
    StepSeconds(JUMP_SECONDS + 0.05f);
    EXPECT_FLOAT_EQ(soldier->transform()->localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(soldier->transform()->localPosition().y, 0.0f);
}

TEST_F(PlacedItemBaseDragTest, ABagItemIgnoresTheBoardsPointerLayer) {
    CommonCharacter* soldier = InBag(0, Soldier("刀兵"));
    engine::PointerEventData pointer = PointerAt(At(Slot(0)));
    // Drags out of the bag are started by the bag. The item refuses this second route while it is
    // in a bag slot, so one press cannot start two drags.
    soldier->OnBeginDrag(pointer);
    EXPECT_FALSE(soldier->IsDragging());
    EXPECT_EQ(Slot(0)->CurrentItem(), soldier);
}

TEST_F(PlacedItemBaseDragTest, ABagUnitDroppedOnAnOccupiedCellSwapsWithIt) {
    CommonCharacter* fromBag = InBag(0, Soldier("刀兵"));
    CommonCharacter* onBoard = OnCell(2, 0, Soldier("弓兵"));
    DragFromBag(0, At(Cell(2, 0)));
    EXPECT_EQ(Cell(2, 0)->CurrentItem(), fromBag);
    EXPECT_EQ(Slot(0)->CurrentItem(), onBoard);
    EXPECT_FALSE(onBoard->IsPlacedOnMap()) << "in the bag it no longer counts as placed";
    // A swap raises one event, from the dragged unit's point of view. The displaced unit's trip to
    // the bag raises none of its own.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], Move(Slot(0), Cell(2, 0)));
}

TEST_F(PlacedItemBaseDragTest, EqualUnitsMergeWhenTheJumpLandsWithoutAnEvent) {
    CommonCharacter* dragged = InBag(0, Soldier("刀兵"));
    CommonCharacter* target = OnCell(1, 0, Soldier("刀兵"));
    // The dragged unit is used up by the merge, so its end has to be observed through a Ref; the
    // raw pointer must not be used after the landing.
    const engine::Ref<CommonCharacter> draggedRef(dragged);
    DragFromBag(0, At(Cell(1, 0)));
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(Slot(0)->CurrentItem(), nullptr);
    EXPECT_EQ(dragged->CurrentSlot(), nullptr) << "in no slot while it jumps";
    EXPECT_EQ(target->level, 1);
    // The reservation is set at the drop, well before the level changes, and holds the target for
    // this merge until the jump lands.
    EXPECT_TRUE(target->IsMergeReserved());

    // At 0.2 s the jump is still under way and the level unchanged; at 0.35 s it has landed, the
    // level is 2 and the reservation is released.
    StepSeconds(JUMP_SECONDS - 0.1f);
    EXPECT_EQ(target->level, 1);
    StepSeconds(0.15f);
    EXPECT_EQ(target->level, 2);
    EXPECT_FALSE(target->IsMergeReserved());
    EXPECT_FALSE(draggedRef);
    EXPECT_EQ(Cell(1, 0)->CurrentItem(), target);
    EXPECT_TRUE(moves.empty());
}

TEST_F(PlacedItemBaseDragTest, UnitsThatCannotMergeSwapInstead) {
    struct Row {
        const char* name;
        std::string draggedId;
        int draggedLevel;
        std::string targetId;
        int targetLevel;
    };
    // Each row breaks one condition for merging: room below the maximum level, the same id, the
    // same level, and an id that is not empty. Two equal empty ids do not count as a match.
    const Row rows[] = {
        {"the target at its maximum level", "刀兵", 5, "刀兵", 5},
        {"two ids", "刀兵", 1, "弓兵", 1},
        {"two levels", "刀兵", 1, "刀兵", 2},
        {"no id", "", 1, "", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        moves.clear();
        CommonCharacter* dragged = OnCell(0, 0, Soldier(row.draggedId, row.draggedLevel));
        CommonCharacter* target = OnCell(3, 0, Soldier(row.targetId, row.targetLevel));
        DragOnBoard(dragged, At(Cell(3, 0)));
        EXPECT_EQ(Cell(3, 0)->CurrentItem(), dragged);
        EXPECT_EQ(Cell(0, 0)->CurrentItem(), target);
        EXPECT_EQ(target->level, row.targetLevel);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0], Move(Cell(0, 0), Cell(3, 0)));
        // Both units are removed and the swap's jumps are given time to end, so the next row finds
        // cells (0,0) and (3,0) free.
        engine::Object::Destroy(dragged->gameObject());
        engine::Object::Destroy(target->gameObject());
        StepSeconds(JUMP_SECONDS + 0.05f);
    }
}

TEST_F(PlacedItemBaseDragTest, ADropOnItsOwnSlotOrNowhereGoesBackWithoutEventOrJump) {
    CommonCharacter* soldier = OnCell(1, 0, Soldier("刀兵"));
    // The same soldier goes through all rows, so each return must also leave it fit for the next
    // drag. The targets fail for different reasons: its own slot, no slot at all, the cell's type
    // and the cell's side.
    const struct {
        const char* name;
        Vector3 to;
    } rows[] = {
        {"its own cell", At(Cell(1, 0))},
        {"off the board", {8.0f, 8.0f, 0.0f}},
        {"a Grass cell", At(Cell(1, 1))},
        {"the enemy's half", At(Cell(1, 2))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DragOnBoard(soldier, row.to);
        EXPECT_EQ(Cell(1, 0)->CurrentItem(), soldier);
        EXPECT_FALSE(soldier->IsDragging());
        EXPECT_FALSE(PlacedItemBase::HasActiveDrag());
        EXPECT_FLOAT_EQ(soldier->transform()->localPosition().x, 0.0f);
        // Checked without stepping a frame: the return sets the position at once, while a jump
        // would still be running here.
        EXPECT_FALSE(engine::Tween::IsTweening(soldier->transform()));
    }
    EXPECT_TRUE(moves.empty());
}

TEST_F(PlacedItemBaseDragTest, ABoardUnitDroppedOnAFreeBagSlotMovesIntoTheBag) {
    CommonCharacter* soldier = OnCell(1, 0, Soldier("刀兵"));
    DragOnBoard(soldier, At(Slot(2)));
    EXPECT_EQ(Slot(2)->CurrentItem(), soldier);
    EXPECT_FALSE(soldier->IsPlacedOnMap());
    // A bag slot counts as placed but not as placed on the map; the two flags differ just in this
    // case.
    EXPECT_TRUE(soldier->IsPlaced());
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], Move(Cell(1, 0), Slot(2)));
}

TEST_F(PlacedItemBaseDragTest, AnItemThatCannotStandInTheSourceSlotIsNotSwappedThere) {
    // A board soldier onto a bag slot holding an item that refuses Buildable cells (a shovel).
    CommonCharacter* soldier = OnCell(1, 0, Soldier("刀兵"));
    TestItem* shovel = InBag(0, boardtest::MakeItem("铲子"));
    // Makes the shovel refuse the soldier's cell. The bag slot would take the soldier, but a swap
    // needs both slots to accept their new item, so both stay where they are.
    shovel->canPlace = false;
    DragOnBoard(soldier, At(Slot(0)));
    EXPECT_EQ(Cell(1, 0)->CurrentItem(), soldier);
    EXPECT_EQ(Slot(0)->CurrentItem(), shovel);
    EXPECT_TRUE(moves.empty());
}

TEST_F(PlacedItemBaseDragTest, OnlyOneItemDragsAtATimeAndOnlyThePlayers) {
    CommonCharacter* first = OnCell(0, 0, Soldier("刀兵"));
    CommonCharacter* second = OnCell(1, 0, Soldier("弓兵"));
    engine::PointerEventData pointer = PointerAt(At(Cell(0, 0)));
    first->OnBeginDrag(pointer);
    ASSERT_TRUE(first->IsDragging());
    // The drag owner is shared by all items, so a second item is refused while the first holds it,
    // and it must not leave its cell.
    second->OnBeginDrag(pointer);
    EXPECT_FALSE(second->IsDragging());
    EXPECT_EQ(Cell(1, 0)->CurrentItem(), second);
    // Cancelling puts the unit back and frees the shared owner. Without it the enemy unit below
    // would be refused because of the running drag, and its side would go untested.
    first->CancelManualDrag();
    EXPECT_EQ(Cell(0, 0)->CurrentItem(), first);
    EXPECT_FALSE(PlacedItemBase::HasActiveDrag());

    CommonCharacter* enemy = OnCell(0, 2, Soldier("刀兵", 1, GridFaction::Enemy));
    pointer = PointerAt(At(Cell(0, 2)));
    enemy->OnBeginDrag(pointer);
    EXPECT_FALSE(enemy->IsDragging());
}

TEST_F(PlacedItemBaseDragTest, ADragRaisesTheSpritesAndADragWithoutASlotIsRefused) {
    CommonCharacter* soldier = OnCell(0, 0, Soldier("刀兵"));
    engine::PointerEventData pointer = PointerAt(At(Cell(0, 0)));
    soldier->OnBeginDrag(pointer);
    // The base order 5 plus 100 for the length of the drag; cancelling must bring back the exact
    // earlier value.
    EXPECT_EQ(soldier->SpriteRenderers()[0]->sortingOrder(), 105);
    EXPECT_EQ(soldier->transform()->parent(), nullptr) << "detached while it drags";
    soldier->CancelManualDrag();
    EXPECT_EQ(soldier->SpriteRenderers()[0]->sortingOrder(), 5);

    // Never put in a slot, so a drag would have nowhere to return it. The earlier drag is already
    // cancelled, so the missing slot is what causes the refusal.
    CommonCharacter* loose = Soldier("枪兵");
    loose->OnBeginDrag(pointer);
    EXPECT_FALSE(loose->IsDragging());
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "枪兵 没有所属槽位，无法拖拽。"));
}

TEST_F(PlacedItemBaseDragTest, AUnitReturnedToItsCellShowsThePlacementBurstAgain) {
    CommonCharacter* soldier = OnCell(0, 0, Soldier("刀兵"));
    // The sum of effects made and effects idle is 1 right after placement: one was made, and it is
    // still playing instead of waiting in the pool.
    const int before = EffectsMade() + game::SpineEffectPool::GetRunner()->IdleCount(game::PooledSpineEffectType::CharacterPlacement);
    ASSERT_EQ(before, 1);
    StepSeconds(0.5f);   // the first burst goes back to its pool
    // The point lies off the board, so the unit goes back to its cell. Entering the cell again
    // takes the idle burst out of the pool, which brings the idle count to 0.
    DragOnBoard(soldier, {8.0f, 8.0f, 0.0f});
    EXPECT_EQ(game::SpineEffectPool::GetRunner()->IdleCount(game::PooledSpineEffectType::CharacterPlacement), 0)
        << "the burst plays again";
}

// -- the merge reservation and a target that goes away --

TEST_F(PlacedItemBaseDragTest, AMergeTargetInFlightTakesNoSecondMergeAndCannotBeDragged) {
    CommonCharacter* target = OnCell(1, 0, Soldier("刀兵"));
    CommonCharacter* first = OnCell(0, 0, Soldier("刀兵"));
    CommonCharacter* second = OnCell(2, 0, Soldier("刀兵"));
    DragOnBoard(first, At(Cell(1, 0)));
    ASSERT_TRUE(target->IsMergeReserved());

    // Equal units would normally merge, but the reserved target accepts no other. The second unit
    // returns to its own cell and is not swapped either, since the target has to stay where the
    // first one will land.
    DragOnBoard(second, At(Cell(1, 0)));
    EXPECT_EQ(Cell(2, 0)->CurrentItem(), second) << "refused while the first merge flies";
    engine::PointerEventData pointer = PointerAt(At(Cell(1, 0)));
    target->OnBeginDrag(pointer);
    EXPECT_FALSE(target->IsDragging());
    EXPECT_FALSE(second->CanMergeWith(target));

    // After the landing the target is at level 2 and the second unit at level 1, so their levels
    // no longer match.
    StepSeconds(JUMP_SECONDS + 0.05f);
    EXPECT_EQ(target->level, 2) << "three equal units never make level 3";
    EXPECT_EQ(second->level, 1);
    EXPECT_TRUE(moves.empty());
}

TEST_F(PlacedItemBaseDragTest, AUnitWhoseMergeTargetVanishesGoesBackToItsSlot) {
    CommonCharacter* dragged = InBag(1, Soldier("刀兵"));
    CommonCharacter* target = OnCell(1, 0, Soldier("刀兵"));
    DragFromBag(1, At(Cell(1, 0)));
    // The target disappears while the dragged unit is in the air and in no slot. The landing has
    // to notice this and put the unit back in its source slot, with its level unchanged.
    engine::Object::Destroy(target->gameObject());
    StepSeconds(JUMP_SECONDS + 0.05f);
    EXPECT_EQ(Slot(1)->CurrentItem(), dragged);
    EXPECT_EQ(dragged->level, 1);
}

// The second merge of a unit lands on its own target, not on the one that vanished under the first.
TEST_F(PlacedItemBaseDragTest, AUnitBackFromALostMergeMergesIntoItsNextTarget) {
    CommonCharacter* dragged = InBag(1, Soldier("刀兵"));
    CommonCharacter* lost = OnCell(1, 0, Soldier("刀兵"));
    CommonCharacter* next = OnCell(2, 0, Soldier("刀兵"));
    DragFromBag(1, At(Cell(1, 0)));
    engine::Object::Destroy(lost->gameObject());
    StepSeconds(JUMP_SECONDS + 0.05f);
    ASSERT_EQ(Slot(1)->CurrentItem(), dragged);

    const engine::Ref<CommonCharacter> draggedRef(dragged);
    DragFromBag(1, At(Cell(2, 0)));
    ASSERT_TRUE(next->IsMergeReserved());
    // This landing must use the target chosen by the second drop. Anything kept from the first
    // merge would point at a destroyed unit and leave this one reserved.
    StepSeconds(JUMP_SECONDS + 0.05f);
    EXPECT_EQ(next->level, 2);
    EXPECT_FALSE(next->IsMergeReserved());
    EXPECT_FALSE(draggedRef);
    EXPECT_EQ(Cell(2, 0)->CurrentItem(), next);
    EXPECT_EQ(Slot(1)->CurrentItem(), nullptr);
}

TEST_F(PlacedItemBaseDragTest, WithItsSlotTakenItGoesToTheFirstFreeBagSlotOrIsRemoved) {
    CommonCharacter* dragged = OnCell(0, 0, Soldier("刀兵"));
    CommonCharacter* target = OnCell(1, 0, Soldier("刀兵"));
    DragOnBoard(dragged, At(Cell(1, 0)));
    // Fills the source cell while the unit is in flight, and the next line fills bag slot 0. With
    // its target gone as well, the unit falls back to the first free bag slot, which is slot 1.
    OnCell(0, 0, Soldier("弓兵"));
    InBag(0, Soldier("枪兵"));
    engine::Object::Destroy(target->gameObject());
    StepSeconds(JUMP_SECONDS + 0.05f);
    EXPECT_EQ(Slot(1)->CurrentItem(), dragged);

    // Now with the bag full as well.
    CommonCharacter* next = OnCell(2, 0, Soldier("骑兵"));
    CommonCharacter* nextTarget = OnCell(3, 0, Soldier("骑兵"));
    const engine::Ref<CommonCharacter> nextRef(next);
    DragOnBoard(next, At(Cell(3, 0)));
    // Closes the last ways back: the source cell is taken again, and slot 2 joins slots 0 and 1 as
    // occupied. The unit is then destroyed with a warning, because it has no slot to belong to.
    OnCell(2, 0, Soldier("弓兵"));
    InBag(2, Soldier("枪兵"));
    engine::Object::Destroy(nextTarget->gameObject());
    StepSeconds(JUMP_SECONDS + 0.05f);
    EXPECT_FALSE(nextRef);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "骑兵 没有可放回的空位，已移除。"));
}

// -- the AI's direct placement --

TEST_F(PlacedItemBaseDragTest, TheAIPlacesDirectlyWithoutEventOrJump) {
    CommonCharacter* item = Soldier("刀兵", 1, GridFaction::Enemy);
    // The AI's item starts inactive; a successful placement has to activate it.
    item->gameObject()->SetActive(false);
    EXPECT_TRUE(item->AIPlaceDirect(Cell(0, 2)));
    EXPECT_TRUE(item->gameObject()->activeSelf());
    EXPECT_EQ(Cell(0, 2)->CurrentItem(), item);
    EXPECT_FALSE(engine::Tween::IsTweening(item->transform()));
    EXPECT_TRUE(logs().Contains("[AI] AIPlaceDirect: 放置成功 刀兵 → (0,2)"));
    EXPECT_TRUE(moves.empty());
}

TEST_F(PlacedItemBaseDragTest, TheAIMergesIntoAnEqualUnitAndOtherwiseKeepsItsItem) {
    CommonCharacter* standing = OnCell(1, 2, Soldier("刀兵", 1, GridFaction::Enemy));
    CommonCharacter* merging = Soldier("刀兵", 1, GridFaction::Enemy);
    merging->gameObject()->SetActive(false);
    // Returns true as soon as the merge is accepted. The standing unit's level rises only after
    // the jump, so the test steps past it before checking.
    EXPECT_TRUE(merging->AIPlaceDirect(Cell(1, 2)));
    StepSeconds(JUMP_SECONDS + 0.05f);
    EXPECT_EQ(standing->level, 2);

    CommonCharacter* other = Soldier("弓兵", 1, GridFaction::Enemy);
    other->gameObject()->SetActive(false);
    // The ids differ, so no merge is possible, and the AI's placement does not swap. The item
    // stays inactive, still in the caller's hands.
    EXPECT_FALSE(other->AIPlaceDirect(Cell(1, 2)));
    EXPECT_FALSE(other->gameObject()->activeSelf());
    EXPECT_TRUE(moves.empty());
}

TEST_F(PlacedItemBaseDragTest, TheAIIsToldWhyAPlacementFails) {
    CommonCharacter* item = Soldier("刀兵", 1, GridFaction::Enemy);
    EXPECT_FALSE(item->AIPlaceDirect(nullptr));
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "[AI] AIPlaceDirect: targetCell 为空"));
    // The cell is Buildable but belongs to the player, so the side alone makes it fail, and the
    // logged text carries both facts.
    EXPECT_FALSE(item->AIPlaceDirect(Cell(0, 0)));
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning,
                                "[AI] AIPlaceDirect: CanPlace 失败 → 格子(0,0) 阵营=Player 类型=Buildable，棋子阵营=Enemy"));
}

}  // namespace
