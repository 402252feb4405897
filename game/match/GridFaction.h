#pragma once
// The side of every cell, unit, prop, escorted hero and monster. A monster belongs to the side
// whose road it walks; units and props act only on monsters of their own side.

#include <cstdint>

namespace game {

enum class GridFaction : int32_t {
    Player = 0,
    Enemy = 1,
};

// "Player" or "Enemy" (used in object names and log lines); "Unknown" for other values.
const char* GridFactionName(GridFaction faction);

}  // namespace game
