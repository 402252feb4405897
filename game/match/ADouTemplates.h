#pragma once
// Templates of the two escorted heroes: a small robed figure (blue trim for the player, red for
// the enemy) with "run" and "hit", a hurt burst, a danger alarm playing "animation" over its head,
// and three heart images on a world canvas above it.

namespace game::ADouTemplates {

inline constexpr const char* PlayerADou = "Match/ADou";
inline constexpr const char* EnemyADou = "Match/EnemyADou";

// Registers both templates in the current world.
void Register();

}  // namespace game::ADouTemplates
