#pragma once
// The kind of a board cell.

#include <cstdint>

namespace game {

enum class GridCellType : int32_t {
    Grass = 0,
    Road = 1,
    Buildable = 2,
};

// "Grass", "Road" or "Buildable" (used in object names and log lines); "Unknown" for other values.
const char* GridCellTypeName(GridCellType type);

}  // namespace game
