#pragma once
// One rank: a level of the ladder and the stars on it. Built from the service's 8-digit rank code
// (group number and place, 4 digits each) and turned back into one. A plain value: the player data
// replaces it on every profile refresh, and only Change moves it.

#include <memory>
#include <string>

namespace game {

class LevelData;
class LevelInfoConfig;

class CurLevelInfo {
public:
    // No level and 0 stars.
    CurLevelInfo() = default;
    // The rank that a code and a star count describe on the shipped ladder (see the .cpp).
    CurLevelInfo(const std::string& networkdata, int curStar);
    // The same on a given ladder.
    CurLevelInfo(std::shared_ptr<const LevelInfoConfig> config, const std::string& networkdata, int curStar);

    // The lowest level with 1 star; no level and 0 stars when the ladder or its first group is missing.
    static CurLevelInfo CreateDefault();
    static CurLevelInfo CreateDefault(std::shared_ptr<const LevelInfoConfig> config);

    // True when the code is exactly 8 ASCII digits.
    static bool IsValidRankCode(const std::string& code);

    bool IsMinimumLevel() const;
    // A won (victory) or lost match worth starcount stars (below 1 counts as 1). Nothing without a level.
    void Change(bool victory, int starcount = 1);
    // One star up or down, moving between levels at the edges.
    void ChangeSingleStar(bool victory);
    // The rank code of the current level; empty without a level.
    std::string CreateNetrankName() const;

    // Star offset of group number rankIndex (from 1), place rankLevel (from 1); -1 when out of range.
    static int GetRankStarOffset(const LevelInfoConfig* config, int rankIndex, int rankLevel);
    // Stars between two ranks (positive when the new one is lower); -1 with a warning on any failure.
    static int ReckonChangeStarCount(const std::string& originalrankNameNet, int originalRankStars,
                                     const std::string& newrankNameNet, int newRankStars);

    const LevelInfoConfig* config() const { return config_.get(); }

    int CurStars = 0;
    const LevelData* data = nullptr;   // one of the ladder's own levels, or nullptr

private:
    void Build(const std::string& networkdata, int curStar);
    bool StepUp();
    bool StepDown();

    std::shared_ptr<const LevelInfoConfig> config_;   // keeps `data` alive
};

}  // namespace game
