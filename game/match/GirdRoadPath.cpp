/*
 * Waits one frame in a coroutine, then keeps the board's map data and converts both roads through
 * the board's transform. The cell getters read the kept map and the world getters the converted
 * copies, so all of them give empty lists until the build succeeds.
 */
#include "game/match/GirdRoadPath.h"

#include "game/match/GameManager.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

const std::vector<GridPoint>& GirdRoadPath::CellPath() const {
    // Returned by reference, so the empty list has to outlive the call.
    static const std::vector<GridPoint> none;
    return gridMapData_ ? gridMapData_->CellPath() : none;
}

const std::vector<GridPoint>& GirdRoadPath::EnemyCellPath() const {
    static const std::vector<GridPoint> none;
    return gridMapData_ ? gridMapData_->EnemyCellPath() : none;
}

void GirdRoadPath::Start() { StartRoutine(BuildRoads()); }

engine::Routine GirdRoadPath::BuildRoads() {
    // The board builds itself on its first frame; read it after that.
    co_await engine::NextFrame();
    GridMap* board = gridMap ? gridMap.get() : GetComponent<GridMap>();
    if (board == nullptr || board->MapDataShared() == nullptr) {
        engine::Log::Error("GirdRoadPath 缺少已初始化的 GridMapData。", this);
        co_return;
    }
    gridMapData_ = board->MapDataShared();
    worldPath_ = ToWorld(*board, gridMapData_->CellPath());
    enemyWorldPath_ = ToWorld(*board, gridMapData_->EnemyCellPath());
    // Set before the callbacks run, so a listener that asks IsReady gets true.
    isReady_ = true;

    GameManager* manager = GameManager::Instance();
    // Without a manager the roads can still be read from this component.
    if (manager == nullptr) co_return;
    // Both copies are in place before RoadPathReady is raised, so listeners can read them from the
    // manager.
    manager->roadPathWorldSpace = worldPath_;
    manager->enemyRoadPathWorldSpace = enemyWorldPath_;
    manager->RoadPathReady.Invoke();
}

std::vector<engine::Vector3> GirdRoadPath::ToWorld(const GridMap& board, const std::vector<GridPoint>& cells) {
    std::vector<engine::Vector3> points;
    points.reserve(cells.size());
    for (const GridPoint& cell : cells) {
        engine::Vector3 point;
        board.TryGetCellWorldPosition(cell.x, cell.y, point);   // zero outside the map
        points.push_back(point);
    }
    return points;
}

}  // namespace game
