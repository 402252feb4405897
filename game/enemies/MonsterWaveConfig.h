#pragma once
// The wave list of the wave spawner ("Config/MonsterWaveConfig"): entry i is wave i + 1; past the
// list the spawner makes endless waves from the last entry. A malformed entry is reported when
// the list loads, naming its wave: a bad number keeps its default, and a wave whose monster
// template is missing or unknown spawns nothing.

#include "engine/core/Assets.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace game {

struct MonsterSingleWave {
    // Template path of every monster of the wave on both roads.
    std::string monsterPrefab;
    // Spawn steps; each step makes one monster per road.
    int monsterCount = 10;
    // Base health of the wave's monsters before the side bonus.
    int currentWaveMonsterHP = 10;
};

class MonsterWaveConfig : public engine::ConfigAssetBase<MonsterWaveConfig> {
public:
    static constexpr const char* ResourcePath = "Config/MonsterWaveConfig";

    // Reads the list; logs one error per problem of an entry, naming its wave.
    void Read(const nlohmann::json& j) override;

    std::vector<MonsterSingleWave> waves;
};

}  // namespace game
