#pragma once
// One row of the leaderboard as the service sends it.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace game {

class PlayerRankInfo {
public:
    void Read(const nlohmann::json& j);
    // Replaces `out` with the object rows of j[key] when that is a list; otherwise leaves it as it is.
    static void ReadRows(const nlohmann::json& j, const char* record, const char* key, std::vector<PlayerRankInfo>& out);

    int rank = 0;                 // place from 1
    std::string username;
    std::string nickname;         // chosen by a player: show it as plain text
    std::string rankName;         // rank code
    int rankStars = 0;
    std::string currentAvatarId;
};

}  // namespace game
