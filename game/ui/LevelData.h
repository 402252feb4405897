#pragma once
// One level of the rank ladder: its group's name, its place in the group and the stars that fill
// it. All values come from the ladder asset ("LevelInfoConfig").

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace game {

class LevelData {
public:
    void Read(const nlohmann::json& j);

    // The group name alone when the level hides its numeral, else name + "." + numeral ("黄金.三").
    std::string GetDisplayName() const;
    // 1..5 give "一".."五"; any other number its decimal digits.
    static std::string ToChineseRankLevel(int level);

    int levelindex = 0;          // 0-based index of the level's group in the ladder
    std::string rankName;        // the group's display name
    int rankLevel = 0;           // 1-based place within the group
    int MaxStar = 0;             // stars that fill the level
    bool hideRankLevel = false;  // show the name without the numeral
    bool unlimitedStars = false; // stars only accumulate here; wins never move past it
};

}  // namespace game
