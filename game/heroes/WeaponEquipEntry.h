#pragma once
// One hero's equipped weapon in the match loadout.

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace game {

class WeaponEquipEntry {
public:
    WeaponEquipEntry() = default;
    WeaponEquipEntry(std::string character, std::string weapon)
        : characterId(std::move(character)), weaponId(std::move(weapon)) {}

    void Read(const nlohmann::json& j);

    std::string characterId;   // the hero's Id
    std::string weaponId;      // a weapon id; may be empty
};

}  // namespace game
