#pragma once
// What the board and road props share: the scene's board looked up once and kept, the side's
// free grass cells, placed items made from templates, the side's world road and the road point
// nearest to a position.

#include "game/match/GridFaction.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace game {

class GridCell;
class GridMap;
class PlacedItemBase;

namespace PropBoard {

// The scene's board, looked up the first time and kept in `board`; nullptr without one or
// while it has no map asset.
GridMap* Board(engine::Ref<GridMap>& board);
// The cell view at (column, row) when its live data is Grass of the side and it holds no item;
// nullptr otherwise.
GridCell* FreeOwnGrassCell(const GridMap& board, int column, int row, GridFaction side);
// The board's width and height in cells; 0 × 0 without a map asset.
int Width(const GridMap& board);
int Height(const GridMap& board);

// A placed item of the side made from a template, or nullptr with "<tag> ..." warned: a template
// that is not registered, or one without a PlacedItemBase (its object is then destroyed).
PlacedItemBase* MakeItem(const std::string& templatePath, GridFaction side, const std::string& tag);

// The side's world road (GameManager.roadPathWorldSpace or enemyRoadPathWorldSpace); nullptr
// without a match manager.
const std::vector<engine::Vector3>* OwnRoad(GridFaction side);
// The index of the road point nearest to the position (squared distance; the earliest of equally
// near ones); -1 for an empty road.
int NearestRoadPoint(const std::vector<engine::Vector3>& road, const engine::Vector3& position);

}  // namespace PropBoard

}  // namespace game
