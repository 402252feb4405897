#pragma once
// Templates of the player's bag: one slot (a dark rounded plate with its hit box), the bag of
// five slots in a row, 2 world units apart, centred on the bag's position, filled from the
// groups of "Config/PlayerItemGroupConfig", and the screen's refresh button with its price.

namespace game::BagTemplates {

inline constexpr const char* BagSlot = "Match/BagSlot";
inline constexpr const char* PlayerBag = "Match/PlayerBag";
// A UI element (RectTransform root) named after the bag's screen hierarchy.
inline constexpr const char* RefreshButton = "UI/PlayerItemBagUI";

// Registers the templates in the current world.
void Register();

}  // namespace game::BagTemplates
