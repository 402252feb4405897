/*
 * Turns leaderboard rows from a reply into PlayerRankInfo objects: ReadRows looks up the list, and
 * Read fills each row through the lenient profilejson readers.
 */
#include "game/online/PlayerRankInfo.h"

#include "game/online/ProfileJson.h"

#include <nlohmann/json.hpp>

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

void PlayerRankInfo::ReadRows(const nlohmann::json& j, const char* record, const char* key,
                              std::vector<PlayerRankInfo>& out) {
    const nlohmann::json* rows = profilejson::FindArray(j, record, key);
    if (rows == nullptr) return;
    // Cleared only after the list is found: a missing, null or mistyped member keeps the previous
    // rows, while an empty list empties them.
    out.clear();
    for (const auto& row : *rows) {
        if (!row.is_object()) continue;
        PlayerRankInfo info;
        info.Read(row);
        out.push_back(std::move(info));
    }
}

}  // namespace game
