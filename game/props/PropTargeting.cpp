/*
 * Turns a screen point or the whole scene into candidate units and cells for the props. The point
 * finders use either the UI raycast or the main camera and physics, then climb from the hit object
 * to its slot and read the item there. The scans walk the world's components, the road path or the
 * AI's bag. No result is kept between calls: a list passed in is cleared first, even when nothing
 * is then found, and the pointers handed out own nothing.
 */
#include "game/props/PropTargeting.h"

#include "game/ai/GameAIController.h"
#include "game/heroes/CommonAndHeChengBase.h"
#include "game/match/ADouController.h"
#include "game/match/BagSlot.h"
#include "game/match/GameManager.h"
#include "game/match/GirdRoadPath.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/IItemSlot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/EventData.h"
#include "engine/input/EventSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"

namespace game::PropTargeting {

namespace {

CommonAndHeChengBase* AttackingUnitIn(const IItemSlot* slot) {
    // The cast of a null item gives null too, so an empty slot and one holding another kind of
    // item look the same to the callers.
    return slot != nullptr ? dynamic_cast<CommonAndHeChengBase*>(slot->CurrentItem()) : nullptr;
}

}  // namespace

FoundUnit FindInBag(engine::Vector2 screenPosition, std::vector<engine::RaycastResult>& results) {
    results.clear();
    engine::EventSystem* eventSystem = engine::EventSystem::current();
    if (eventSystem == nullptr || GameManager::Instance() == nullptr) return {};
    engine::PointerEventData pointer(eventSystem);
    pointer.position = screenPosition;
    pointer.pressPosition = screenPosition;
    eventSystem->RaycastAll(pointer, results);
    for (const engine::RaycastResult& hit : results) {
        if (hit.gameObject == nullptr) continue;
        BagSlot* slot = hit.gameObject->GetComponentInParent<BagSlot>(true);
        // A slot without an attacking unit does not end the search: if the first hit is an empty
        // slot and the second a filled one, the second is returned.
        if (CommonAndHeChengBase* unit = AttackingUnitIn(slot)) return {unit, slot};
    }
    return {};
}

FoundUnit FindOnBoard(engine::Vector2 screenPosition, std::vector<engine::Collider2D*>& overlaps,
                      bool orUnitCollider) {
    overlaps.clear();
    engine::Vector3 world;
    if (GameManager::Instance() == nullptr || !ScreenToWorld(screenPosition, world)) return {};
    engine::Physics2D::OverlapPointAll({world.x, world.y}, overlaps);
    for (engine::Collider2D* collider : overlaps) {
        GridCell* cell = collider->gameObject()->GetComponentInParent<GridCell>(true);
        // Leaving before the unit test below keeps a unit outside the board from being found by
        // its own collider.
        if (cell == nullptr) continue;
        // The cell's item goes before the collider's own parents, so a unit held by the cell is
        // reported with its slot.
        if (CommonAndHeChengBase* unit = AttackingUnitIn(cell)) return {unit, cell};
        if (!orUnitCollider) continue;
        if (auto* unit = collider->gameObject()->GetComponentInParent<CommonAndHeChengBase>(true)) return {unit, nullptr};
    }
    return {};
}

bool ScreenToWorld(engine::Vector2 screenPosition, engine::Vector3& worldPoint) {
    const engine::Camera* camera = engine::Camera::main();
    // The output is written only on success, so callers must not read it after false.
    if (camera == nullptr) return false;
    worldPoint = camera->ScreenToWorldPoint({screenPosition.x, screenPosition.y, 0.0f});
    worldPoint.z = 0.0f;
    return true;
}

GridCell* CellAtScreenPoint(engine::Vector2 screenPosition) {
    engine::Vector3 world;
    if (!ScreenToWorld(screenPosition, world)) return nullptr;
    // The board is searched for on each call, unlike PropBoard::Board, which keeps what it found.
    const GridMap* board = engine::FindObjectOfType<GridMap>();
    return board != nullptr ? board->GetCellAtWorldPosition(world) : nullptr;
}

bool IsEscortedHeroCell(const GridCell& cell, GridFaction side) {
    const GameManager* manager = GameManager::Instance();
    const ADouController* hero = manager == nullptr ? nullptr
                                 : side == GridFaction::Enemy ? manager->EnemyADou()
                                                               : manager->ADou();
    if (hero == nullptr) return false;
    if (hero->CurrentGridCell() == &cell) return true;
    // The coordinate decides when the cell pointer does not match, and only if the hero has one,
    // so an unset coordinate cannot rule out a real cell.
    return hero->HasGridCoordinate() && hero->CurrentGridCoordinate() == GridPoint(cell.x(), cell.y());
}

bool IsUsableRoadCell(const GridCell* cell, GridFaction side) {
    return cell != nullptr && cell->CellData() == GridCellData(GridCellType::Road, side) &&
           !IsEscortedHeroCell(*cell, side);
}

std::vector<std::pair<int, int>> UsableRoadCells(GridFaction side) {
    std::vector<std::pair<int, int>> cells;
    const GirdRoadPath* roads = engine::FindObjectOfType<GirdRoadPath>();
    const GridMap* board = engine::FindObjectOfType<GridMap>();
    if (roads == nullptr || board == nullptr) return cells;
    const std::vector<GridPoint> road = side == GridFaction::Enemy ? roads->EnemyCellPath() : roads->CellPath();
    for (const GridPoint& point : road) {
        const GridCell* cell = board->GetCellView(point.x, point.y);
        // Row comes first: the path point x = 3, y = 5 is stored as (5, 3). A point without a cell
        // view is dropped by the same check, which accepts null.
        if (IsUsableRoadCell(cell, side)) cells.emplace_back(point.y, point.x);
    }
    return cells;
}

namespace {

// Every live component of type T in creation order, as FindObjectsOfType gives them, into `out`.
template <class T>
void CollectOfType(std::vector<T*>& out) {
    out.clear();
    // Clearing keeps the capacity, so a reused list is reserved here once and later calls skip it.
    if (out.capacity() < COLLECTED_ROOM) out.reserve(COLLECTED_ROOM);
    const engine::World* world = engine::World::Current();
    if (world == nullptr) return;
    for (engine::Component* c : world->AllComponents()) {
        // A component whose own object is active is still skipped when a parent is inactive.
        if (c == nullptr || !c->IsAlive() || !c->gameObject()->activeInHierarchy()) continue;
        // A plain cast: the engine's remembered casts would learn every class of the world here.
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
}

}  // namespace

std::vector<GridCell*> BoardCells() {
    std::vector<GridCell*> cells;
    BoardCells(cells);
    return cells;
}

void BoardCells(std::vector<GridCell*>& out) { CollectOfType(out); }

std::vector<CommonAndHeChengBase*> FieldUnits() {
    std::vector<CommonAndHeChengBase*> units;
    FieldUnits(units);
    return units;
}

// Where a unit stands is not asked: one held in a bag slot is listed too while its object is
// active.
void FieldUnits(std::vector<CommonAndHeChengBase*>& out) { CollectOfType(out); }

std::vector<std::pair<int, CommonAndHeChengBase*>> AIBagUnits() {
    std::vector<std::pair<int, CommonAndHeChengBase*>> units;
    AIBagUnits(units);
    return units;
}

void AIBagUnits(std::vector<std::pair<int, CommonAndHeChengBase*>>& out) {
    out.clear();
    if (out.capacity() < COLLECTED_ROOM) out.reserve(COLLECTED_ROOM);
    const GameManager* manager = GameManager::Instance();
    GameAIController* ai = manager != nullptr ? manager->gameAIController.get() : nullptr;
    if (ai == nullptr) return;
    const auto& aiBag = ai->AIBag();
    for (size_t i = 0; i < aiBag.size(); ++i) {
        // The index is the bag position, not the place in the list: units in slots 1 and 3 of an
        // otherwise empty bag give 1 and 3. Empty entries cast to null and are passed over.
        if (auto* unit = dynamic_cast<CommonAndHeChengBase*>(aiBag[i].get())) out.emplace_back(static_cast<int>(i), unit);
    }
}

}  // namespace game::PropTargeting
