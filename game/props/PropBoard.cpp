/*
 * Answers board and road questions for the props and makes the items they place. A caller keeps
 * the board Ref itself, passes it to Board, and hands a non-null result on to the cell and size
 * queries. Nothing is cached here, and a missing board, manager or template comes back as null,
 * zero or -1, so callers have to test the result.
 */
#include "game/props/PropBoard.h"

#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/match/PlacedItemBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

#include <limits>

namespace game::PropBoard {

GridMap* Board(engine::Ref<GridMap>& board) {
    if (!board) board = engine::FindObjectOfType<GridMap>();
    GridMap* found = board.get();
    // The map is tested on each call, so a board kept before its map was set is returned once it
    // has one.
    return found != nullptr && found->GetGridMapData() != nullptr ? found : nullptr;
}

GridCell* FreeOwnGrassCell(const GridMap& board, int column, int row, GridFaction side) {
    if (board.GetCellData(column, row) != GridCellData(GridCellType::Grass, side)) return nullptr;
    GridCell* cell = board.GetCellView(column, row);
    return cell != nullptr && cell->CurrentItem() == nullptr ? cell : nullptr;
}

int Width(const GridMap& board) {
    const GridMapData* map = board.GetGridMapData();
    return map != nullptr ? map->Width() : 0;
}

int Height(const GridMap& board) {
    const GridMapData* map = board.GetGridMapData();
    return map != nullptr ? map->Height() : 0;
}

PlacedItemBase* MakeItem(const std::string& templatePath, GridFaction side, const std::string& tag) {
    engine::GameObject* object =
        engine::Templates::Exists(templatePath) ? engine::Templates::Instantiate(templatePath) : nullptr;
    if (object == nullptr) {
        engine::Log::Warning(tag + " 预制体不存在：" + templatePath);
        return nullptr;
    }
    auto* item = object->GetComponent<PlacedItemBase>();
    if (item == nullptr) {
        engine::Log::Warning(tag + " 预制体上没有可放置物组件：" + templatePath);
        // Instantiate has already made the object, so returning without this would leave it behind
        // with nobody holding it.
        engine::Object::Destroy(object);
        return nullptr;
    }
    item->Faction = side;
    return item;
}

const std::vector<engine::Vector3>* OwnRoad(GridFaction side) {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return nullptr;
    return side == GridFaction::Enemy ? &manager->enemyRoadPathWorldSpace : &manager->roadPathWorldSpace;
}

int NearestRoadPoint(const std::vector<engine::Vector3>& road, const engine::Vector3& position) {
    int nearest = -1;
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < road.size(); ++i) {
        const engine::Vector3 offset = road[i] - position;
        const float distance = engine::Vector3::Dot(offset, offset);
        // The strict comparison keeps the earlier of two equal points: squared distances 4, 1, 1
        // give index 1.
        if (nearest < 0 || distance < best) {
            nearest = static_cast<int>(i);
            best = distance;
        }
    }
    return nearest;
}

}  // namespace game::PropBoard
