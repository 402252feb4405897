#pragma once
// One row of the leaderboard as the service sends it.

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace game {

class PlayerRankInfo {
public:
    void Read(const nlohmann::json& j);

    int rank = 0;                 // place from 1
    std::string username;
    std::string nickname;         // chosen by a player: show it as plain text
    std::string rankName;         // rank code
    int rankStars = 0;
    std::string currentAvatarId;
};

}  // namespace game
