/*
 * Finds the weapon configured for a unit by comparing the unit's Id with that of each entry's
 * character prototype.
 */
#include "game/ai/AIWeaponEquipEntry.h"

#include "game/match/PlacedItemBase.h"
#include "game/match/TemplatePrototypes.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Templates.h"

namespace game {

void AIWeaponEquipEntry::Read(const nlohmann::json& j) {
    engine::json::Read(j, "character", character);
    engine::json::Read(j, "weapon", weapon);
}

std::string AIWeaponEquipEntry::CharacterId() const {
    const PlacedItemBase* prototype = TemplatePrototypes::Find(character);
    return prototype != nullptr ? prototype->Id : std::string();
}

bool AIWeaponEquipEntry::HasWeapon() const {
    return !weapon.empty() && engine::Templates::Exists(weapon);
}

const AIWeaponEquipEntry* AIWeaponEquipEntry::FindFor(const std::vector<AIWeaponEquipEntry>& entries,
                                                      const std::string& unitId) {
    // An entry without a valid character template also has an empty CharacterId, so an empty
    // unitId would match it.
    if (unitId.empty()) return nullptr;
    for (const AIWeaponEquipEntry& entry : entries) {
        // An entry whose weapon is missing is passed over, so a later one for the same Id can
        // still serve.
        if (entry.HasWeapon() && entry.CharacterId() == unitId) return &entry;
    }
    return nullptr;
}

}  // namespace game
