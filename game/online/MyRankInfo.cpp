/*
 * Reads the player's row from JSON through the profilejson helpers, each call given the record
 * name, the field name and the member to fill.
 */
#include "game/online/MyRankInfo.h"

#include "game/online/ProfileJson.h"

namespace game {

void MyRankInfo::Read(const nlohmann::json& j) {
    using namespace profilejson;
    constexpr const char* record = "MyRankInfo";
    ReadInt(j, record, "myRank", myRank);
    ReadText(j, record, "myUsername", myUsername);
    ReadText(j, record, "nickname", nickname);
    ReadText(j, record, "myRankName", myRankName);
    ReadInt(j, record, "myRankStars", myRankStars);
    ReadText(j, record, "myCurrentAvatarId", myCurrentAvatarId);
}

}  // namespace game
