#pragma once
// How props find what the player drops them on and what the AI aims them at: the unit in a bag
// slot or on a board cell under a screen point, the board cell under a screen point, the road
// cells a side may use, and the scene-wide scans of the AI's target rules. Every finder returns
// the first thing it meets; validating it is the prop's business.

#include "game/match/GridFaction.h"

#include "engine/core/Math.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {
class Collider2D;
struct RaycastResult;
}  // namespace engine

namespace game {

class CommonAndHeChengBase;
class GridCell;
class IItemSlot;

namespace PropTargeting {

// A unit and the slot that holds it (nullptr when it was found through its own collider).
struct FoundUnit {
    CommonAndHeChengBase* unit = nullptr;
    IItemSlot* slot = nullptr;
};

// The attacking unit of the first bag slot hit by the event system's raycast at the point
// (results is the caller's reused list). Nothing without an event system or a match.
FoundUnit FindInBag(engine::Vector2 screenPosition, std::vector<engine::RaycastResult>& results);
// The attacking unit standing in the board cell of the first collider at the point that has one
// (overlaps is the caller's reused list). With orUnitCollider, a collider under a cell whose item
// is no attacking unit also gives the attacking unit among its own parents, without a slot.
// Colliders outside the board (the bag's) never count. Nothing without a main camera or a match.
FoundUnit FindOnBoard(engine::Vector2 screenPosition, std::vector<engine::Collider2D*>& overlaps,
                      bool orUnitCollider);

// The main camera's world point under a screen point, at depth 0; false without a main camera.
bool ScreenToWorld(engine::Vector2 screenPosition, engine::Vector3& worldPoint);
// The board cell under a screen point; nullptr without a camera, a board or a cell there.
GridCell* CellAtScreenPoint(engine::Vector2 screenPosition);
// The cell the side's escorted hero stands on (by its cell or its grid coordinate); false
// without a match manager or that hero.
bool IsEscortedHeroCell(const GridCell& cell, GridFaction side);
// A road cell of the side that is not its escorted hero's cell.
bool IsUsableRoadCell(const GridCell* cell, GridFaction side);
// The side's usable road cells as (row, column), in road order, repeats kept; empty without the
// scene's road path or board.
std::vector<std::pair<int, int>> UsableRoadCells(GridFaction side);

// Room for a whole board's units or cells, so a reused list with it does not grow in play.
inline constexpr size_t COLLECTED_ROOM = 128;

// Every board cell of the scene, in creation order.
std::vector<GridCell*> BoardCells();
void BoardCells(std::vector<GridCell*>& out);   // into the caller's reused list
// Every active attacking unit of the scene, in creation order.
std::vector<CommonAndHeChengBase*> FieldUnits();
void FieldUnits(std::vector<CommonAndHeChengBase*>& out);   // into the caller's reused list
// The AI's bag entries that hold an attacking unit, with their index, in slot order; empty
// without a match manager or AI controller.
std::vector<std::pair<int, CommonAndHeChengBase*>> AIBagUnits();
void AIBagUnits(std::vector<std::pair<int, CommonAndHeChengBase*>>& out);   // into the caller's reused list

}  // namespace PropTargeting

}  // namespace game
