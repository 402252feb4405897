#pragma once
// Turns the board's two roads from cells into world points one frame after the scene starts
// (when the board has been built), hands them to the match manager and raises its road-ready
// callbacks, from which the escorted heroes are spawned. Runs once per scene. Without a board or
// map data it reports an error and never publishes the roads, so the battle never starts.

#include "game/match/GridPoint.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <memory>
#include <vector>

namespace game {

class GridMap;
class GridMapData;

class GirdRoadPath : public engine::Component {
public:
    // The board; when unset, the GridMap on this object.
    engine::Ref<GridMap> gridMap;

    // The player's road in cells, from its start to its end; empty before the roads are built.
    const std::vector<GridPoint>& CellPath() const;
    // The enemy's road in cells (the authored one if valid, else the mirrored player road);
    // empty before the roads are built.
    const std::vector<GridPoint>& EnemyCellPath() const;
    // The roads in world space, one point per cell.
    const std::vector<engine::Vector3>& WorldPath() const { return worldPath_; }
    const std::vector<engine::Vector3>& EnemyWorldPath() const { return enemyWorldPath_; }
    bool IsReady() const { return isReady_; }
    // The map in use once the roads are built.
    const GridMapData* GetGridMapData() const { return gridMapData_.get(); }

protected:
    void Start() override;

private:
    engine::Routine BuildRoads();
    static std::vector<engine::Vector3> ToWorld(const GridMap& board, const std::vector<GridPoint>& cells);

    std::shared_ptr<const GridMapData> gridMapData_;
    std::vector<engine::Vector3> worldPath_;
    std::vector<engine::Vector3> enemyWorldPath_;
    bool isReady_ = false;
};

}  // namespace game
