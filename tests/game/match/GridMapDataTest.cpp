/*
 * Checks the map data behind a board: reading it from JSON, resizing, mirroring, and choosing the
 * enemy road, then the list of maps and the shipped maps themselves. The flat arrays become cells
 * addressed by column and row, with player grass wherever nothing is given. The enemy road is the
 * authored one while all its points are enemy road cells, and otherwise the player's road mirrored
 * through the centre, so edits to cells, roads or size can change the answer. The library tests
 * look maps up by number, and the last two load the real asset and hold it to the rules the game's
 * maps follow.
 */
#include "game/match/GridMapData.h"

#include "game/GameContent.h"
#include "game/match/MapConfigLibrarySO.h"
#include "tests/game/match/BoardTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/Templates.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <set>

using game::GridCellData;
using game::GridCellType;
using game::GridFaction;
using game::GridMapData;
using game::GridPoint;
using game::MapConfigLibrarySO;

namespace {

using namespace boardtest::cells;

GridMapData MapFromJson(const nlohmann::json& j) {
    GridMapData map;
    map.Read(j);
    return map;
}

// A 3 × 2 board whose flat arrays tell every index apart.
GridMapData SmallMap() {
    // Kinds are 0 grass, 1 road and 2 buildable; sides are 0 player and 1 enemy. Cell (0, 1) is
    // index 0 + 1 * 3 = 3, an enemy buildable cell.
    return MapFromJson({{"width", 3},
                        {"height", 2},
                        {"serializedCells", {0, 1, 2, 2, 1, 0}},
                        {"serializedFactions", {0, 0, 1, 1, 1, 0}}});
}

// A 10 × 12 board: player half below row 6, a short player road and its mirrored enemy cells.
GridMapData HalvesMap(const nlohmann::json& enemyPath) {
    // A new map is already 10 × 12 and all player grass, so only the upper half has to be changed.
    GridMapData map;
    for (int x = 0; x < 10; ++x) {
        for (int y = 6; y < 12; ++y) map.SetCell(x, y, G, E);
    }
    map.SetCellPath({{0, 0}, {1, 0}, {1, 1}, {2, 1}});
    for (const GridPoint& p : map.CellPath()) map.SetCell(p.x, p.y, R, P);
    // Each cell turns through the centre: (2, 1) becomes (9 - 2, 11 - 1) = (7, 10).
    for (const GridPoint& p : map.CellPath()) map.SetCell(9 - p.x, 11 - p.y, R, E);
    // An enemy road cell off the mirrored road. An authored road that uses it cannot be mistaken
    // for the mirror.
    map.SetCell(5, 9, R, E);
    std::vector<GridPoint> authored;
    for (const auto& p : enemyPath) authored.emplace_back(p[0].get<int>(), p[1].get<int>());
    // Stored even when it is invalid; the check comes when the enemy road is asked for.
    map.SetEnemyCellPath(authored);
    return map;
}

class GridMapDataTest : public testsupport::EngineTest {};

TEST_F(GridMapDataTest, CellsComeFromTheFlatArraysAtXPlusYTimesWidth) {
    const GridMapData map = SmallMap();
    struct Row {
        int x, y;
        GridCellData expected;
    };
    const Row rows[] = {
        {0, 0, {G, P}}, {1, 0, {R, P}}, {2, 0, {B, E}}, {0, 1, {B, E}}, {1, 1, {R, E}}, {2, 1, {G, P}},
        // outside the map: player grass
        {-1, 0, {G, P}}, {3, 0, {G, P}}, {0, 2, {G, P}}, {0, -1, {G, P}},
    };
    const auto runtime = map.CreateRuntimeCells();
    ASSERT_EQ(runtime.width(), 3);
    ASSERT_EQ(runtime.height(), 2);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "(" << row.x << ", " << row.y << ")");
        EXPECT_EQ(map.GetCellData(row.x, row.y), row.expected);
        // At is asked only inside the board, while GetCellData also answers for the outside
        // points.
        if (runtime.Contains(row.x, row.y)) {
            EXPECT_EQ(runtime.At(row.x, row.y), row.expected);
        }
    }
}

TEST_F(GridMapDataTest, ArraysOfTheWrongLengthAreResizedKeepingWhatOverlaps) {
    // Four cells given for a 3 × 2 board: the first four stay, the rest become player grass.
    const GridMapData map = MapFromJson({{"width", 3}, {"height", 2}, {"serializedCells", {1, 2, 1, 2}}});
    EXPECT_EQ(map.GetCellData(0, 0), GridCellData(R, P));
    EXPECT_EQ(map.GetCellData(1, 0), GridCellData(B, P));
    // Index 2 is the last cell of row 0, and the fourth value given lands at (0, 1). No sides were
    // given, so all of them are the player's.
    EXPECT_EQ(map.GetCellData(2, 0), GridCellData(R, P));
    EXPECT_EQ(map.GetCellData(0, 1), GridCellData(B, P));
    EXPECT_EQ(map.GetCellData(1, 1), GridCellData(G, P));
    EXPECT_EQ(map.GetCellData(2, 1), GridCellData(G, P));
}

TEST_F(GridMapDataTest, ResizeMovesCellsToTheirNewIndices) {
    GridMapData map = SmallMap();
    // The width changes the index of a cell but not its column and row: (0, 1) moves from index 3
    // to index 2. Column 2 is cut off and row 2 is added as player grass.
    map.Resize(2, 3);
    EXPECT_EQ(map.Width(), 2);
    EXPECT_EQ(map.Height(), 3);
    EXPECT_EQ(map.GetCellData(1, 0), GridCellData(R, P));
    EXPECT_EQ(map.GetCellData(0, 1), GridCellData(B, E));
    EXPECT_EQ(map.GetCellData(1, 1), GridCellData(R, E));
    EXPECT_EQ(map.GetCellData(0, 2), GridCellData(G, P));
    // Zero and negative sizes are raised to 1, so a map has at least one cell.
    map.Resize(0, -4);
    EXPECT_EQ(map.Width(), 1);
    EXPECT_EQ(map.Height(), 1);
    EXPECT_EQ(map.GetCellData(0, 0), GridCellData(G, P));
}

TEST_F(GridMapDataTest, AnUnknownCellKindIsAReadError) {
    // Kinds end at 2, so the 3 must be refused rather than kept as an unnamed kind.
    EXPECT_THROW(MapFromJson({{"width", 2}, {"height", 1}, {"serializedCells", {0, 3}}}), std::exception);
    // Sides are 0 or 1 only.
    EXPECT_THROW(MapFromJson({{"serializedFactions", {2}}}), std::exception);
    // A road point has exactly two numbers.
    EXPECT_THROW(MapFromJson({{"cellPath", {{1, 2, 3}}}}), std::exception);
}

TEST_F(GridMapDataTest, AValidAuthoredEnemyRoadIsReturnedUnchanged) {
    const GridMapData map = HalvesMap({{7, 10}, {5, 9}, {8, 11}});   // neighbours are not required
    EXPECT_EQ(map.EnemyCellPath(), (std::vector<GridPoint>{{7, 10}, {5, 9}, {8, 11}}));
}

TEST_F(GridMapDataTest, AnInvalidAuthoredEnemyRoadIsReplacedByThePointMirror) {
    // The player's road (0, 0), (1, 0), (1, 1), (2, 1) with each point turned to (9 - x, 11 - y),
    // in the same order.
    const std::vector<GridPoint> mirrored{{9, 11}, {8, 11}, {8, 10}, {7, 10}};
    struct Row {
        const char* name;
        nlohmann::json path;
    };
    // Three of the rows begin with the valid point (9, 11), so one bad point is enough to reject
    // the whole road.
    const Row rows[] = {
        {"missing", nlohmann::json::array()},
        {"one point on enemy grass", {{9, 11}, {0, 11}}},
        {"one point on a player road cell", {{9, 11}, {1, 0}}},
        {"one point outside the map", {{9, 11}, {9, 12}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HalvesMap(row.path).EnemyCellPath(), mirrored);
    }
}

TEST_F(GridMapDataTest, TheEnemyRoadFollowsEveryChangeOfTheRoadsAndCells) {
    GridMapData map = HalvesMap({{7, 10}, {5, 9}});
    ASSERT_EQ(map.EnemyCellPath(), (std::vector<GridPoint>{{7, 10}, {5, 9}}));

    map.SetEnemyCellPath({{5, 9}});
    EXPECT_EQ(map.EnemyCellPath(), (std::vector<GridPoint>{{5, 9}}));

    // The authored list itself is untouched; only the cell under it changes.
    map.SetCell(5, 9, G, E);   // the authored road is no longer on enemy road cells
    EXPECT_EQ(map.EnemyCellPath(), (std::vector<GridPoint>{{9, 11}, {8, 11}, {8, 10}, {7, 10}}));

    map.SetCellPath({{0, 0}, {1, 0}});   // the mirror follows the player's road
    EXPECT_EQ(map.EnemyCellPath(), (std::vector<GridPoint>{{9, 11}, {8, 11}}));

    // No road is set again here, so the authored list must have been kept while the mirror stood
    // in for it.
    map.SetCell(5, 9, R, E);   // valid again
    EXPECT_EQ(map.EnemyCellPath(), (std::vector<GridPoint>{{5, 9}}));

    // Now no road cell is left anywhere. The mirror is worked out from the player's path alone and
    // does not need its points to be roads.
    map.Fill(G, P);
    EXPECT_EQ(map.EnemyCellPath(), (std::vector<GridPoint>{{9, 11}, {8, 11}}));

    // The mirror uses the new size: on 4 × 2, (0, 0) turns to (3, 1).
    map.Read({{"width", 4}, {"height", 2}, {"cellPath", {{0, 0}}}});
    EXPECT_EQ(map.EnemyCellPath(), (std::vector<GridPoint>{{3, 1}}));
    // The player's path is kept, but the far corner moves to (4, 2), so the mirrored point moves
    // with it.
    map.Resize(5, 3);
    EXPECT_EQ(map.EnemyCellPath(), (std::vector<GridPoint>{{4, 2}}));
}

TEST_F(GridMapDataTest, MirrorToEnemyCopiesThePlayerHalfThroughTheCentre) {
    GridMapData map;
    map.SetCell(0, 0, R, P);
    map.SetCell(3, 2, B, P);
    map.SetCellPath({{0, 0}, {0, 1}});
    map.MirrorToEnemy();
    // (0, 0) goes to (9, 11) and (3, 2) to (6, 9). The kind is copied and the side becomes the
    // enemy's.
    EXPECT_EQ(map.GetCellData(9, 11), GridCellData(R, E));
    EXPECT_EQ(map.GetCellData(6, 9), GridCellData(B, E));
    // Read from the authored list, because EnemyCellPath would give these points through its
    // fallback even if nothing had been stored.
    EXPECT_EQ(map.AuthoredEnemyCellPath(), (std::vector<GridPoint>{{9, 11}, {9, 10}}));
}

TEST_F(GridMapDataTest, TheEnemySpriteFallsBackToThePlayers) {
    GridMapData map;
    map.SetShoveledCellSprites("Art/Board/PlayerBuildable", "");
    EXPECT_EQ(map.EnemyShoveledCellSprite(), "Art/Board/PlayerBuildable");
    map.SetShoveledCellSprites("Art/Board/PlayerBuildable", "Art/Board/EnemyBuildable");
    EXPECT_EQ(map.EnemyShoveledCellSprite(), "Art/Board/EnemyBuildable");
}

// ---- the map list ----

class MapConfigLibraryTest : public testsupport::EngineTest {
protected:
    static MapConfigLibrarySO Library(int count) {
        MapConfigLibrarySO library;
        for (int i = 0; i < count; ++i) {
            // Names follow the index, so a test can tell from the name which map it was given.
            library.maps.emplace_back();
            library.maps.back().SetName("map" + std::to_string(i));
        }
        return library;
    }
};

TEST_F(MapConfigLibraryTest, AMapNumberOutsideTheListIsClampedWithAWarning) {
    const MapConfigLibrarySO library = Library(3);
    struct Row {
        int mapId;
        std::string expected;
        bool warns;
    };
    // With three maps the last number is 2: 3 and 99 both end at map2, -1 at map0, and only
    // clamped numbers warn.
    const Row rows[] = {{0, "map0", false}, {2, "map2", false}, {-1, "map0", true}, {3, "map2", true}, {99, "map2", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mapId);
        // Cleared for each row, so the count below belongs to this lookup alone.
        logs().Clear();
        const GridMapData* map = library.GetMapById(row.mapId);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->name(), row.expected);
        EXPECT_EQ(logs().Count(engine::LogLevel::Warning), row.warns ? 1 : 0);
    }
    logs().Clear();
    library.GetMapById(7);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "[MapConfig] 服务端地图 ID 7 越界，使用地图 ID 2。"));
}

TEST_F(MapConfigLibraryTest, AnEmptyListGivesNoMapAndAnError) {
    // There is no map to clamp to, so the result is null and callers must check it.
    EXPECT_EQ(Library(0).GetMapById(0), nullptr);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "[MapConfig] 地图配置表为空。"));
}

// True for a step of one cell along one axis. A diagonal step sums to 2 and the same cell to 0, so
// both are refused.
bool IsNeighbour(const GridPoint& a, const GridPoint& b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1; }

// The shipped maps: 10 × 12, the lower six rows the player's, a winding road of at least 12 cells
// in the player half, and the enemy road on enemy road cells whichever way it is made.
TEST_F(MapConfigLibraryTest, TheShippedMapsAreWellFormed) {
    const auto library = engine::Assets::Load<MapConfigLibrarySO>(MapConfigLibrarySO::ResourcePath);
    ASSERT_NE(library, nullptr) << logs().Dump();
    // At least three, since the end of this test wants one map of each kind of enemy road.
    ASSERT_GE(library->maps.size(), 3u);
    std::set<std::string> names;
    for (const GridMapData& map : library->maps) {
        SCOPED_TRACE(map.name());
        names.insert(map.name());
        // Stops here on another size, because the loops below count to 10 and 12.
        ASSERT_EQ(map.Width(), 10);
        ASSERT_EQ(map.Height(), 12);
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y < 12; ++y) EXPECT_EQ(map.GetCellData(x, y).Faction, y < 6 ? P : E);
        }
        const auto& road = map.CellPath();
        ASSERT_GE(road.size(), 12u);
        std::set<std::pair<int, int>> seen;
        int turns = 0;
        for (size_t i = 0; i < road.size(); ++i) {
            EXPECT_EQ(map.GetCellData(road[i].x, road[i].y), GridCellData(R, P));
            // insert reports false when the cell is already in the set.
            EXPECT_TRUE(seen.insert({road[i].x, road[i].y}).second) << "a road cell is walked twice";
            if (i > 0) {
                EXPECT_TRUE(IsNeighbour(road[i - 1], road[i]));
            }
            // A turn is a change in the x step. For (0, 0), (1, 0), (1, 1) the x step goes from 1
            // to 0, which counts as one. Comparing x is enough because each step is along one
            // axis, and a reversal would walk a cell twice, which fails above.
            if (i > 1 && (road[i].x - road[i - 1].x != road[i - 1].x - road[i - 2].x)) ++turns;
        }
        EXPECT_GE(turns, 2) << "the road winds";
        for (const GridPoint& p : map.EnemyCellPath()) EXPECT_EQ(map.GetCellData(p.x, p.y), GridCellData(R, E));
        // An authored road has to be as long as the player's too, so neither side gets a shorter
        // way.
        EXPECT_EQ(map.EnemyCellPath().size(), road.size());
        EXPECT_FALSE(map.PlayerShoveledCellSprite().empty());
    }
    EXPECT_EQ(names.size(), library->maps.size()) << "map names are unique";
    // One map of each kind of enemy road: authored, missing, invalid.
    int authored = 0, missing = 0, invalid = 0;
    for (const GridMapData& map : library->maps) {
        // Emptiness is asked first, so a map without an authored road counts as missing and not as
        // invalid.
        if (map.AuthoredEnemyCellPath().empty()) ++missing;
        else if (map.IsAuthoredEnemyCellPathValid()) ++authored;
        else ++invalid;
    }
    EXPECT_GE(authored, 1);
    EXPECT_GE(missing, 1);
    EXPECT_GE(invalid, 1);
}

TEST_F(MapConfigLibraryTest, EveryTemplateAndSpriteTheShippedMapsNameExists) {
    game::RegisterGameContent();
    const auto library = engine::Assets::Load<MapConfigLibrarySO>(MapConfigLibrarySO::ResourcePath);
    ASSERT_NE(library, nullptr);
    for (const GridMapData& map : library->maps) {
        SCOPED_TRACE(map.name());
        // A map may name no visual template, and then there is nothing to look up.
        if (!map.MapVisualPrefab().empty()) {
            EXPECT_TRUE(engine::Templates::Exists(map.MapVisualPrefab()));
        }
        // The enemy sprite can be the player's through the fallback, in which case the same
        // picture is looked up twice.
        for (const std::string& sprite : {map.ShovelIcon(), map.PlayerShoveledCellSprite(), map.EnemyShoveledCellSprite()}) {
            if (!sprite.empty()) {
                // Maps name their sprites without an extension, so it is passed separately.
                EXPECT_TRUE(engine::Assets::Exists(sprite, ".png")) << sprite;
            }
        }
    }
}

}  // namespace
