/*
 * Fills one rank level from JSON and composes its display name from the group name and a numeral.
 */
#include "game/ui/LevelData.h"

#include "engine/core/JsonRead.h"

namespace game {

void LevelData::Read(const nlohmann::json& j) {
    engine::json::Read(j, "levelindex", levelindex);
    engine::json::Read(j, "rankName", rankName);
    engine::json::Read(j, "rankLevel", rankLevel);
    engine::json::Read(j, "MaxStar", MaxStar);
    engine::json::Read(j, "hideRankLevel", hideRankLevel);
    engine::json::Read(j, "unlimitedStars", unlimitedStars);
}

std::string LevelData::GetDisplayName() const {
    if (hideRankLevel) return rankName;
    return rankName + "." + ToChineseRankLevel(rankLevel);
}

std::string LevelData::ToChineseRankLevel(int level) {
    static const char* const numerals[] = {"一", "二", "三", "四", "五"};
    // The test keeps the index inside the five-entry table: 3 reads numerals[2], "三", while 0 and
    // 6 come back as "0" and "6".
    if (level >= 1 && level <= 5) return numerals[level - 1];
    return std::to_string(level);
}

}  // namespace game
