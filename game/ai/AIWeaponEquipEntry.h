#pragma once
// One weapon for the AI's units: every unit of the character template's Id that enters the AI's
// bag mounts the weapon template.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace game {

struct AIWeaponEquipEntry {
    std::string character;   // template path of a placed item; only its Id is used
    std::string weapon;      // template path of a weapon

    void Read(const nlohmann::json& j);

    // The Id of the item the character template makes; empty without such a template.
    std::string CharacterId() const;
    // A weapon template is registered at `weapon`.
    bool HasWeapon() const;

    // The first entry whose character has this Id and whose weapon exists; nullptr when none
    // does or the Id is empty.
    static const AIWeaponEquipEntry* FindFor(const std::vector<AIWeaponEquipEntry>& entries,
                                             const std::string& unitId);
};

}  // namespace game
