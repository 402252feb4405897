/*
 * Maps a cell's side and kind to fixed words; the return after each switch catches a value outside
 * the enum, such as one cast from an integer.
 */
#include "game/match/GridCellData.h"

namespace game {

const char* GridFactionName(GridFaction faction) {
    switch (faction) {
        case GridFaction::Player: return "Player";
        case GridFaction::Enemy: return "Enemy";
    }
    return "Unknown";
}

const char* GridCellTypeName(GridCellType type) {
    switch (type) {
        case GridCellType::Grass: return "Grass";
        case GridCellType::Road: return "Road";
        case GridCellType::Buildable: return "Buildable";
    }
    return "Unknown";
}

}  // namespace game
