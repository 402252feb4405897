#pragma once
// The battle scene's wave driver. A wave is a number of spawn steps; each step makes one monster
// at the start of the player's road and its twin at the start of the opponent's, each with its
// side's health bonus. The wave ends when no counted monster lives and no step is pending; the
// next begins 2 s later. Past the configured list come endless waves made from its last entry.
// It also keeps per side the monsters killed in the current wave, for a boss to revive.

#include "game/enemies/MonsterWaveConfig.h"
#include "game/match/GridFaction.h"

#include "engine/core/Component.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class Monster;

class MonsterSpawner : public engine::Component {
public:
    // A killed monster that a boss may revive: its template and its maximum health.
    struct DeadMonsterRecord {
        std::string prefab;
        int maxHealth = 1;
    };

    const MonsterWaveConfig* GetMonsterWaveConfig() const { return monsterWaveConfig_.get(); }
    void SetMonsterWaveConfig(std::shared_ptr<const MonsterWaveConfig> config) { monsterWaveConfig_ = std::move(config); }

    int CurrentWave() const { return currentWave_; }

    // Pushes a revival record onto the stack of the monster's side (from its death report).
    // Nothing for a missing monster or one without a template.
    void RecordDeadMonster(const Monster* deadMonster);
    const std::vector<DeadMonsterRecord>& DeadMonsters(GridFaction faction) const;

    // The definition of a wave: the list entry, or an endless wave made from the last entry
    // past the list; empty (with an error line) without one.
    std::optional<MonsterSingleWave> GetWaveDefinition(int wave) const;
    // A boss's health for the current wave.
    int CalculateBossHealthForCurrentWave(float bossMultiplier) const;

    // The boss health factor of a wave.
    static float GetBossDynamicDifficulty(int wave);
    // The side's health bonus of a wave (a fraction: 0.15 is +15 %).
    static float GetMonsterHealthBonus(int wave, GridFaction faction);
    // A monster's health on a side: the base (at least 1) with the side's bonus, rounded half to
    // even in single precision, at least 1.
    static int CalculateMonsterHealth(int baseHealth, int wave, GridFaction faction);
    // The base health of an endless wave: 10 x (wave x 5.5 x wave / 10 rounded half to even).
    static int EndlessWaveBaseHealth(int wave);
    static int EndlessWaveMonsterCount(int wave) { return wave + 9; }

private:
    std::shared_ptr<const MonsterWaveConfig> monsterWaveConfig_;
    int currentWave_ = 1;
    std::vector<DeadMonsterRecord> deadPlayerMonsters_;   // newest last
    std::vector<DeadMonsterRecord> deadEnemyMonsters_;
};

}  // namespace game
