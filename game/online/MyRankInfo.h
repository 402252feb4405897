#pragma once
// The player's own leaderboard row.

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace game {

class MyRankInfo {
public:
    void Read(const nlohmann::json& j);

    int myRank = 0;               // 0 or less: not on the board
    std::string myUsername;
    std::string nickname;
    std::string myRankName;       // rank code
    int myRankStars = 0;
    std::string myCurrentAvatarId;
};

}  // namespace game
