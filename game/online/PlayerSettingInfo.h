#pragma once
// Settings the game service keeps for the player.

#include <nlohmann/json_fwd.hpp>

namespace game {

class PlayerSettingInfo {
public:
    void Read(const nlohmann::json& j);

    int mapStyle = 0;   // the map the player plays, counted from 1
};

}  // namespace game
