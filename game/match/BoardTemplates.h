#pragma once
// The board's templates: six cell objects (grass, road and buildable for each side), the two
// boundary bars between the sides, and the meadow decoration. Placeholder art drawn from shapes:
// the player's half in cool colours, the enemy's in warm ones; buildable plots use the map's
// sprite, roads fill their whole cell so a road reads as one strip.

namespace game {
class GridMap;
}

namespace game::BoardTemplates {

inline constexpr const char* PlayerGrassCell = "Board/Cells/PlayerGrass";
inline constexpr const char* PlayerRoadCell = "Board/Cells/PlayerRoad";
inline constexpr const char* PlayerBuildableCell = "Board/Cells/PlayerBuildable";
inline constexpr const char* EnemyGrassCell = "Board/Cells/EnemyGrass";
inline constexpr const char* EnemyRoadCell = "Board/Cells/EnemyRoad";
inline constexpr const char* EnemyBuildableCell = "Board/Cells/EnemyBuildable";
inline constexpr const char* HorizontalBoundary = "Board/HorizontalBoundary";
inline constexpr const char* VerticalBoundary = "Board/VerticalBoundary";
inline constexpr const char* MeadowDecoration = "Board/Decoration/Meadow";

// Registers every template above in the current world.
void Register();
// Gives a board these cell and boundary templates.
void ApplyTo(GridMap& board);

}  // namespace game::BoardTemplates
