/*
 * Fills one pairing of hero and weapon from the JSON members of the same names.
 */
#include "game/heroes/WeaponEquipEntry.h"

#include "engine/core/JsonRead.h"

namespace game {

void WeaponEquipEntry::Read(const nlohmann::json& j) {
    engine::json::Read(j, "characterId", characterId);
    engine::json::Read(j, "weaponId", weaponId);
}

}  // namespace game
