/*
 * Builds small boards from map data and checks what a GridMap makes of them: cell views, boundary
 * pieces, world point lookups, digging and destroying, the choice of map at start, and clicks
 * passed on to units. Cell data and cell views are separate layers, so many checks look at both.
 * StartBoard returns a built board, configured by an optional callback first, while MakeBoard with
 * false leaves the build to BuildMap or to the next frame. Replaced objects are destroyed with a
 * later frame, so tests step frames before they count children or test a Ref. The choice and click
 * fixtures add their own start-up on top of the base one.
 */
#include "game/match/GridMap.h"

#include "game/match/MapConfigLibrarySO.h"
#include "game/online/GameData.h"
#include "tests/game/match/BoardTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/Assets.h"
#include "engine/core/Format.h"
#include "engine/core/Settings.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

using boardtest::MakeBoard;
using boardtest::MakeItem;
using boardtest::MakeMap;
using engine::LogLevel;
using engine::Vector3;
using game::GridCell;
using game::GridCellData;
using game::GridCellType;
using game::GridFaction;
using game::GridMap;

namespace {

using namespace boardtest::cells;

// Supplies the map most easily checked by hand. The third argument of MakeMap is the number of
// lower rows that belong to the player, and cells not set afterwards stay Grass.
class GridMapTest : public boardtest::BoardTest {
protected:
    // 3 × 2: (0,0) player Road, (1,0) player Buildable, (2,0) enemy Buildable, row 1 enemy Grass.
    static std::shared_ptr<game::GridMapData> SmallMap() {
        // One player row out of two, so the three cells of row 1 need no SetCell call and remain
        // enemy Grass.
        auto map = MakeMap(3, 2, 1);
        map->SetCell(0, 0, R, P);
        map->SetCell(1, 0, B, P);
        map->SetCell(2, 0, B, E);
        return map;
    }
};

// A cell centre is (index - count / 2 + 0.5) * size, with the half kept as a real number. Column 0
// of 3 gives (0 - 1.5 + 0.5) * 2 = -2, and row 0 of 2 gives (0 - 1 + 0.5) * 2 = -1. An integer
// half of the odd width would shift the columns by half a cell.
TEST_F(GridMapTest, EveryCellGetsAViewAtItsCentre) {
    // The callback runs before the cells are made, so the size of 2 reaches both their positions
    // and their scale.
    GridMap* board = StartBoard(SmallMap(), [](GridMap& b) { b.SetCellSize(2.0f); });
    struct Row {
        int column, row;
        GridCellData data;
        const char* name;
        Vector3 local;   // odd width and even height: the real-valued centre matters
    };
    const Row rows[] = {
        {0, 0, {R, P}, "Cell_0_0_Player_Road", {-2.0f, -1.0f, 0.0f}},
        {1, 0, {B, P}, "Cell_1_0_Player_Buildable", {0.0f, -1.0f, 0.0f}},
        {2, 0, {B, E}, "Cell_2_0_Enemy_Buildable", {2.0f, -1.0f, 0.0f}},
        {0, 1, {G, E}, "Cell_0_1_Enemy_Grass", {-2.0f, 1.0f, 0.0f}},
        {2, 1, {G, E}, "Cell_2_1_Enemy_Grass", {2.0f, 1.0f, 0.0f}},
    };
    // The view and the board are asked separately for the same data, since each holds its own
    // answer and the two could drift apart.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GridCell* cell = board->GetCellView(row.column, row.row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->gameObject()->name(), row.name);
        EXPECT_EQ(cell->CellData(), row.data);
        EXPECT_EQ(board->GetCellData(row.column, row.row), row.data);
        EXPECT_EQ(cell->x(), row.column);
        EXPECT_EQ(cell->y(), row.row);
        EXPECT_EQ(cell->GetGridMap(), board);
        EXPECT_EQ(cell->transform()->parent(), board->transform());
        EXPECT_EQ(cell->transform()->localPosition(), row.local);
        EXPECT_EQ(cell->transform()->localScale(), Vector3(2.0f, 2.0f, 2.0f));
        EXPECT_EQ(cell->Anchor(), cell->transform());
    }
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

// The map's sprites have to override what the Buildable template brings along, and the cell's side
// decides which of the two is taken.
TEST_F(GridMapTest, BuildableCellsShowTheirSidesSpriteFromTheMap) {
    auto map = SmallMap();
    // The first argument is the player's sprite and the second the enemy's. With the usual
    // pairing, a board that ignored the map and kept its default art would pass as well.
    map->SetShoveledCellSprites("Art/Board/EnemyBuildable", "Art/Board/PlayerBuildable");   // swapped on purpose
    GridMap* board = StartBoard(map);
    const auto playerPlot = engine::Sprites::Load("Art/Board/EnemyBuildable");
    const auto enemyPlot = engine::Sprites::Load("Art/Board/PlayerBuildable");
    auto spriteOf = [&](int c, int r) { return board->GetCellView(c, r)->GetComponent<engine::SpriteRenderer>()->sprite(); };
    EXPECT_EQ(spriteOf(1, 0), playerPlot);
    EXPECT_EQ(spriteOf(2, 0), enemyPlot);
    EXPECT_NE(spriteOf(0, 0), playerPlot);   // other kinds keep their template's look
    EXPECT_NE(spriteOf(0, 1), enemyPlot);
}

// The answer for a cell that does not exist is an enemy Road, a combination on which the player
// can place nothing. Callers may therefore query coordinates without checking them first.
TEST_F(GridMapTest, QueriesOutsideTheBoardOrBeforeTheBuildNeverCountAsThePlayers) {
    GridMap* board = MakeBoard(SmallMap(), false);
    EXPECT_EQ(board->GetCellData(0, 0), GridCellData(R, E));
    EXPECT_EQ(board->GetCellView(0, 0), nullptr);
    // The board's own position lies in the middle of the map, yet before the build there is no
    // cell to find there.
    EXPECT_FALSE(board->TryGetLocalPosition(board->transform()->position()).has_value());
    board->BuildMap();
    // For 3 columns and 2 rows the valid indices are 0 to 2 and 0 to 1, so 3 and 2 are the first
    // values past the end, and -1 is the last one before the start.
    const std::pair<int, int> outside[] = {{-1, 0}, {3, 0}, {0, 2}, {0, -1}};
    for (const auto& [c, r] : outside) {
        SCOPED_TRACE(testing::Message() << c << "," << r);
        EXPECT_FALSE(board->IsInsideMap(c, r));
        EXPECT_EQ(board->GetCellData(c, r), GridCellData(R, E));
        EXPECT_EQ(board->GetCellView(c, r), nullptr);
        // Starts away from zero so that the check below proves the failed call resets its output
        // instead of leaving it untouched.
        Vector3 world(9.0f, 9.0f, 9.0f);
        EXPECT_FALSE(board->TryGetCellWorldPosition(c, r, world));
        EXPECT_EQ(world, Vector3::zero());
        EXPECT_FALSE(board->TryUseShovel(c, r));
        EXPECT_FALSE(board->TryMarkUnusedBuildableAsDestroyed(c, r));
    }
}

// A piece lies on the shared edge of two neighbours of different sides and is named after the left
// or lower one. Between columns 1 and 2 of row 0 the edge is at x = 0 + 2 / 2 = 1, and between the
// two rows it is at y = 0.
TEST_F(GridMapTest, BoundariesRunBetweenTheSides) {
    // Row 0: player, player, enemy; row 1: all enemy.
    auto map = MakeMap(3, 2, 1);
    // Makes the side change inside row 0 too. Cells (2,0) and (2,1) are now both the enemy's, so
    // no horizontal piece belongs above column 2.
    map->SetCell(2, 0, G, E);
    GridMap* board = StartBoard(map, [](GridMap& b) {
        b.SetCellSize(2.0f);
        b.boundarySortingOrder = 7;
    });
    engine::Transform* container = board->transform()->Find("FactionBoundaries");
    ASSERT_NE(container, nullptr);
    struct Row {
        const char* name;
        Vector3 local;
    };
    const Row rows[] = {
        {"VerticalBoundary_1_0", {1.0f, -1.0f, 0.0f}},
        {"HorizontalBoundary_0_0", {-2.0f, 0.0f, 0.0f}},
        {"HorizontalBoundary_1_0", {0.0f, 0.0f, 0.0f}},
    };
    // The exact count catches surplus pieces, such as one between two enemy cells, which looking
    // up the expected names would miss.
    ASSERT_EQ(container->childCount(), 3);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Transform* piece = container->Find(row.name);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->localPosition(), row.local);
        EXPECT_EQ(piece->localScale(), Vector3(2.0f, 2.0f, 2.0f));
        for (auto* renderer : piece->GetComponentsInChildren<engine::SpriteRenderer>(true)) EXPECT_EQ(renderer->sortingOrder(), 7);
    }
}

// A template that cannot be used costs the board the views made from it, while the build goes on
// for the remaining cells and the data stays complete.
TEST_F(GridMapTest, MissingTemplatesLeaveGapsWithAClearLine) {
    // This template can be instantiated but carries no GridCell, which is a different failure from
    // a prefab that is not set and has its own message.
    engine::Templates::Register("Test/NoCellComponent", [](engine::GameObject&) {});
    GridMap* board = StartBoard(SmallMap(), [](GridMap& b) {
        b.enemyGrassCellPrefab = "";
        b.buildableCellPrefab = "Test/NoCellComponent";
        b.verticalBoundaryPrefab = "Test/Missing";
    });
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "Missing Enemy Grass cell prefab."));
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "Cell prefab Test/NoCellComponent is missing the GridCell component."));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "请给 GridMap 指定横向和竖向分界线预制体。"));
    EXPECT_EQ(board->GetCellView(0, 1), nullptr);
    EXPECT_EQ(board->GetCellView(1, 0), nullptr);
    EXPECT_NE(board->GetCellView(0, 0), nullptr);
    // One unusable boundary template is enough to drop both kinds: the horizontal prefab was left
    // alone, and still there is no container.
    EXPECT_EQ(board->transform()->Find("FactionBoundaries"), nullptr);
    EXPECT_EQ(board->GetCellData(0, 1), GridCellData(G, E)) << "the data is there even without a view";
}

// The error replaces the build altogether, so IsBuilt stays false and no half-made children are
// left under the board.
TEST_F(GridMapTest, WithoutMapDataNothingIsBuilt) {
    GridMap* board = MakeBoard(nullptr);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "GridMap is missing GridMapData."));
    EXPECT_FALSE(board->IsBuilt());
    EXPECT_EQ(board->transform()->childCount(), 0);
}

// BuildMap may be called on a board that is already built. It then has to remove its earlier views
// itself, or two sets would lie on top of each other.
TEST_F(GridMapTest, ASecondBuildReplacesTheFirst) {
    GridMap* board = StartBoard(SmallMap());
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    engine::Ref<GridCell> first = board->GetCellView(0, 0);
    board->BuildMap();
    EXPECT_NE(board->GetCellView(0, 0), first.get());
    // The new views are in place right after BuildMap, but the old ones need a frame to go.
    // Counting children before that could include both sets instead of the expected 7.
    StepFrames(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(board->transform()->childCount(), 3 * 2 + 1);   // cells and the boundary container
}

// The decoration is a root object named after the map, so the hierarchy does not clean it up. The
// board has to remove it both on a rebuild and when it is destroyed itself.
TEST_F(GridMapTest, TheDecorationIsPlacedOnceAndGoesWithTheBoard) {
    auto map = SmallMap();
    map->SetMapVisualPrefab(game::BoardTemplates::MeadowDecoration);
    GridMap* board = StartBoard(map);
    // The name is the prefix MapVisual_ followed by the map's own name, TestMap.
    engine::Ref<engine::GameObject> visual = engine::GameObject::Find("MapVisual_TestMap");
    ASSERT_TRUE(visual);
    EXPECT_EQ(visual->parent(), nullptr);
    board->BuildMap();
    StepFrames(1);
    EXPECT_FALSE(visual) << "a rebuild replaces the decoration";
    engine::Ref<engine::GameObject> second = engine::GameObject::Find("MapVisual_TestMap");
    ASSERT_TRUE(second);
    engine::Object::Destroy(board->gameObject());
    // Two frames leave room for the board to go first and for the decoration it takes along to
    // follow.
    StepFrames(2);
    EXPECT_FALSE(second);
}

// ---- world points and cells ----

TEST_F(GridMapTest, TryGetLocalPositionAnswersRowFirstAndFloorsAtCellBorders) {
    // An even number of columns and rows puts cell borders, not centres, on the board's origin.
    // The offset position shows that points are taken relative to the board and not to the world
    // origin.
    GridMap* board = StartBoard(MakeMap(10, 12, 6), [](GridMap& b) {
        b.transform()->SetPosition({2.0f, -1.0f, 0.0f});
        b.SetCellSize(1.5f);
    });
    // Local x of column c's left border is (c - 5) * 1.5; of row r's lower border (r - 6) * 1.5.
    struct Row {
        // Row and column of the expected hit are read only when the point is inside, so the
        // outside cases leave them at 0.
        const char* name;
        float localX, localY;
        bool inside;
        int row, column;
    };
    // Small enough to stay within the neighbouring cell, yet large enough to survive float
    // rounding at coordinates of about 10.
    const float e = 0.001f;
    // A cell owns its left and lower borders but not the right and upper ones. Local x = 0 gives 0
    // / 1.5 + 5 = 5, column 5, while -0.001 gives 4.9993, column 4. The right edge gives 7.5 / 1.5
    // + 5 = 10, one past the last column 9, so it is outside although the left edge is inside.
    const Row rows[] = {
        {"column 3, row 7", (3 - 5) * 1.5f + 0.4f, (7 - 6) * 1.5f + 0.2f, true, 7, 3},
        {"left border of column 5", 0.0f, 0.1f, true, 6, 5},
        {"just left of column 5", -e, 0.1f, true, 6, 4},
        {"lower border of row 0", 0.1f, -9.0f, true, 0, 5},
        {"just below the board", 0.1f, -9.0f - e, false, 0, 0},
        {"left edge of the board", -7.5f, 0.0f, true, 6, 0},
        {"right edge of the board", 7.5f, 0.0f, false, 0, 0},
        {"just inside the right edge", 7.5f - e, 8.9f, true, 11, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Adding the position is enough to reach world space here because this board is neither
        // turned nor scaled.
        const Vector3 world(2.0f + row.localX, -1.0f + row.localY, 0.0f);
        const auto hit = board->TryGetLocalPosition(world);
        ASSERT_EQ(hit.has_value(), row.inside);
        if (!row.inside) {
            EXPECT_EQ(board->GetCellAtWorldPosition(world), nullptr);
            continue;
        }
        // Unpacking by position pins the order of the result's fields: row, then column, then type
        // and faction. Swapping the first two would still compile, as both are numbers, and would
        // silently mirror the cells of callers that unpack this way.
        const auto [first, second, type, faction] = *hit;
        EXPECT_EQ(first, row.row);
        EXPECT_EQ(second, row.column);
        EXPECT_EQ(faction, row.row < 6 ? P : E);
        EXPECT_EQ(type, G);
        EXPECT_EQ(board->GetCellAtWorldPosition(world), board->GetCellView(row.column, row.row));
    }
}

// Cells are found through the board's own inverse, whether the board sits under a moved parent,
// is turned or is scaled: the same cell as the transform's InverseTransformPoint gives, at and
// around the cell borders.
TEST_F(GridMapTest, TheCellUnderAPointFollowsTheBoardsWholeTransform) {
    // The parent's and the board's own placement are kept apart, since a lookup that subtracts
    // just one of them would still pass the first setup.
    struct Setup {
        const char* name;
        Vector3 parentPosition;
        Vector3 boardLocalPosition;
        float turnDegrees;
        float scale;
    };
    const Setup setups[] = {
        {"moved", {0.0f, 0.0f, 0.0f}, {2.0f, -1.0f, 0.0f}, 0.0f, 1.0f},
        {"under a moved parent", {-3.25f, 1.5f, 0.5f}, {2.0f, -1.0f, 0.0f}, 0.0f, 1.0f},
        {"turned", {-3.25f, 1.5f, 0.0f}, {2.0f, -1.0f, 0.0f}, 30.0f, 1.0f},
        {"scaled", {-3.25f, 1.5f, 0.0f}, {2.0f, -1.0f, 0.0f}, 0.0f, 0.75f},
    };
    for (const Setup& setup : setups) {
        SCOPED_TRACE(setup.name);
        // Every setup starts in a fresh world, and the game content is registered again before
        // StartBoard needs its templates.
        RestartWorld();
        game::RegisterGameContent();
        engine::GameObject* holder = engine::GameObject::Create("Holder");
        holder->transform()->SetPosition(setup.parentPosition);
        GridMap* board = StartBoard(MakeMap(10, 12, 6), [&](GridMap& b) {
            // The parent comes first, so that the position, rotation and scale set afterwards are
            // read relative to the holder.
            b.transform()->SetParent(holder->transform(), false);
            b.transform()->SetLocalPosition(setup.boardLocalPosition);
            b.transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, setup.turnDegrees));
            b.transform()->SetLocalScale({setup.scale, setup.scale, 1.0f});
            b.SetCellSize(1.5f);
        });
        // The step is a quarter of the 1.5 cell and exact in binary, so the loop values do not
        // drift. The range exceeds the board's extent on several sides and thus covers points
        // inside and outside.
        for (float x = -9.0f; x <= 9.0f; x += 0.375f) {
            for (float y = -11.0f; y <= 11.0f; y += 0.375f) {
                const Vector3 world(x, y, 0.0f);
                const Vector3 local = board->transform()->InverseTransformPoint(world);
                // The floor must come before the cast. A cast alone cuts towards zero, so a point
                // at -0.3 would become column 0 and count as inside instead of falling into column
                // -1.
                const int column = static_cast<int>(std::floor(local.x / 1.5f + 5.0f));
                const int row = static_cast<int>(std::floor(local.y / 1.5f + 6.0f));
                const bool inside = column >= 0 && column < 10 && row >= 0 && row < 12;
                const auto hit = board->TryGetLocalPosition(world);
                // An assertion stops at the first wrong point and prints it; otherwise one mistake
                // in the formula could report thousands of points.
                ASSERT_EQ(hit.has_value(), inside) << x << ", " << y;
                if (!inside) continue;
                ASSERT_EQ(hit->column, column) << x << ", " << y;
                ASSERT_EQ(hit->row, row) << x << ", " << y;
            }
        }
    }
}

// The centre of a cell lies well away from its borders, so going from cell to world and back must
// return the same indices without rounding trouble. The world position also has to match the view
// exactly, as items and pointer hits rely on the same place.
TEST_F(GridMapTest, CellWorldPositionsRoundTrip) {
    GridMap* board = StartBoard(MakeMap(10, 12, 6), [](GridMap& b) { b.transform()->SetPosition({-3.0f, 4.0f, 0.0f}); });
    for (int c = 0; c < 10; ++c) {
        for (int r = 0; r < 12; ++r) {
            Vector3 world;
            ASSERT_TRUE(board->TryGetCellWorldPosition(c, r, world));
            EXPECT_EQ(world, board->GetCellView(c, r)->transform()->position());
            const auto hit = board->TryGetLocalPosition(world);
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->column, c);
            EXPECT_EQ(hit->row, r);
        }
    }
}

// ---- shovel and boss ----

TEST_F(GridMapTest, AShovelTurnsAnEmptyGrassCellBuildable) {
    // Cell (0,1) is left as enemy Grass and is the one to dig, while the Road and the Buildable
    // cell below serve for the refusals.
    auto map = MakeMap(3, 2, 1);
    map->SetCell(1, 0, R, P);
    map->SetCell(2, 0, B, P);
    GridMap* board = StartBoard(map);
    GridCell* before = board->GetCellView(0, 1);
    ASSERT_TRUE(board->TryUseShovel(0, 1));
    EXPECT_EQ(board->GetCellData(0, 1), GridCellData(B, E)) << "the side stays";
    GridCell* after = board->GetCellView(0, 1);
    ASSERT_NE(after, nullptr);
    // Digging makes a new view object instead of changing the old one, so a GridCell pointer held
    // across TryUseShovel is no longer the board's view. Here the old pointer is just compared,
    // not followed.
    EXPECT_NE(after, before);
    EXPECT_EQ(after->gameObject()->name(), "Cell_0_1_Enemy_Buildable");
    EXPECT_EQ(after->CellData(), GridCellData(B, E));
    EXPECT_EQ(after->GetComponent<engine::SpriteRenderer>()->sprite(), engine::Sprites::Load("Art/Board/EnemyBuildable"));

    EXPECT_FALSE(board->TryUseShovel(2, 0)) << "already buildable";
    EXPECT_FALSE(board->TryUseShovel(1, 0)) << "road";
    // A refused shovel must leave the data as it was, not merely return false.
    EXPECT_EQ(board->GetCellData(1, 0), GridCellData(R, P));
    EXPECT_EQ(board->GetCellData(2, 0), GridCellData(B, P));
}

// The names of cells made in play come from room kept with the board, and go on past it.
TEST_F(GridMapTest, ACellDugAndDestroyedAgainAndAgainKeepsItsNames) {
    auto map = MakeMap(2, 1, 1);
    map->SetCell(1, 0, R, P);
    GridMap* board = StartBoard(map);
    // Three rounds create six views for the same cell, two names taking turns. A name buffer that
    // is reused too early or runs out would show up as a wrong name in a later round.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(board->TryUseShovel(0, 0));
        EXPECT_EQ(board->GetCellView(0, 0)->gameObject()->name(), "Cell_0_0_Player_Buildable");
        ASSERT_TRUE(board->TryDestroyUnusedBuildable(0, 0));
        EXPECT_EQ(board->GetCellView(0, 0)->gameObject()->name(), "Cell_0_0_Player_Grass");
        StepFrames(1);
    }
}

// Rebuilding the view would destroy a coin producer standing on the Grass, so the shovel refuses.
TEST_F(GridMapTest, AShovelRefusesAGrassCellThatHoldsAnItem) {
    GridMap* board = StartBoard(MakeMap(3, 2, 1));
    auto* producer = MakeItem("Farmer");
    // The flag is what lets an item stand on Grass at all, so it is needed to get an occupied cell
    // that is otherwise fit for digging.
    producer->coinProducer = true;
    GridCell* cell = board->GetCellView(1, 0);
    cell->PutItem(producer);
    EXPECT_FALSE(board->TryUseShovel(1, 0));
    EXPECT_EQ(board->GetCellData(1, 0), GridCellData(G, P));
    EXPECT_EQ(board->GetCellView(1, 0), cell);
    // Destruction shows after a frame, so checking the producer at once could miss that it had
    // been removed along with its cell.
    StepFrames(1);
    EXPECT_TRUE(producer->IsAlive());
    EXPECT_EQ(cell->CurrentItem(), producer);
}

// Marking changes the data to Grass at once, on the board and on the old view, so rules already
// treat the cell as Grass during the fade. Finishing swaps in the new view later.
// TryDestroyUnusedBuildable does both in one call.
TEST_F(GridMapTest, ABossDestroysAnEmptyBuildableCellInTwoSteps) {
    auto map = MakeMap(3, 2, 1);
    map->SetCell(0, 0, B, P);
    map->SetCell(1, 0, B, P);
    GridMap* board = StartBoard(map);
    GridCell* fading = board->GetCellView(0, 0);
    ASSERT_TRUE(board->TryMarkUnusedBuildableAsDestroyed(0, 0));
    EXPECT_EQ(board->GetCellData(0, 0), GridCellData(G, P));
    EXPECT_EQ(fading->CellData(), GridCellData(G, P));
    EXPECT_EQ(board->GetCellView(0, 0), fading) << "the old view stays while it fades";
    EXPECT_FALSE(board->TryMarkUnusedBuildableAsDestroyed(0, 0)) << "no longer buildable";

    // Finishing takes the view rather than coordinates and compares it with the one now at its
    // place. That makes a late or repeated call harmless, as the second call below shows by
    // returning false.
    ASSERT_TRUE(board->FinishDestroyedBuildableVisual(fading));
    GridCell* grass = board->GetCellView(0, 0);
    ASSERT_NE(grass, fading);
    EXPECT_EQ(grass->gameObject()->name(), "Cell_0_0_Player_Grass");
    EXPECT_FALSE(board->FinishDestroyedBuildableVisual(fading)) << "no longer the view at its place";

    EXPECT_TRUE(board->TryDestroyUnusedBuildable(1, 0));
    EXPECT_EQ(board->GetCellView(1, 0)->CellData(), GridCellData(G, P));
}

// Occupation is checked at both steps, because an item can arrive between them.
TEST_F(GridMapTest, ABossCannotDestroyAnOccupiedCellNorFinishOnceSomethingStandsThere) {
    auto map = MakeMap(3, 2, 1);
    map->SetCell(0, 0, B, P);
    map->SetCell(1, 0, B, P);
    GridMap* board = StartBoard(map);
    auto* soldier = MakeItem("Soldier");
    board->GetCellView(0, 0)->PutItem(soldier);
    EXPECT_FALSE(board->TryMarkUnusedBuildableAsDestroyed(0, 0));
    EXPECT_EQ(board->GetCellData(0, 0), GridCellData(B, P));

    // A coin producer lands on the marked (now Grass) cell before the fade ends.
    GridCell* fading = board->GetCellView(1, 0);
    ASSERT_TRUE(board->TryMarkUnusedBuildableAsDestroyed(1, 0));
    auto* producer = MakeItem("Farmer");
    producer->coinProducer = true;
    // The mark has already turned the cell's own data to Grass, which is why the old view accepts
    // a coin producer while it is still fading.
    ASSERT_TRUE(fading->CanReceive(producer));
    fading->PutItem(producer);
    // Replacing the view now would destroy the producer standing on it, so the old view stays
    // although its data says Grass.
    EXPECT_FALSE(board->FinishDestroyedBuildableVisual(fading));
    EXPECT_EQ(board->GetCellView(1, 0), fading);
    StepFrames(1);
    EXPECT_TRUE(producer->IsAlive());
}

// ---- choosing the map ----

class GridMapChoiceTest : public GridMapTest {
protected:
    // A board whose scene map is a small one, started with the shipped map list (or none).
    GridMap* StartSceneBoard() {
        // The map is chosen when the board starts, within the stepped frame. The profile's map
        // number and the assets root must therefore be set before this helper is called.
        GridMap* board = MakeBoard(SmallMap(), false);
        StepFrames(1);
        return board;
    }
    void UseAssetsRoot(const std::string& root) { engine::Settings::Set("assets.root", root); }
};

// The number is used as an index into the list, counted from 0 and clamped to its ends: 1 picks
// entry 1 silently, -3 picks entry 0 and 42 the last entry, both with a warning that contains 越界,
// out of range.
TEST_F(GridMapChoiceTest, TheProfilesMapNumberPicksTheMap) {
    const auto library = engine::Assets::Load<game::MapConfigLibrarySO>(game::MapConfigLibrarySO::ResourcePath);
    ASSERT_NE(library, nullptr);
    struct Row {
        int mapId;
        size_t index;
        bool warns;
    };
    const Row rows[] = {{1, 1, false}, {-3, 0, true}, {42, library->maps.size() - 1, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mapId);
        // Without clearing, the warning of the second row would still be found in the third and
        // hide a missing one.
        logs().Clear();
        game::GameData::Instance()->SetCurrentMapId(row.mapId);
        GridMap* board = StartSceneBoard();
        const game::GridMapData& expected = library->maps[row.index];
        // Comparing addresses shows that the board uses the library's own entry and not a copy of
        // it.
        EXPECT_EQ(board->GetGridMapData(), &expected);
        EXPECT_TRUE(logs().Contains(LogLevel::Info, engine::Format("[GridMap] 使用服务端地图 ID {0}：{1}。", row.mapId, expected.name())));
        EXPECT_EQ(logs().Contains(LogLevel::Warning, "越界"), row.warns);
        EXPECT_EQ(board->GetCellData(0, 0), expected.GetCellData(0, 0));
        EXPECT_EQ(board->GetCellView(9, 11)->CellData(), expected.GetCellData(9, 11));
        engine::Object::Destroy(board->gameObject());
        StepFrames(1);
    }
}

// An assets root without the list is a warning and not an error, as the scene's map is a usable
// substitute.
TEST_F(GridMapChoiceTest, WithoutTheMapListTheScenesMapStays) {
    UseAssetsRoot(tempDir());
    GridMap* board = StartSceneBoard();
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[GridMap] 未找到地图配置表，继续使用场景中指定的地图。"));
    EXPECT_EQ(board->GetGridMapData()->name(), "TestMap");
    EXPECT_NE(board->GetCellView(2, 1), nullptr);
}

TEST_F(GridMapChoiceTest, ABrokenMapListIsReportedAndTheScenesMapStays) {
    std::filesystem::create_directories(tempDir() + "/Config");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the board loads it. It is valid JSON whose width has the wrong type, which makes reading the
    // map fail and not the parsing of the text.
    std::ofstream(tempDir() + "/Config/MapConfigLibrary.json") << "{ \"maps\": [ { \"width\": \"ten\" } ] }";
    UseAssetsRoot(tempDir());
    GridMap* board = StartSceneBoard();
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[GridMap] 未找到地图配置表"));
    EXPECT_GE(logs().Count(LogLevel::Error), 1) << "the loader names what is wrong";
    EXPECT_EQ(board->GetGridMapData()->name(), "TestMap");
}

TEST_F(GridMapChoiceTest, AnEmptyMapListKeepsTheScenesMap) {
    // Puts a list without entries under the path the board loads from. Clamping an index needs at
    // least one entry, so this case has to be caught before the choice.
    engine::Assets::Put(game::MapConfigLibrarySO::ResourcePath, std::make_shared<game::MapConfigLibrarySO>());
    GridMap* board = StartSceneBoard();
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "[MapConfig] 地图配置表为空。"));
    EXPECT_EQ(board->GetGridMapData()->name(), "TestMap");
    EXPECT_TRUE(board->IsBuilt());
}

// ---- clicks ----

class GridMapClickTest : public GridMapTest {
protected:
    // The camera has to exist before a test asks for a screen point, and the unit needs a built
    // board to stand on. Cell (1,0) holds the unit and the others start empty.
    void SetUp() override {
        GridMapTest::SetUp();
        camera = MakeCameraAndEventSystem();
        camera->SetOrthographicSize(4.0f);
        board = StartBoard(SmallMap());
        unit = MakeItem("Unit");
        unit->attackingUnit = true;
        board->GetCellView(1, 0)->PutItem(unit);
    }
    // Needs a living camera. Tests that destroy it have to compute their point beforehand.
    engine::Vector2 ScreenPointOf(int column, int row) const {
        Vector3 world;
        board->TryGetCellWorldPosition(column, row, world);
        const Vector3 screen = camera->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }
    // Press and release share one point, so no movement can turn the gesture into a drag.
    void Click(engine::Vector2 at) {
        Press(at);
        Release(at);
    }

    engine::Camera* camera = nullptr;
    GridMap* board = nullptr;
    boardtest::TestItem* unit = nullptr;
};

TEST_F(GridMapClickTest, AReleaseWithoutDragClicksTheUnitInTheCellUnderThePointer) {
    const engine::Vector2 at = ScreenPointOf(1, 0);
    Click(at);
    EXPECT_EQ(unit->clicks, 1);
    EXPECT_EQ(unit->lastClickPosition, at);
    Click(ScreenPointOf(0, 0));   // an empty cell clears the selection, it does not click the unit
    Click(engine::Vector2(1.0f, 1.0f));   // outside the board
    EXPECT_EQ(unit->clicks, 1);
}

// The attackingUnit flag decides whether the board passes a click on. The shovel item lacks it and
// hears nothing, although it stands in the clicked cell.
TEST_F(GridMapClickTest, ItemsThatAreNotAttackingUnitsGetNoClick) {
    boardtest::TestItem* shovel = MakeItem("Shovel");
    board->GetCellView(2, 1)->PutItem(shovel);
    Click(ScreenPointOf(2, 1));
    EXPECT_EQ(shovel->clicks, 0);
}

TEST_F(GridMapClickTest, AReleaseAfterADragIsNeverAClick) {
    const engine::Vector2 at = ScreenPointOf(1, 0);
    Press(at);
    boardtest::TestItem::ForceDragOwner(unit);
    // The board needs a frame in which it can see the drag. If the owner were set and cleared
    // without one, the release would look like a plain click.
    StepFrames(1);
    boardtest::TestItem::ForceDragOwner(nullptr);   // the drop ends the drag before the release is seen
    Release(at);
    EXPECT_EQ(unit->clicks, 0);
    Click(at);
    EXPECT_EQ(unit->clicks, 1) << "the next gesture starts clean";
}

// The button lies exactly over the unit's cell, so without the check for screen UI one release
// would act on both.
TEST_F(GridMapClickTest, AReleaseOverTheScreenUiNeverReachesTheBoard) {
    engine::GameObject* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("HUD");
    canvasObject->AddComponent<engine::Canvas>();
    engine::GameObject* button = engine::GameObject::CreateWith<engine::RectTransform>("Button", canvasObject);
    auto* rect = static_cast<engine::RectTransform*>(button->transform());
    const engine::Vector2 at = ScreenPointOf(1, 0);
    // With both anchors in the canvas corner, the anchored position can be given directly as the
    // screen point of the cell.
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({0.0f, 0.0f});
    rect->SetSizeDelta({200.0f, 200.0f});
    rect->SetAnchoredPosition(at);
    button->AddComponent<engine::Image>();
    // Brings the canvas up to date before the click, so that the pointer test works with the
    // rectangle just set.
    engine::Canvas::ForceUpdateCanvases();
    Click(at);
    EXPECT_EQ(unit->clicks, 0);
}

// A unit's world-space canvas may reach over a neighbouring cell; a click there is the unit's. The
// event system delivers it to the unit too, so the unit hears it twice in that frame (the match
// manager ignores the second); without the board's forwarding it would hear it once.
TEST_F(GridMapClickTest, AHitOnAUnitsWorldCanvasClicksThatUnit) {
    engine::GameObject* canvasObject = engine::GameObject::CreateWith<engine::RectTransform>("UnitCanvas", unit->gameObject());
    canvasObject->AddComponent<engine::Canvas>()->SetRenderMode(engine::RenderMode::WorldSpace);
    auto* canvasRect = static_cast<engine::RectTransform*>(canvasObject->transform());
    // 100 units at a scale of 0.01 make 1 world unit, which keeps the canvas near the neighbouring
    // cell it is moved to.
    canvasRect->SetSizeDelta({100.0f, 100.0f});
    canvasRect->SetLocalScale({0.01f, 0.01f, 0.01f});
    Vector3 neighbour;
    board->TryGetCellWorldPosition(0, 0, neighbour);
    canvasObject->transform()->SetPosition(neighbour);
    engine::GameObject* badge = engine::GameObject::CreateWith<engine::RectTransform>("Badge", canvasObject);
    auto* badgeRect = static_cast<engine::RectTransform*>(badge->transform());
    badgeRect->SetSizeDelta({100.0f, 100.0f});
    badge->AddComponent<engine::Image>();
    engine::Canvas::ForceUpdateCanvases();
    Click(ScreenPointOf(0, 0));
    EXPECT_EQ(unit->clicks, 2);
}

// Only a click through the event system reaches a unit's own handler; without one, or without a
// camera to find the cell, the unit hears nothing and nothing fails.
TEST_F(GridMapClickTest, WithoutTheEventSystemNoUnitHandlerRuns) {
    const engine::Vector2 at = ScreenPointOf(1, 0);
    engine::Object::DestroyImmediate(engine::GameObject::Find("EventSystem"));
    Click(at);
    EXPECT_EQ(unit->clicks, 0);
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

TEST_F(GridMapClickTest, WithoutAMainCameraTheBoardIgnoresTheRelease) {
    const engine::Vector2 at = ScreenPointOf(1, 0);
    // Destroyed at once, not at the end of a frame, so the camera is gone when the release is
    // handled. From here on ScreenPointOf must not be called.
    engine::Object::DestroyImmediate(camera->gameObject());
    Click(at);
    EXPECT_EQ(unit->clicks, 0);
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

TEST_F(GridMapClickTest, APointOnTheBoardWhoseCellHasNoViewIsIgnored) {
    // Removes a view behind the board's back, leaving the data in place. A lookup by position then
    // still finds the cell but no view, and the board has to check for that. The unit was put into
    // this cell, so the test reads just the log and not the unit.
    engine::Object::DestroyImmediate(board->GetCellView(1, 0)->gameObject());
    Click(ScreenPointOf(1, 0));
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
    Click(ScreenPointOf(0, 0));   // the rest of the board still works
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

}  // namespace
