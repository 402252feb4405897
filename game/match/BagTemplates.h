#pragma once
// Templates of the player's bag: one slot (a dark rounded plate with its hit box) and the bag of
// five slots in a row, 2 world units apart, centred on the bag's position.

namespace game::BagTemplates {

inline constexpr const char* BagSlot = "Match/BagSlot";
inline constexpr const char* PlayerBag = "Match/PlayerBag";

// Registers both templates in the current world.
void Register();

}  // namespace game::BagTemplates
