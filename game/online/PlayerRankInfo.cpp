#include "game/online/PlayerRankInfo.h"

#include "game/online/ProfileJson.h"

namespace game {

void PlayerRankInfo::Read(const nlohmann::json& j) {
    using namespace profilejson;
    constexpr const char* record = "PlayerRankInfo";
    ReadInt(j, record, "rank", rank);
    ReadText(j, record, "username", username);
    ReadText(j, record, "nickname", nickname);
    ReadText(j, record, "rankName", rankName);
    ReadInt(j, record, "rankStars", rankStars);
    ReadText(j, record, "currentAvatarId", currentAvatarId);
}

}  // namespace game
