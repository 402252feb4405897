#pragma once
// Puts one weapon fragment into the player's bag and, while logged in, saves the inventory with
// the game service. Nothing in the match calls it: match loot reaches the bag at victory.

#include <string>

namespace game {

class WeaponFragmentReward {
public:
    // True when the fragment is in the bag, whether or not it could be saved (a failed save is
    // logged as an error). False for an empty id, without a bag, or when the bag refuses it.
    static bool Grant(const std::string& fragmentItemId);
};

}  // namespace game
