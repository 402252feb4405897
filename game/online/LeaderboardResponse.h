#pragma once
// The reply of GetLeaderboard: the top rows and the player's own row, flat.

#include "game/online/MyRankInfo.h"
#include "game/online/PlayerRankInfo.h"

#include <vector>

namespace game {

class LeaderboardResponse {
public:
    void Read(const nlohmann::json& j);
    // The player's row as a MyRankInfo record.
    MyRankInfo ToMyRankInfo() const;

    std::vector<PlayerRankInfo> topPlayers;
    int myRank = 0;
    std::string myUsername;
    std::string nickname;
    std::string myRankName;
    int myRankStars = 0;
    std::string myCurrentAvatarId;
};

}  // namespace game
