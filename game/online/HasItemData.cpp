/*
 * Fills an inventory entry from the "itemID" and "itemCount" fields of a JSON object.
 */
#include "game/online/HasItemData.h"

#include "engine/core/JsonRead.h"

namespace game {

void HasItemData::Read(const nlohmann::json& j) {
    engine::json::Read(j, "itemID", itemID);
    engine::json::Read(j, "itemCount", itemCount);
}

}  // namespace game
