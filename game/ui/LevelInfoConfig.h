#pragma once
// The rank ladder asset ("LevelInfoConfig"): groups (tiers) lowest first, each a list of levels
// lowest first. Every level's levelindex and rankLevel must equal its real position.

#include "game/ui/LevelData.h"

#include "engine/core/Assets.h"

#include <memory>
#include <vector>

namespace game {

class LevelDataGroup {
public:
    void Read(const nlohmann::json& j);

    std::vector<LevelData> levels;
};

class LevelInfoConfig : public engine::ConfigAssetBase<LevelInfoConfig> {
public:
    static constexpr const char* ResourcePath = "LevelInfoConfig";

    // The ladder, loaded on first use and kept; nullptr when the asset is missing (logged once).
    static std::shared_ptr<const LevelInfoConfig> Instance();

    void Read(const nlohmann::json& j) override;

    // The lowest level (first level of the first group); nullptr when there is none.
    const LevelData* LowestLevel() const;
    // Positions that disagree with levelindex / rankLevel, one text per level; empty when consistent.
    std::vector<std::string> FindInconsistentLevels() const;

    std::vector<LevelDataGroup> levelInfos;
};

}  // namespace game
