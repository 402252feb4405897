#pragma once
// Weapon ids as the service and old loadouts may send them, mapped to the templates' ids.

#include <string>

namespace game {

class WeaponIdUtility {
public:
    // The six legacy English ids become their Chinese ids; any other text comes back unchanged.
    static std::string Normalize(const std::string& weaponId);
};

}  // namespace game
