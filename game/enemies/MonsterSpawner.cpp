#include "game/enemies/MonsterSpawner.h"

#include "game/enemies/Monster.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace game {

namespace {

constexpr double MAX_HEALTH = static_cast<double>(INT_MAX);

// A double value into a whole health: capped at the largest int, otherwise through single
// precision (which decides ties) to the nearest whole number, halves to even, at least 1.
int ToWholeHealth(double value) {
    if (value >= MAX_HEALTH) return INT_MAX;
    const float single = static_cast<float>(value);
    return std::max(1, static_cast<int>(std::nearbyint(single)));
}

}  // namespace

// -- health formulas --

float MonsterSpawner::GetBossDynamicDifficulty(int wave) {
    if (wave <= 5) return 0.25f;
    if (wave <= 8) return 0.22f;
    return 0.20f;
}

float MonsterSpawner::GetMonsterHealthBonus(int wave, GridFaction faction) {
    const bool enemy = faction == GridFaction::Enemy;
    if (wave < 9) return 0.0f;
    if (wave <= 18) return enemy ? 0.20f : 0.15f;
    if (wave <= 27) return enemy ? 0.30f : 0.25f;
    if (wave <= 40) return enemy ? 0.40f : 0.35f;
    return enemy ? 1.0f : 0.35f;
}

int MonsterSpawner::CalculateMonsterHealth(int baseHealth, int wave, GridFaction faction) {
    const int base = std::max(1, baseHealth);
    const float bonus = GetMonsterHealthBonus(wave, faction);
    return ToWholeHealth((1.0 + static_cast<double>(bonus)) * static_cast<double>(base));
}

int MonsterSpawner::EndlessWaveBaseHealth(int wave) {
    // Single precision, left to right, as the tuned numbers were made.
    const float w = static_cast<float>(wave);
    float value = w * 5.5f;
    value = value * w;
    value = value / 10.0f;
    return 10 * static_cast<int>(std::nearbyint(value));
}

// -- wave definitions --

std::optional<MonsterSingleWave> MonsterSpawner::GetWaveDefinition(int wave) const {
    const MonsterWaveConfig* config = monsterWaveConfig_.get();
    if (config == nullptr || config->waves.empty()) {
        engine::Log::Error("怪物波次配置为空，无法生成敌人。", this);
        return std::nullopt;
    }
    const int count = static_cast<int>(config->waves.size());
    if (wave >= 1 && wave <= count) return config->waves[static_cast<size_t>(wave - 1)];
    const MonsterSingleWave& last = config->waves.back();
    if (last.monsterPrefab.empty()) {
        engine::Log::Error("最后一波没有配置怪物预制体，无法生成无限波次。", this);
        return std::nullopt;
    }
    MonsterSingleWave endless;
    endless.monsterPrefab = last.monsterPrefab;
    endless.monsterCount = EndlessWaveMonsterCount(wave);
    endless.currentWaveMonsterHP = EndlessWaveBaseHealth(wave);
    return endless;
}

int MonsterSpawner::CalculateBossHealthForCurrentWave(float bossMultiplier) const {
    const std::optional<MonsterSingleWave> definition = GetWaveDefinition(currentWave_);
    if (!definition) return 1;
    const float factor = GetBossDynamicDifficulty(currentWave_);
    const int count = std::max(0, definition->monsterCount);
    const int baseHealth = std::max(0, definition->currentWaveMonsterHP);
    const float multiplier = std::max(0.0f, bossMultiplier);
    const double value = static_cast<double>(factor) * (static_cast<double>(count) * static_cast<double>(baseHealth)) *
                         static_cast<double>(multiplier);
    const int result = ToWholeHealth(value);
    engine::Log::Info(engine::Format("第 {0} 回合 Boss 动态血量：{1:0.##} × ", currentWave_, factor) +
                          engine::Format("({0} × {1}) × {2:0.##} = {3}", count, baseHealth, multiplier, result),
                      this);
    return result;
}

// -- revival records --

void MonsterSpawner::RecordDeadMonster(const Monster* deadMonster) {
    if (deadMonster == nullptr || deadMonster->SourcePrefab().empty()) return;
    DeadMonsterRecord record;
    record.prefab = deadMonster->SourcePrefab();
    record.maxHealth = std::max(1, static_cast<int>(std::nearbyint(deadMonster->MaxHP())));
    (deadMonster->Faction == GridFaction::Enemy ? deadEnemyMonsters_ : deadPlayerMonsters_).push_back(record);
}

const std::vector<MonsterSpawner::DeadMonsterRecord>& MonsterSpawner::DeadMonsters(GridFaction faction) const {
    return faction == GridFaction::Enemy ? deadEnemyMonsters_ : deadPlayerMonsters_;
}

}  // namespace game
