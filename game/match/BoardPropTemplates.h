#pragma once
// The board props' templates: the shovel and the golden shovel (bag items), the coin chest the
// golden shovel leaves, the land mine (a skeletal placeholder from "Anim/Items/LandMine"), the
// meteor and the shield barrier. Pictures come from assets/Art/Items (written by tools/art-gen).

namespace game::BoardPropTemplates {

inline constexpr const char* ChanZi = "Items/ChanZi";
inline constexpr const char* JinChanChan = "Items/JinChanChan";
inline constexpr const char* CoinChest = "Items/CoinChest";
inline constexpr const char* LandMine = "Items/LandMine";
inline constexpr const char* Meteor = "Items/Meteor";
inline constexpr const char* ShieldBarrier = "Items/ShieldBarrier";

inline constexpr const char* LandMineSkeleton = "Anim/Items/LandMine";

// Registers the templates in the current world.
void Register();

}  // namespace game::BoardPropTemplates
