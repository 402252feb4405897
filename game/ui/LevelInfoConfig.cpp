/*
 * Loads the rank ladder, hands out its lowest level and checks that the positions written in its
 * levels match where they really stand. A failed load is remembered in a service of the current
 * world, so later calls there return early.
 */
#include "game/ui/LevelInfoConfig.h"

#include "engine/core/JsonRead.h"

namespace game {

namespace {
// Remembers a missing ladder, so its absence is reported once and not on every rank built.
struct LadderLoadState : engine::WorldService {
    bool missing = false;
};
}  // namespace

void LevelDataGroup::Read(const nlohmann::json& j) {
    engine::json::Read(j, "levels", levels);
}

std::shared_ptr<const LevelInfoConfig> LevelInfoConfig::Instance() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    LadderLoadState& state = world->Service<LadderLoadState>();
    if (state.missing) return nullptr;
    auto config = engine::Assets::Load<LevelInfoConfig>(ResourcePath);
    if (!config) state.missing = true;
    return config;
}

void LevelInfoConfig::Read(const nlohmann::json& j) {
    engine::json::Read(j, "levelInfos", levelInfos);
}

const LevelData* LevelInfoConfig::LowestLevel() const {
    // Both lists are tested, because front() on an empty vector is undefined.
    if (levelInfos.empty() || levelInfos.front().levels.empty()) return nullptr;
    // Points into this config's own storage, so the caller must keep the config alive while using
    // it.
    return &levelInfos.front().levels.front();
}

std::vector<std::string> LevelInfoConfig::FindInconsistentLevels() const {
    std::vector<std::string> problems;
    for (size_t g = 0; g < levelInfos.size(); ++g) {
        const auto& levels = levelInfos[g].levels;
        for (size_t l = 0; l < levels.size(); ++l) {
            const LevelData& level = levels[l];
            // Groups count from 0 and places from 1: the third level of the second group must say
            // levelindex 1 and rankLevel 3.
            if (level.levelindex != static_cast<int>(g) || level.rankLevel != static_cast<int>(l) + 1) {
                problems.push_back(level.rankName + " at group " + std::to_string(g) + ", place " +
                                   std::to_string(l + 1) + " says levelindex " + std::to_string(level.levelindex) +
                                   ", rankLevel " + std::to_string(level.rankLevel));
            }
        }
    }
    return problems;
}

}  // namespace game
