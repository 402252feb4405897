/*
 * Reads the shared item fields first, then the pill's own energy amount.
 */
#include "game/props/Item_XingJunWan.h"

#include "engine/core/JsonRead.h"

namespace game {

void Item_XingJunWan::Read(const nlohmann::json& j) {
    ItemBase::Read(j);
    engine::json::Read(j, "energyrestorenum", energyrestorenum);
}

}  // namespace game
