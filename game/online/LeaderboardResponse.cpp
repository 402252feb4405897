/*
 * Reads a leaderboard reply field by field and copies the player's part into a MyRankInfo. The row
 * list goes through PlayerRankInfo::ReadRows, the rest through the profilejson helpers.
 */
#include "game/online/LeaderboardResponse.h"

#include "game/online/ProfileJson.h"

#include <nlohmann/json.hpp>

namespace game {

void LeaderboardResponse::Read(const nlohmann::json& j) {
    using namespace profilejson;
    constexpr const char* record = "LeaderboardResponse";
    PlayerRankInfo::ReadRows(j, record, "topPlayers", topPlayers);
    ReadInt(j, record, "myRank", myRank);
    ReadText(j, record, "myUsername", myUsername);
    ReadText(j, record, "nickname", nickname);
    ReadText(j, record, "myRankName", myRankName);
    ReadInt(j, record, "myRankStars", myRankStars);
    ReadText(j, record, "myCurrentAvatarId", myCurrentAvatarId);
}

// Copies by value, so the record stays valid after the response is gone; topPlayers is left out.
MyRankInfo LeaderboardResponse::ToMyRankInfo() const {
    MyRankInfo info;
    info.myRank = myRank;
    info.myUsername = myUsername;
    info.nickname = nickname;
    info.myRankName = myRankName;
    info.myRankStars = myRankStars;
    info.myCurrentAvatarId = myCurrentAvatarId;
    return info;
}

}  // namespace game
