#pragma once
// For the tests that play a match on the scene's board: a side's free cells in placing order.

#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace herotest {

// A side's free buildable cells, nearest to its road first.
inline std::vector<game::GridCell*> CellsByTheRoad(const game::GridMap& board, game::GridFaction side,
                                                   const std::vector<engine::Vector3>& road) {
    std::vector<std::pair<float, game::GridCell*>> cells;
    const game::GridMapData* map = board.GetGridMapData();
    for (int x = 0; x < map->Width(); ++x) {
        for (int y = 0; y < map->Height(); ++y) {
            if (board.GetCellData(x, y) != game::GridCellData(game::GridCellType::Buildable, side)) continue;
            game::GridCell* cell = board.GetCellView(x, y);
            if (cell == nullptr || cell->CurrentItem() != nullptr) continue;
            float nearest = 1.0e9f;
            for (const engine::Vector3& point : road) {
                nearest = std::min(nearest, (point - cell->transform()->position()).SqrMagnitude());
            }
            cells.emplace_back(nearest, cell);
        }
    }
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<game::GridCell*> ordered;
    for (const auto& entry : cells) ordered.push_back(entry.second);
    return ordered;
}

}  // namespace herotest
