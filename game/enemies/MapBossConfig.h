#pragma once
// The map bosses ("Config/MapBossConfig"): per map number the templates of its two boss slots,
// and one tuning record per boss (speed, route pauses and every skill's numbers; a skill whose
// main numbers are 0 is off). Templates are resource paths; a pair entry finds its record by
// comparing paths. Read-only once loaded: lookups change nothing.

#include "engine/core/Assets.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace game {

// The two boss slots of one map.
struct MapBossPairDefinition {
    std::string mapName;            // only named in the error of a missing record
    std::string firstBossPrefab;    // boss template of slot 0
    std::string secondBossPrefab;   // slot 1; empty: slot 1 uses the first template

    void Read(const nlohmann::json& j);
};

// One boss's tuning. Times in seconds of scaled time, distances in world units in the board
// plane, templates as resource paths (empty: none).
struct MapBossDefinition {
    std::string mapName;       // matched by the scene lookup when sceneName is blank
    std::string sceneName;
    std::string bossName;      // object name prefix, key of the by-name lookup
    std::string description;   // designer's note; never read
    std::string bossPrefab;    // the template made; a pair entry finds the record by it
    float healthFormulaMultiplier = 1.0f;
    float moveSpeed = 1.1f;
    float blessingRadius = 2.0f;
    float blessingHealthBonus = 0.3f;
    float blessingMoveSpeedBonus = 0.3f;
    float blessingDuration = 3.0f;
    float blessingCooldown = 7.0f;
    float firstCellPauseDuration = 1.0f;
    int pauseEveryMovedCells = 2;   // 0 or less: no pause after the first point
    float routePauseDuration = 1.0f;
    bool spawnMirroredBoss = true;
    int additionalCurrentWaveMonsterCount = 0;
    float stunRadius = 0.0f;
    float stunCooldown = 0.0f;
    float stunDuration = 0.0f;
    float dartRadius = 0.0f;
    float dartCooldown = 0.0f;
    float dartProjectileSpeed = 8.0f;
    float dartLaunchDelay = 1.0f;
    float betrayalRadius = 0.0f;
    float betrayalCooldown = 0.0f;
    std::string betrayalSpawnEffectPrefab;
    float sealNeedleRadius = 0.0f;
    float sealNeedleCooldown = 0.0f;
    float sealNeedleProjectileSpeed = 9.0f;
    float swordQiRadius = 0.0f;
    float swordQiCooldown = 0.0f;
    float swordQiProjectileSpeed = 9.0f;
    std::string swordQiPrefab;
    std::string swordQiSealEffectPrefab;
    float reviveCooldown = 0.0f;
    std::string reviveEffectPrefab;
    float darknessCooldown = 0.0f;
    float darknessDuration = 2.0f;
    float darknessVisibleRadius = 2.0f;
    float sandstormAttackDamageReductionPercent = 0.0f;   // 0 to 100
    std::string sandstormEffectPrefab;
    float damageToHealthChance = 0.0f;                     // 0 to 1
    float destroyBuildableCooldown = 0.0f;
    float destroyBuildableEffectDelay = 0.6f;
    std::string destroyBuildableEffectPrefab;
    float destroyBuildableFadeDuration = 1.0f;

    void Read(const nlohmann::json& j);
};

class MapBossConfig : public engine::ConfigAssetBase<MapBossConfig> {
public:
    static constexpr const char* ResourcePath = "Config/MapBossConfig";

    void Read(const nlohmann::json& j) override;

    // The record of boss slot bossOrder (below 1: the first) of map mapId, clamped to the pair
    // list with a warning; nullptr when either list is empty, the slot names no template, or
    // (with an error line) no record has the template.
    const MapBossDefinition* GetForMapId(int mapId, int bossOrder) const;
    // The first record whose sceneName is the name, or whose sceneName is blank and whose
    // mapName is the name; nullptr when none (a blank name matches nothing).
    const MapBossDefinition* GetForScene(const std::string& sceneName) const;
    // The first record of that bossName; nullptr for an empty name or none.
    const MapBossDefinition* GetForBossName(const std::string& bossName) const;

    // A record of this asset kept alive with it.
    static std::shared_ptr<const MapBossDefinition> Share(const std::shared_ptr<const MapBossConfig>& config,
                                                          const MapBossDefinition* definition);

    std::vector<MapBossPairDefinition> mapBossPairs;   // index = map number
    std::vector<MapBossDefinition> bosses;
};

}  // namespace game
