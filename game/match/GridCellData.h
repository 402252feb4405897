#pragma once
// The kind and side of one board cell.

#include "game/match/GridCellType.h"
#include "game/match/GridFaction.h"

namespace game {

struct GridCellData {
    GridCellType Type = GridCellType::Grass;
    GridFaction Faction = GridFaction::Player;

    constexpr GridCellData() = default;
    constexpr GridCellData(GridCellType type, GridFaction faction) : Type(type), Faction(faction) {}

    constexpr bool operator==(const GridCellData& other) const = default;
};

}  // namespace game
