/*
 * Loads the boss records from JSON and finds them by map number, scene or boss name. A map lookup
 * takes two steps: the number picks a pair, and the pair's template path picks the record. Records
 * are searched in list order, so the first match wins. Lookups return plain pointers into the
 * bosses vector, good while the config lives and the vector stays unchanged; Share turns one into
 * an owner of the whole config.
 */
#include "game/enemies/MapBossConfig.h"

#include "engine/core/Format.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace game {

namespace {

using engine::json::Json;

// An empty string counts as blank. The range from tab to carriage return covers the ASCII line and
// page breaks; wider Unicode spaces count as text.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// Reads a list member whose null entries stand for "no entry": a null pair keeps its map number
// with no templates, a null record is dropped.
template <class T>
void ReadList(const Json& j, const char* key, std::vector<T>& out, bool keepNulls) {
    const auto it = j.find(key);
    // A missing or null member leaves the list as it was, while an empty list in the JSON clears
    // it.
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) throw engine::json::JsonReadError(std::string("'") + key + "': expected a list");
    out.clear();
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& entry = (*it)[i];
        if (entry.is_null()) {
            // Position matters where the index is the map number: in [A, null, B], B must stay at
            // 2, and dropping the null would move it to 1.
            if (keepNulls) out.emplace_back();
            continue;
        }
        T item;
        // The label names the entry being read, such as "bosses[3]".
        engine::json::ReadValue(entry, item, std::string(key) + "[" + std::to_string(i) + "]");
        out.push_back(std::move(item));
    }
}

}  // namespace

void MapBossPairDefinition::Read(const nlohmann::json& j) {
    using engine::json::Read;
    Read(j, "mapName", mapName);
    Read(j, "firstBossPrefab", firstBossPrefab);
    Read(j, "secondBossPrefab", secondBossPrefab);
}

// The keys equal the field names. A field added to the struct needs a line here as well, or it
// keeps its initial value whatever the asset says.
void MapBossDefinition::Read(const nlohmann::json& j) {
    using engine::json::Read;
    Read(j, "mapName", mapName);
    Read(j, "sceneName", sceneName);
    Read(j, "bossName", bossName);
    Read(j, "description", description);
    Read(j, "bossPrefab", bossPrefab);
    Read(j, "healthFormulaMultiplier", healthFormulaMultiplier);
    Read(j, "moveSpeed", moveSpeed);
    Read(j, "blessingRadius", blessingRadius);
    Read(j, "blessingHealthBonus", blessingHealthBonus);
    Read(j, "blessingMoveSpeedBonus", blessingMoveSpeedBonus);
    Read(j, "blessingDuration", blessingDuration);
    Read(j, "blessingCooldown", blessingCooldown);
    Read(j, "firstCellPauseDuration", firstCellPauseDuration);
    Read(j, "pauseEveryMovedCells", pauseEveryMovedCells);
    Read(j, "routePauseDuration", routePauseDuration);
    Read(j, "spawnMirroredBoss", spawnMirroredBoss);
    Read(j, "additionalCurrentWaveMonsterCount", additionalCurrentWaveMonsterCount);
    Read(j, "stunRadius", stunRadius);
    Read(j, "stunCooldown", stunCooldown);
    Read(j, "stunDuration", stunDuration);
    Read(j, "dartRadius", dartRadius);
    Read(j, "dartCooldown", dartCooldown);
    Read(j, "dartProjectileSpeed", dartProjectileSpeed);
    Read(j, "dartLaunchDelay", dartLaunchDelay);
    Read(j, "betrayalRadius", betrayalRadius);
    Read(j, "betrayalCooldown", betrayalCooldown);
    Read(j, "betrayalSpawnEffectPrefab", betrayalSpawnEffectPrefab);
    Read(j, "sealNeedleRadius", sealNeedleRadius);
    Read(j, "sealNeedleCooldown", sealNeedleCooldown);
    Read(j, "sealNeedleProjectileSpeed", sealNeedleProjectileSpeed);
    Read(j, "swordQiRadius", swordQiRadius);
    Read(j, "swordQiCooldown", swordQiCooldown);
    Read(j, "swordQiProjectileSpeed", swordQiProjectileSpeed);
    Read(j, "swordQiPrefab", swordQiPrefab);
    Read(j, "swordQiSealEffectPrefab", swordQiSealEffectPrefab);
    Read(j, "reviveCooldown", reviveCooldown);
    Read(j, "reviveEffectPrefab", reviveEffectPrefab);
    Read(j, "darknessCooldown", darknessCooldown);
    Read(j, "darknessDuration", darknessDuration);
    Read(j, "darknessVisibleRadius", darknessVisibleRadius);
    Read(j, "sandstormAttackDamageReductionPercent", sandstormAttackDamageReductionPercent);
    Read(j, "sandstormEffectPrefab", sandstormEffectPrefab);
    Read(j, "damageToHealthChance", damageToHealthChance);
    Read(j, "destroyBuildableCooldown", destroyBuildableCooldown);
    Read(j, "destroyBuildableEffectDelay", destroyBuildableEffectDelay);
    Read(j, "destroyBuildableEffectPrefab", destroyBuildableEffectPrefab);
    Read(j, "destroyBuildableFadeDuration", destroyBuildableFadeDuration);
}

void MapBossConfig::Read(const nlohmann::json& j) {
    // Null pairs are kept because their index is the map number; bosses are found by content, so
    // null records can go.
    ReadList(j, "mapBossPairs", mapBossPairs, true);
    ReadList(j, "bosses", bosses, false);
}

const MapBossDefinition* MapBossConfig::GetForMapId(int mapId, int bossOrder) const {
    // This also keeps last from being -1, since std::clamp needs its upper bound to be no less
    // than its lower one.
    if (bosses.empty() || mapBossPairs.empty()) return nullptr;
    const int last = static_cast<int>(mapBossPairs.size()) - 1;
    // With 3 pairs, map 7 uses pair 2 and map -1 uses pair 0.
    const int used = std::clamp(mapId, 0, last);
    if (used != mapId) {
        engine::Log::Warning(engine::Format("[MapBossConfig] 地图 ID {0} 越界，使用地图配置 {1}。", mapId, used));
    }
    const MapBossPairDefinition& pair = mapBossPairs[static_cast<size_t>(used)];
    // The second slot falls back to the first template when it names none. Both choices are
    // members of the pair, so the reference binds without a copy.
    const std::string& wanted =
        bossOrder < 1 || pair.secondBossPrefab.empty() ? pair.firstBossPrefab : pair.secondBossPrefab;
    // A pair without a template is a map without a boss and is not logged. The error below is for
    // a template that is named but has no record.
    if (wanted.empty()) return nullptr;
    for (const MapBossDefinition& definition : bosses) {
        if (definition.bossPrefab == wanted) return &definition;
    }
    engine::Log::Error("[MapBossConfig] 地图 " + pair.mapName + " 引用的 Boss 预制体没有对应详细配置。");
    return nullptr;
}

const MapBossDefinition* MapBossConfig::GetForScene(const std::string& sceneName) const {
    // Without this, an empty name would equal the sceneName of the first record that leaves it
    // empty.
    if (IsBlank(sceneName)) return nullptr;
    for (const MapBossDefinition& definition : bosses) {
        if (definition.sceneName == sceneName) return &definition;
        // Both tests run on one record before the next, so an earlier match by mapName beats a
        // later one by sceneName.
        if (IsBlank(definition.sceneName) && definition.mapName == sceneName) return &definition;
    }
    return nullptr;
}

const MapBossDefinition* MapBossConfig::GetForBossName(const std::string& bossName) const {
    // An empty name would otherwise match a record that has no bossName.
    if (bossName.empty()) return nullptr;
    for (const MapBossDefinition& definition : bosses) {
        if (definition.bossName == bossName) return &definition;
    }
    return nullptr;
}

std::shared_ptr<const MapBossDefinition> MapBossConfig::Share(const std::shared_ptr<const MapBossConfig>& config,
                                                              const MapBossDefinition* definition) {
    if (config == nullptr || definition == nullptr) return nullptr;
    // The aliasing constructor points at the record but shares ownership of the config, so nothing
    // is copied and the config outlives its users. The record must belong to that config, or it is
    // not kept alive.
    return std::shared_ptr<const MapBossDefinition>(config, definition);
}

}  // namespace game
