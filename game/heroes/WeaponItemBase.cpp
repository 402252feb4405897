/*
 * Fills an item from JSON, the inherited fields first, then the four that weapon items add.
 */
#include "game/heroes/WeaponItemBase.h"

#include "engine/core/JsonRead.h"

namespace game {

void WeaponItemBase::Read(const nlohmann::json& j) {
    ItemBase::Read(j);
    engine::json::Read(j, "isFragment", isFragment);
    engine::json::Read(j, "compoundNum", compoundNum);
    engine::json::Read(j, "sellPrice", sellPrice);
    engine::json::Read(j, "weaponId", weaponId);
}

}  // namespace game
