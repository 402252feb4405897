/*
 * Reads the player's kept settings; an unusable mapStyle leaves the old value.
 */
#include "game/online/PlayerSettingInfo.h"

#include "game/online/ProfileJson.h"

namespace game {

void PlayerSettingInfo::Read(const nlohmann::json& j) {
    profilejson::ReadInt(j, "PlayerSettingInfo", "mapStyle", mapStyle);
}

}  // namespace game
