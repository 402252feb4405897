/*
 * Checks how a map's two roads, kept as grid cells, become world positions on the game manager. A
 * test fills a map, StartRoads wires the manager, the roads component and the board together, and
 * one further frame brings the converted paths and a single RoadPathReady call. The manager, the
 * board and the call counter live in the fixture, which gtest builds anew for each test.
 */
#include "game/match/GirdRoadPath.h"

#include "game/match/GameManager.h"
#include "tests/game/match/BoardTestSupport.h"

#include "engine/core/GameObject.h"

using boardtest::MakeMap;
using engine::Vector3;
using game::GridCellType;
using game::GridFaction;
using game::GridPoint;

namespace {

class GirdRoadPathTest : public boardtest::BoardTest {
protected:
    // A 4 × 4 board: the player's road runs up column 1 of the lower half.
    std::shared_ptr<game::GridMapData> RoadMap() {
        auto map = MakeMap(4, 4, 2);
        map->SetCell(1, 0, GridCellType::Road, GridFaction::Player);
        map->SetCell(1, 1, GridCellType::Road, GridFaction::Player);
        // The enemy cells are the player's turned through the board's centre: (1, 0) gives (3 - 1,
        // 3 - 0) = (2, 3), and (1, 1) gives (2, 2).
        map->SetCell(2, 3, GridCellType::Road, GridFaction::Enemy);
        map->SetCell(2, 2, GridCellType::Road, GridFaction::Enemy);
        map->SetCellPath({{1, 0}, {1, 1}});
        return map;
    }
    game::GirdRoadPath* StartRoads(const std::shared_ptr<game::GridMapData>& map) {
        manager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        // Subscribed before the roads and the board exist, so that no ready call can be missed.
        manager->RoadPathReady.Add([this] { ++readyCalls; });
        auto* roads = engine::GameObject::Create("Roads")->AddComponent<game::GirdRoadPath>();
        // The lambda holds the local roads by reference, so it may run only while this method is
        // active.
        board = StartBoard(map, [&](game::GridMap& built) { roads->gridMap = &built; });
        return roads;
    }
    static void ExpectPoint(const Vector3& actual, float x, float y) {
        EXPECT_FLOAT_EQ(actual.x, x);
        EXPECT_FLOAT_EQ(actual.y, y);
    }

    game::GameManager* manager = nullptr;
    game::GridMap* board = nullptr;
    int readyCalls = 0;
};

TEST_F(GirdRoadPathTest, BothRoadsArePublishedInWorldSpaceOneFrameAfterTheStart) {
    auto map = RoadMap();
    map->SetEnemyCellPath({{2, 3}, {2, 2}});
    game::GirdRoadPath* roads = StartRoads(map);
    EXPECT_FALSE(roads->IsReady()) << "the board builds in the first frame";
    EXPECT_EQ(readyCalls, 0);
    EXPECT_TRUE(roads->CellPath().empty());

    StepFrames(1);
    ASSERT_TRUE(roads->IsReady());
    EXPECT_EQ(readyCalls, 1);
    ASSERT_EQ(manager->roadPathWorldSpace.size(), 2u);
    // Cell centres of a 4 × 4 board centred on the origin.
    ExpectPoint(manager->roadPathWorldSpace[0], -0.5f, -1.5f);
    // A centre lies at (column - 1.5, row - 1.5), so cell (1, 1) is at (-0.5, -0.5).
    ExpectPoint(manager->roadPathWorldSpace[1], -0.5f, -0.5f);
    ASSERT_EQ(manager->enemyRoadPathWorldSpace.size(), 2u);
    ExpectPoint(manager->enemyRoadPathWorldSpace[0], 0.5f, 1.5f);
    ExpectPoint(manager->enemyRoadPathWorldSpace[1], 0.5f, 0.5f);
    EXPECT_EQ(roads->CellPath(), (std::vector<GridPoint>{{1, 0}, {1, 1}}));

    StepFrames(5);
    EXPECT_EQ(readyCalls, 1) << "the roads are published once";
}

TEST_F(GirdRoadPathTest, AnInvalidEnemyRoadIsThePlayersMirrored) {
    auto map = RoadMap();
    map->SetEnemyCellPath({{0, 3}});   // a Grass cell
    game::GirdRoadPath* roads = StartRoads(map);
    StepFrames(1);
    // The same two cells that RoadMap marks as enemy road, now reached by mirroring instead of
    // from the map's own list.
    EXPECT_EQ(roads->EnemyCellPath(), (std::vector<GridPoint>{{2, 3}, {2, 2}}));
    ASSERT_EQ(manager->enemyRoadPathWorldSpace.size(), 2u);
    ExpectPoint(manager->enemyRoadPathWorldSpace[0], 0.5f, 1.5f);
    ExpectPoint(manager->enemyRoadPathWorldSpace[1], 0.5f, 0.5f);
}

TEST_F(GirdRoadPathTest, ARoadCellOutsideTheMapBecomesTheOrigin) {
    auto map = RoadMap();
    map->SetCellPath({{1, 0}, {7, 7}});
    StartRoads(map);
    StepFrames(1);
    ASSERT_EQ(manager->roadPathWorldSpace.size(), 2u);
    // The bad cell keeps its place in the list, so the count stays 2. No real cell centre is at
    // the origin here, since the centres lie at 0.5 and 1.5 on either side of it.
    ExpectPoint(manager->roadPathWorldSpace[1], 0.0f, 0.0f);
}

TEST_F(GirdRoadPathTest, WithoutABoardTheRoadsAreNeverPublished) {
    manager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
    manager->RoadPathReady.Add([this] { ++readyCalls; });
    auto* roads = engine::GameObject::Create("Roads")->AddComponent<game::GirdRoadPath>();
    // Several frames, so that a late publication would show up too.
    StepFrames(3);
    EXPECT_FALSE(roads->IsReady());
    EXPECT_EQ(readyCalls, 0);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "GirdRoadPath 缺少已初始化的 GridMapData。"));
    EXPECT_TRUE(roads->EnemyCellPath().empty());
}

}  // namespace
