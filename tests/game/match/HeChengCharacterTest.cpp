/*
 * Plays out how single-character pieces on the board spell a hero's name: a surname reads the
 * cells to its right, a matching recipe forms a group, and the group creates a hero between its
 * members. Pieces are moved with simulated pointer drags from a bag slot or between cells, because
 * the spelling check runs on the move event; direct placement does not start it. Moving a member
 * away dissolves the group and destroys the hero, whose selection and range circle go too. Since
 * listeners are called in turn, the order in which pieces are created affects some results. The
 * last tests follow the hero itself through clicks, attack range and strikes.
 */
#include "game/match/HeChengCharacter.h"

#include "game/enemies/Monster.h"
#include "game/match/BagSlot.h"
#include "game/match/CharacterBase.h"
#include "game/match/EventCenter.h"
#include "game/match/GameManager.h"
#include "game/match/HeChengGroup.h"
#include "game/match/HeChengRecipeConfig.h"
#include "game/match/PlayerItemGridParent.h"
#include "game/match/PreviewTemplates.h"
#include "game/match/ThreeKingdomsHeroes.h"
#include "game/match/ThreeKingdomsTemplates.h"
#include "game/ui/CharactorDataUI.h"
#include "game/ui/GameInUI.h"
#include "game/ui/MatchPageTemplates.h"
#include "tests/game/match/BoardTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using engine::GameObject;
using engine::LogLevel;
using engine::Vector3;
using game::CharacterBase;
using game::FirstName;
using game::GridCell;
using game::GridCellType;
using game::GridFaction;
using game::HeChengCharacter;
using game::HeChengGroup;
using game::IItemSlot;
using game::SecondName;

namespace {

// A power of two, so the steps add up without rounding: 64 of them are exactly one second, which
// the timer checks depend on.
constexpr float FRAME = 1.0f / 64.0f;
// A dropped item jumps onto its cell for 0.3 s; pressed in flight, it would be missed.
constexpr float JUMP_SECONDS = 0.35f;

// A 6 × 6 board centred on the origin, cells 1 unit apart: the player's road along row 0, the
// player's buildable rows 1 and 2, the enemy's buildable rows 3 and 4 and its road on row 5.
// Below it a bag of three slots at y = -4; a match manager with the battle HUD.
class HeChengCharacterTest : public boardtest::BoardTest {
protected:
    // Each part builds on the one before: the board and bag need the world, the manager takes a
    // pointer to the HUD, and the final frame lets the new components start before a test touches
    // them.
    void SetUp() override {
        BoardTest::SetUp();
        camera = MakeCameraAndEventSystem();
        // Lets the pointer hit 2D colliders, such as the boxes given to the bag slots below.
        camera->gameObject()->AddComponent<engine::Physics2DRaycaster>();
        auto map = boardtest::MakeMap(6, 6, 3);
        for (int x = 0; x < 6; ++x) {
            map->SetCell(x, 0, GridCellType::Road, GridFaction::Player);
            map->SetCell(x, 1, GridCellType::Buildable, GridFaction::Player);
            map->SetCell(x, 2, GridCellType::Buildable, GridFaction::Player);
            map->SetCell(x, 3, GridCellType::Buildable, GridFaction::Enemy);
            map->SetCell(x, 4, GridCellType::Buildable, GridFaction::Enemy);
            map->SetCell(x, 5, GridCellType::Road, GridFaction::Enemy);
        }
        board = StartBoard(map);

        GameObject* bagObject = GameObject::Create("Bag");
        for (int i = 0; i < 3; ++i) {
            GameObject* slotObject = GameObject::Create("Slot" + std::to_string(i), bagObject);
            // The three slots end up at x = -1.5, 0 and 1.5. Their boxes are 0.9 wide, so they do
            // not touch.
            slotObject->transform()->SetPosition({static_cast<float>(i) * 1.5f - 1.5f, -4.0f, 0.0f});
            slotObject->AddComponent<engine::BoxCollider2D>()->SetSize({0.9f, 0.9f});
            slotObject->AddComponent<game::BagSlot>();
        }
        // Added after the slots, which are then already present as its children.
        bag = bagObject->AddComponent<game::PlayerItemGridParent>();

        hud = engine::Templates::Instantiate(game::MatchPageTemplates::GameHud)->GetComponent<game::GameInUI>();
        engine::Templates::Build("GameManager", [&](GameObject& root) {
            // The HUD and the preview templates are assigned inside the build callback, so the
            // manager has them before its first frame.
            manager = root.AddComponent<game::GameManager>();
            manager->GameInUI = hud;
            game::PreviewTemplates::ApplyTo(*manager);
        });
        StepFrames(1);
    }

    static HeChengCharacter* Piece(FirstName name, GridFaction side = GridFaction::Player) {
        return Make(game::ThreeKingdomsTemplates::NamePiecePath(name), side);
    }
    static HeChengCharacter* Piece(SecondName name, GridFaction side = GridFaction::Player) {
        return Make(game::ThreeKingdomsTemplates::NamePiecePath(name), side);
    }
    // The side is set right after creation and before any placement, because it decides which
    // cells accept the piece.
    static HeChengCharacter* Make(const std::string& path, GridFaction side) {
        auto* piece = engine::Templates::Instantiate(path)->GetComponent<HeChengCharacter>();
        piece->Faction = side;
        return piece;
    }

    GridCell* Cell(int column, int row) const { return board->GetCellView(column, row); }
    // The checked access makes a wrong slot number fail loudly instead of reading past the three
    // slots.
    game::BagSlot* Slot(int i) const { return bag->Slots().at(i).get(); }
    static Vector3 At(const IItemSlot* slot) { return slot->Anchor()->position(); }
    engine::Vector2 Screen(const Vector3& world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // The player's drag with the pointer: pressed on `from`, moved and released on `to`, then
    // the landing jump.
    void Drag(const Vector3& from, const Vector3& to) {
        // The stop halfway makes the gesture a real drag with movement before the target is
        // reached. The wait at the end outlasts the landing jump, so the piece can be pressed
        // again at once.
        Press(Screen(from));
        Move(Screen((from + to) / 2.0f));
        Move(Screen(to));
        Release(Screen(to));
        StepSeconds(JUMP_SECONDS);
    }
    // A piece put into the bag, then dragged from there onto cell (column, row).
    HeChengCharacter* Drop(HeChengCharacter* piece, int column, int row) {
        // Goes through the bag because a piece put straight into a cell would not send the move
        // event that starts the spelling. Slot 0 must be free, which it is again after each
        // successful drop.
        Slot(0)->PutItem(piece);
        Drag(At(Slot(0)), At(Cell(column, row)));
        EXPECT_EQ(Cell(column, row)->CurrentItem(), piece) << column << "," << row;
        return piece;
    }
    void Tap(const Vector3& world) {
        Press(Screen(world));
        Release(Screen(world));
    }

    // Returns null for a piece without a group, so a test can ask before and after a name is
    // spelled.
    static CharacterBase* HeroOf(const HeChengCharacter* piece) {
        const HeChengGroup* group = piece->CurrentHeChengGroup();
        return group != nullptr ? group->ResultObject() : nullptr;
    }
    // Looks at the text's enabled flag and includes inactive children, so a hidden label is told
    // apart from a missing one.
    static bool LevelShown(const HeChengCharacter* piece) {
        const auto* text = piece->GetComponentInChildren<engine::Text>(true);
        return text != nullptr && text->enabled();
    }
    // A hero that has just been destroyed may still be counted until the frame ends, so tests step
    // a frame first when one was replaced.
    int HeroesInScene() const { return static_cast<int>(engine::FindObjectsOfType<CharacterBase>().size()); }

    // A monster standing still at the centre of cell (column, row), in the live list.
    game::Monster* AddMonster(int column, int row, GridFaction side = GridFaction::Player) {
        // Column and row form the name without a separator: cell (2,0) gives Monster20, which a
        // later test looks for in the log.
        GameObject* object = GameObject::Create("Monster" + std::to_string(column) + std::to_string(row));
        object->transform()->SetPosition(At(Cell(column, row)));
        auto* monster = object->AddComponent<game::Monster>();
        monster->Faction = side;
        monster->HP = 1000.0f;
        monster->SetMaxHP(1000.0f);
        // Switches off the monster's own walking, so it stays in its cell for the whole test.
        monster->SetUseCustomMovement(true);
        // Has to follow the position and the side, as the cell is worked out from where the
        // monster stands.
        monster->RefreshCurrentGridCell();
        // The order in this list matters: a hero strikes the first monster of the list that is in
        // range.
        manager->currentWaveMonsters.emplace_back(monster);
        return monster;
    }

    engine::Camera* camera = nullptr;
    game::GridMap* board = nullptr;
    game::PlayerItemGridParent* bag = nullptr;
    game::GameInUI* hud = nullptr;
    game::GameManager* manager = nullptr;
};

// ---- spelling ----

TEST_F(HeChengCharacterTest, GuanWithYuToItsRightSpellsGuanYuAtTheMidpointWithTheLabelsHidden) {
    // A surname alone matches no recipe, so the group appears with the second drop. Its members
    // are listed in reading order, surname first.
    HeChengCharacter* guan = Drop(Piece(FirstName::关), 1, 1);
    EXPECT_EQ(guan->CurrentHeChengGroup(), nullptr);
    HeChengCharacter* yu = Drop(Piece(SecondName::羽), 2, 1);

    const HeChengGroup* group = guan->CurrentHeChengGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->IsActive());
    EXPECT_EQ(yu->CurrentHeChengGroup(), group);
    EXPECT_EQ(group->Members(), (std::vector<HeChengCharacter*>{guan, yu}));
    auto* hero = dynamic_cast<game::GuanYu*>(group->ResultObject());
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->gameObject()->name(), "关羽");
    EXPECT_EQ(hero->ItemName, "关羽");
    EXPECT_EQ(hero->Faction, GridFaction::Player);
    // The hero hangs under the surname's cell but stands between the two pieces. The cell centres
    // are x = -1.5 and -0.5, so the midpoint is x = -1.
    EXPECT_EQ(hero->transform()->parent(), Cell(1, 1)->Anchor());
    const Vector3 midpoint = (At(Cell(1, 1)) + At(Cell(2, 1))) / 2.0f;
    EXPECT_FLOAT_EQ(hero->transform()->position().x, midpoint.x);
    EXPECT_FLOAT_EQ(hero->transform()->position().y, midpoint.y);
    EXPECT_FLOAT_EQ(hero->AttackCenter().x, midpoint.x);
    EXPECT_EQ(hero->CurrentSlot(), nullptr) << "a hero is in no slot";
    EXPECT_FALSE(LevelShown(guan));
    EXPECT_FALSE(LevelShown(yu));
    EXPECT_EQ(guan->CharacterName(), "关羽");
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "Guan 收到物品移动事件，开始检查合成。"));
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "Guan 匹配到合成配方：关羽，结果预制体：GuanYu"));
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "合成组创建成功，成员数量：2"));
    EXPECT_TRUE(logs().Contains(LogLevel::Info,
                                "关羽 攻击范围格子数量：" + std::to_string(hero->AttackRadiusGridCells().size())));
    EXPECT_EQ(HeroesInScene(), 1);
}

// Reading goes to the right from the surname and ends at the first cell that does not hold a given
// name. What lies beyond is ignored, even if it would complete a name.
TEST_F(HeChengCharacterTest, TheWalkStopsAtAGapAnotherSurnameOrAPieceWithoutCharacter) {
    struct Case {
        const char* name;
        int column, row;                 // where 关 stands
        HeChengCharacter* second;        // one cell to its right; nullptr leaves it empty
        HeChengCharacter* third;         // two cells to its right
    };
    // A bare component without a template has no character and yields an empty text.
    auto* blank = GameObject::Create("Blank")->AddComponent<HeChengCharacter>();
    EXPECT_EQ(blank->GetCharacterText(), "");
    // The cases use separate cells, since the pieces of earlier ones stay on the board.
    const Case cases[] = {
        {"an empty cell between", 0, 1, nullptr, Piece(SecondName::羽)},
        {"a second surname", 0, 2, Piece(FirstName::张), Piece(SecondName::飞)},
        {"a piece without a character", 3, 1, blank, Piece(SecondName::羽)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logs().Clear();
        HeChengCharacter* guan = Piece(FirstName::关);
        Cell(c.column, c.row)->PutItem(guan);
        if (c.second != nullptr) Cell(c.column + 1, c.row)->PutItem(c.second);
        Cell(c.column + 2, c.row)->PutItem(c.third);
        // PutItem sends no move event, so the check is started by hand, and for 关 alone. That is
        // why 张 beside 飞 in the second case does not produce a hero.
        guan->HeCheng();
        EXPECT_EQ(guan->CharacterName(), "关");
        EXPECT_EQ(guan->DetectedCharacters(), std::vector<HeChengCharacter*>{guan});
        EXPECT_EQ(guan->CurrentHeChengGroup(), nullptr);
        EXPECT_TRUE(logs().Contains(LogLevel::Info, "Guan 没有匹配到合成配方：关"));
    }
    EXPECT_EQ(HeroesInScene(), 0);
}

// Neither given name starts a check that matches, so nothing happens until 关 arrives. The row then
// reads 关羽备, and the walk stops at 关羽 because that already matches a recipe.
TEST_F(HeChengCharacterTest, ASurnamePlacedLeftOfItsGivenNameSpellsAndTheShortestNameWins) {
    HeChengCharacter* bei = Drop(Piece(SecondName::备), 3, 1);
    HeChengCharacter* yu = Drop(Piece(SecondName::羽), 2, 1);
    HeChengCharacter* guan = Drop(Piece(FirstName::关), 1, 1);
    ASSERT_NE(HeroOf(guan), nullptr);
    EXPECT_EQ(HeroOf(yu), HeroOf(guan));
    EXPECT_EQ(guan->DetectedCharacters(), (std::vector<HeChengCharacter*>{guan, yu})) << "备 is not read";
    EXPECT_EQ(bei->CurrentHeChengGroup(), nullptr);
    EXPECT_TRUE(LevelShown(bei));
}

TEST_F(HeChengCharacterTest, MovingAMemberAwayRemovesTheHeroAndShowsTheLabels) {
    HeChengCharacter* guan = Drop(Piece(FirstName::关), 1, 1);
    HeChengCharacter* yu = Drop(Piece(SecondName::羽), 2, 1);
    // The Ref can be tested after the hero is destroyed, where a plain pointer would dangle.
    const engine::Ref<CharacterBase> hero(HeroOf(guan));
    ASSERT_TRUE(hero);

    Drag(At(Cell(2, 1)), At(Cell(4, 2)));
    EXPECT_EQ(Cell(4, 2)->CurrentItem(), yu);
    EXPECT_EQ(guan->CurrentHeChengGroup(), nullptr);
    EXPECT_EQ(yu->CurrentHeChengGroup(), nullptr);
    EXPECT_FALSE(hero) << "the hero is destroyed with the frame of the move";
    EXPECT_TRUE(LevelShown(guan));
    EXPECT_TRUE(LevelShown(yu));

    // Back next to 关, the name is spelled anew.
    Drag(At(Cell(4, 2)), At(Cell(2, 1)));
    EXPECT_NE(HeroOf(guan), nullptr);
    StepFrames(1);
    EXPECT_EQ(HeroesInScene(), 1);
}

// Picking a piece up empties its cell for a while, but this must not count as leaving. The group
// may dissolve only when the member really ends up elsewhere.
TEST_F(HeChengCharacterTest, AMemberDroppedBackOnItsOwnCellKeepsTheGroup) {
    HeChengCharacter* guan = Drop(Piece(FirstName::关), 1, 1);
    Drop(Piece(SecondName::羽), 2, 1);
    CharacterBase* hero = HeroOf(guan);
    ASSERT_NE(hero, nullptr);

    // Dragged out over another cell and released back on its own.
    Press(Screen(At(Cell(2, 1))));
    Move(Screen(At(Cell(4, 2))));
    EXPECT_EQ(Cell(2, 1)->CurrentItem(), nullptr);
    Move(Screen(At(Cell(2, 1))));
    Release(Screen(At(Cell(2, 1))));
    EXPECT_NE(Cell(2, 1)->CurrentItem(), nullptr);
    StepSeconds(JUMP_SECONDS);
    // A later move elsewhere dissolves nothing.
    Drop(Piece(SecondName::飞), 4, 2);
    // The same pointer as before shows that the hero was kept, not destroyed and spelled again.
    EXPECT_EQ(HeroOf(guan), hero);
    EXPECT_TRUE(hero->gameObject()->activeSelf());
}

TEST_F(HeChengCharacterTest, ASurnameHearingASwapBeforeTheLeavingMemberSpellsOnlyAtTheNextMove) {
    // 关 listens before 羽: it hears the swap while the old group still stands.
    HeChengCharacter* guan = Drop(Piece(FirstName::关), 1, 1);
    // Creation order decides who hears a move first, and here 关 was made before 羽. At the swap 关
    // checks while it is still in the old group, then 羽 leaves and dissolves it, so 关兴 is not
    // spelled although both stand side by side.
    HeChengCharacter* yu = Drop(Piece(SecondName::羽), 2, 1);
    ASSERT_NE(HeroOf(guan), nullptr);
    Slot(1)->PutItem(Piece(SecondName::兴));
    Drag(At(Slot(1)), At(Cell(2, 1)));
    // Dropping onto an occupied cell exchanges the two pieces, so 羽 goes back to the slot that 兴
    // came from.
    EXPECT_EQ(Slot(1)->CurrentItem(), yu);
    EXPECT_EQ(guan->CurrentHeChengGroup(), nullptr);
    StepFrames(1);
    EXPECT_EQ(HeroesInScene(), 0);
    // The next move that concerns 关 spells 关兴: up a row (nothing to its right) and back.
    Drag(At(Cell(1, 1)), At(Cell(1, 2)));
    EXPECT_EQ(guan->CurrentHeChengGroup(), nullptr);
    Drag(At(Cell(1, 2)), At(Cell(1, 1)));
    EXPECT_NE(dynamic_cast<game::GuanXing*>(HeroOf(guan)), nullptr);
}

TEST_F(HeChengCharacterTest, ASurnameHearingASwapAfterTheLeavingMemberSpellsAtOnce) {
    // Made in this order, 羽 listens before 关 and dissolves first.
    HeChengCharacter* yu = Piece(SecondName::羽);
    // The drops below happen in the opposite order, which shows that creation and not placement
    // sets the listening order.
    HeChengCharacter* guan = Piece(FirstName::关);
    Drop(guan, 1, 1);
    Drop(yu, 2, 1);
    ASSERT_NE(HeroOf(guan), nullptr);
    Slot(1)->PutItem(Piece(SecondName::平));
    Drag(At(Slot(1)), At(Cell(2, 1)));
    EXPECT_NE(dynamic_cast<game::GuanPing*>(HeroOf(guan)), nullptr);
    EXPECT_EQ(yu->CurrentHeChengGroup(), nullptr);
    EXPECT_TRUE(LevelShown(yu));
    // The hero of the dissolved group needs this frame to disappear; afterwards just the new one
    // is left.
    StepFrames(1);
    EXPECT_EQ(HeroesInScene(), 1);
}

TEST_F(HeChengCharacterTest, TheAIsDirectPlacementsSpellNothingAndPiecesKeepToTheirSidesBuildableCells) {
    HeChengCharacter* guan = Piece(FirstName::关, GridFaction::Enemy);
    HeChengCharacter* yu = Piece(SecondName::羽, GridFaction::Enemy);
    // The two pieces stand next to each other in reading order, so a drag would have spelled 关羽.
    // The direct path places them without the event.
    ASSERT_TRUE(guan->AIPlaceDirect(Cell(1, 4)));
    ASSERT_TRUE(yu->AIPlaceDirect(Cell(2, 4)));
    EXPECT_EQ(guan->CurrentHeChengGroup(), nullptr);
    EXPECT_EQ(HeroesInScene(), 0);

    HeChengCharacter* mine = Piece(FirstName::关);
    EXPECT_TRUE(mine->CanPlace(Cell(0, 1)));
    EXPECT_FALSE(mine->CanPlace(Cell(0, 0))) << "a road";
    EXPECT_FALSE(mine->CanPlace(Cell(0, 3))) << "the enemy's";
    // Place reports what would happen to the piece, here a move to a grid cell, which agrees with
    // CanPlace for the same cell.
    EXPECT_EQ(mine->Place(Cell(0, 1)), game::PlaceResult::MoveToGridSlot);
}

TEST_F(HeChengCharacterTest, WithoutARecipeListASurnameWarnsAtEveryCheck) {
    HeChengCharacter* guan = Piece(FirstName::关);
    // Removed before the first drop. Both drops are heard by 关, its own and that of 羽, which gives
    // the two warnings counted below.
    guan->recipeConfig.reset();
    Drop(guan, 1, 1);
    Drop(Piece(SecondName::羽), 2, 1);
    EXPECT_EQ(logs().CountContaining("Guan 没有配置合成配方 SO"), 2);
    EXPECT_EQ(guan->CurrentHeChengGroup(), nullptr);
}

// ---- the hero ----

TEST_F(HeChengCharacterTest, TheHeroIsNeverDraggedAndAClickOnAPieceSelectsIt) {
    HeChengCharacter* guan = Drop(Piece(FirstName::关), 1, 1);
    HeChengCharacter* yu = Drop(Piece(SecondName::羽), 2, 1);
    CharacterBase* hero = HeroOf(guan);
    ASSERT_NE(hero, nullptr);

    engine::PointerEventData pointer(engine::EventSystem::current());
    pointer.position = Screen(hero->transform()->position());
    // Calls the handler directly, since the hero might not be what the pointer hits at this spot.
    // The refusal has to come from the hero itself.
    hero->OnBeginDrag(pointer);
    EXPECT_FALSE(hero->IsDragging());
    EXPECT_FALSE(hero->CanDrag());

    StepFrames(1);
    // The click lands on 羽, yet the group's hero gets selected, and the range circle and the
    // detail panel follow it.
    Tap(At(Cell(2, 1)));
    EXPECT_EQ(manager->SelectedCharacter(), hero);
    EXPECT_EQ(manager->AttackRangePreviewOwner(), hero);
    EXPECT_EQ(hud->charactorDataUI->Character(), hero);
    EXPECT_EQ(manager->attackRangePreviewObject->transform()->position(), hero->AttackCenter());
    // The detail panel covers part of the board; closed, the other piece selects the hero too.
    manager->DeselectCharacter();
    StepFrames(1);
    Tap(At(Cell(1, 1)));
    EXPECT_EQ(manager->SelectedCharacter(), hero);

    // A piece outside any group selects itself.
    manager->DeselectCharacter();
    HeChengCharacter* lone = Drop(Piece(SecondName::飞), 4, 2);
    Tap(At(Cell(4, 2)));
    EXPECT_EQ(manager->SelectedCharacter(), lone);
    EXPECT_EQ(yu->CurrentHeChengGroup(), guan->CurrentHeChengGroup());
}

// The manager holds a selection and a range circle for the hero, and both would point to a
// destroyed object if dissolving did not clear them.
TEST_F(HeChengCharacterTest, ADissolvedHeroTakesItsSelectionAndRangeCircleWithIt) {
    HeChengCharacter* guan = Drop(Piece(FirstName::关), 1, 1);
    Drop(Piece(SecondName::羽), 2, 1);
    CharacterBase* hero = HeroOf(guan);
    ASSERT_NE(hero, nullptr);
    manager->HandleCharacterClick(hero);
    ASSERT_EQ(manager->SelectedCharacter(), hero);
    // No frame is stepped before the checks, so the selection, the circle and the panel have to be
    // cleared within this call.
    guan->CurrentHeChengGroup()->Dissolve();
    EXPECT_EQ(manager->SelectedCharacter(), nullptr);
    EXPECT_FALSE(manager->attackRangePreviewObject->activeSelf());
    EXPECT_FALSE(hud->charactorDataUI->gameObject()->activeSelf());

    // The hero's own range circle goes too.
    Drag(At(Cell(1, 1)), At(Cell(0, 2)));
    Drag(At(Cell(0, 2)), At(Cell(1, 1)));
    HeChengGroup* group = guan->CurrentHeChengGroup();
    ASSERT_NE(group, nullptr);
    // Shows the circle without selecting the hero, a second way to own it that dissolving must
    // clean up as well.
    group->ToggleResultAttackRange();
    EXPECT_EQ(manager->AttackRangePreviewOwner(), group->ResultObject());
    EXPECT_TRUE(manager->attackRangePreviewObject->activeSelf());
    group->Dissolve();
    EXPECT_FALSE(manager->attackRangePreviewObject->activeSelf());
}

TEST_F(HeChengCharacterTest, TheAttackCellsAreTheOwnSidesCellsInsideTheCircleEdgeIncluded) {
    // The pieces on row 2 next to the enemy's half; the centre lies between columns 1 and 2.
    HeChengCharacter* guan = Drop(Piece(FirstName::关), 1, 2);
    Drop(Piece(SecondName::羽), 2, 2);
    CharacterBase* hero = HeroOf(guan);
    ASSERT_NE(hero, nullptr);
    hero->attackRadius = {1.5f};
    // The cells are gathered again during a frame, so a changed radius has no effect on them until
    // one has passed.
    StepFrames(1);
    const auto cells = [hero] {
        std::vector<std::pair<int, int>> found;
        for (const auto& cell : hero->AttackRadiusGridCells()) found.emplace_back(cell->x(), cell->y());
        // Sorted because the test is about which cells are found, not the order in which they are
        // gathered.
        std::sort(found.begin(), found.end());
        return found;
    };
    // 1.5 away in x on row 2 lies on the edge; row 1 only the two cells below; row 3 is the enemy's.
    EXPECT_EQ(cells(), (std::vector<std::pair<int, int>>{{0, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 2}}));

    // The cells follow the range.
    hero->DoubleAttackRange();
    // The radius is now 3 around x between columns 1 and 2. On row 0, two units down, 1.5 sideways
    // gives a distance of 2.5 and is inside, while 2.5 sideways gives about 3.2 and is outside.
    StepFrames(1);
    EXPECT_EQ(hero->AttackRadiusGridCells().size(), 14u) << "5 cells of rows 2 and 1, 4 of row 0";
}

TEST_F(HeChengCharacterTest, TheHerosTimerRunsWhileItsGroupStandsAndStrikesMonstersOnItsCells) {
    HeChengCharacter* guan = Drop(Piece(FirstName::关), 1, 1);
    Drop(Piece(SecondName::羽), 2, 1);
    CharacterBase* hero = HeroOf(guan);
    ASSERT_NE(hero, nullptr);
    hero->attackDamage = {10.5f};   // 10 as a whole number, halves to even
    hero->attackSpeed = {1.0f};
    // The hero stands one row above and half a cell beside columns 1 and 2, a distance of about
    // 1.12. Columns 0 and 3 are about 1.8 away and stay out of reach.
    hero->attackRadius = {1.2f};    // row 0 below the pieces: columns 1 and 2
    game::Monster* outside = AddMonster(4, 0);
    StepSeconds(2.0f, FRAME);
    EXPECT_FLOAT_EQ(outside->HP, 1000.0f) << "no monster in range, no strike";
    // After two seconds without a target the timer is still below the one-second interval, so no
    // strikes pile up for the moment a monster appears.
    EXPECT_LT(hero->HeroAttackTimer(), 1.0f);

    game::Monster* first = AddMonster(2, 0);
    game::Monster* second = AddMonster(1, 0);
    // One second holds one strike, which takes 10 from the monster added first: 1000 - 10 = 990.
    StepSeconds(1.0f, FRAME);
    EXPECT_FLOAT_EQ(first->HP, 990.0f) << "one monster a strike, the first of the live list";
    EXPECT_FLOAT_EQ(second->HP, 1000.0f);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "关羽 攻击怪物 Monster20，造成 10 点伤害"));

    // A stun holds the timer.
    hero->StunAttack(1.0f);
    StepSeconds(1.0f, FRAME);
    EXPECT_FLOAT_EQ(first->HP, 990.0f);
    StepSeconds(1.05f, FRAME);
    EXPECT_FLOAT_EQ(first->HP, 980.0f);

    // Without its group the hero is gone and strikes no more.
    Drag(At(Cell(1, 1)), At(Cell(4, 2)));
    StepSeconds(2.0f, FRAME);
    EXPECT_FLOAT_EQ(first->HP, 980.0f);
    EXPECT_FLOAT_EQ(outside->HP, 1000.0f);
}

}  // namespace
