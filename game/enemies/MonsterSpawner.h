#pragma once
// The battle scene's wave driver. A wave is a number of spawn steps; each step makes one monster
// at the start of the player's road and its twin at the start of the opponent's, each with its
// side's health bonus. The spawner counts the monsters alive in the wave, ends the wave when none
// lives and no step is pending, raises the wave number and begins the next wave 2 s later. Past
// the configured list come endless waves made from its last entry. It also keeps, per side, the
// monsters killed in the current wave for a boss to revive, and makes converted monsters.
// The scene holds one; find it with engine::FindObjectOfType<MonsterSpawner>().

#include "game/enemies/MonsterPool.h"
#include "game/enemies/MonsterWaveConfig.h"
#include "game/match/GridFaction.h"
#include "game/match/PooledSpineEffectType.h"

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RecycledBlocks.h"
#include "engine/time/Routine.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class GameManager;
class Monster;

class MonsterSpawner : public engine::Component {
public:
    // A killed monster that a boss may revive: its template and its maximum health.
    struct DeadMonsterRecord {
        engine::RecycledString prefab;
        int maxHealth = 1;
    };

    // -- scene settings --
    const MonsterWaveConfig* GetMonsterWaveConfig() const { return monsterWaveConfig_.get(); }
    void SetMonsterWaveConfig(std::shared_ptr<const MonsterWaveConfig> config) {
        monsterWaveConfig_ = std::move(config);
    }
    // Parent of every monster made; a new object "Monsters" on the first frame when unset.
    engine::Transform* MonsterParent() const { return monsterParent_.get(); }
    void SetMonsterParent(engine::Transform* parent);
    float firstSpawnTime = 5.0f;            // the battle's start to the first wave's generation
    float spawnIntervalTime = 2.0f;         // a wave change to the next wave's generation
    float monsterSpawnIntervalTime = 0.5f;  // before each spawn step
    // Fills the monster pool on the first frame with enough of each template for its biggest
    // wave on both roads, so the waves reuse monsters instead of making them while they play.
    bool prewarmMonsters = false;
    // Pooled effects made on the first frame too, as type and count (SpineEffectPool::Prewarm).
    std::vector<std::pair<PooledSpineEffectType, int>> prewarmEffects;

    // -- state --
    int CurrentWave() const { return currentWave_; }
    // Monsters of the wave that live and are counted.
    int CurrentMonsterCount() const { return currentMonsterCount_; }
    // Spawn steps of the current wave still to run.
    int PendingMonsterCount() const { return pendingMonsterCount_; }
    // Raised after every change of the counted monsters.
    engine::CallbackList<> OnCurrentMonsterCountChanged;
    // Raised when a finished wave has raised the wave number.
    engine::CallbackList<> OnWaveChanged;

    // Ends the wave when no counted monster lives and no step is pending.
    void CheckMonsterWaveFinished();
    // Resets the per-wave state and schedules the next wave's generation.
    void ChangeWave();
    // Counts one monster down (every monster death raises hub event 1).
    void OnMonsterDead();
    // Sets the pending steps from the current wave's definition and generates at once.
    void MonsterGenerate();
    // Adds spawn steps to the current wave; they are spawned even after its generation ended.
    void AddMonstersToCurrentWave(int additionalCount);
    // Counts one more monster made elsewhere (the boss spawner's bosses).
    void RegisterExternalMonster();
    // The monsters kept for the next spawns (see MonsterPool).
    const MonsterPool& Pool() const { return pool_; }

    // Pushes a revival record onto the stack of the monster's side (from its death report).
    // Nothing for a missing monster or one without a template.
    void RecordDeadMonster(const Monster* deadMonster);
    // The side's records, oldest first.
    const std::vector<DeadMonsterRecord>& DeadMonsters(GridFaction faction) const;
    // Revives the side's most recently killed monster at `position`; false (revivedMonster
    // nullptr) when no record yields a monster.
    bool TryReviveLastMonster(GridFaction faction, const engine::Vector3& position, Monster*& revivedMonster);
    // Makes a monster of the current wave at `position` on a side; false without a definition or
    // template.
    bool TrySpawnConvertedMonster(GridFaction faction, const engine::Vector3& position,
                                  Monster*& convertedMonster);

    // The definition of a wave: the list entry, or an endless wave made from the last entry past
    // the list; empty (with an error line) without one.
    std::optional<MonsterSingleWave> GetWaveDefinition(int wave) const;
    // A boss's health for the current wave (logged).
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

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetCurrentWave(int wave);
    void SetCurrentMonsterCount(int count);
    void OnGameFailed();
    // Pending steps from the current wave's definition (0 without one); whether one exists.
    bool ResetPendingFromDefinition();
    void PublishWave() const;
    void ReadDevelopmentKeys();
    void PrewarmPool();
    // Shares every wave's template path and gives the live monster list room for the biggest
    // wave, so neither grows while the battle runs.
    void PrepareWaveLists();

    engine::Routine WaitForBattleThenGenerate();
    engine::Routine WaitThenGenerate();
    engine::Routine GenerateWave();
    void StartGeneration();
    // Whether a routine will still spawn this wave's pending steps.
    bool IsGenerationScheduled() const;
    // A wave's definition as GetWaveDefinition gives it, without copying the template path: it
    // points into `config`, which the holder keeps.
    struct WaveView {
        const std::string* monsterPrefab = nullptr;
        int monsterCount = 0;
        int currentWaveMonsterHP = 0;
    };
    bool FindWaveDefinition(const MonsterWaveConfig* config, int wave, WaveView& out) const;
    // One monster of the wave's template at the start of the side's road.
    void SpawnOnRoad(const WaveView& definition, GridFaction faction, int stepNumber);
    // Instantiates a monster template under the monster parent, facing its side; nullptr (the new
    // object destroyed) when the template is missing or carries no Monster.
    Monster* CreateMonster(const std::string& prefab, const engine::Vector3& position, GridFaction faction);
    void SetUpMonster(Monster& monster, const std::string& prefab, int health, GridFaction faction);
    // The spawner's own copy of a template path, shared by its monsters.
    const std::shared_ptr<const std::string>& SharedPrefab(const std::string& prefab);
    void CountAndListMonster(Monster& monster);
    std::vector<DeadMonsterRecord>& DeadMonstersOf(GridFaction faction);

    std::shared_ptr<const MonsterWaveConfig> monsterWaveConfig_;
    engine::Ref<engine::Transform> monsterParent_;
    int currentWave_ = 1;
    int currentMonsterCount_ = 0;
    std::vector<DeadMonsterRecord> deadPlayerMonsters_;   // newest last
    std::vector<DeadMonsterRecord> deadEnemyMonsters_;
    int pendingMonsterCount_ = 0;
    int nextSpawnNumber_ = 1;   // numbers the wave's monster names
    engine::RoutineHandle waitRoutine_;         // the start wait or the pause between waves
    engine::RoutineHandle generationRoutine_;
    engine::Ref<GameManager> gameFailedSource_;
    bool listening_ = false;
    bool developerKeys_ = false;
    MonsterPool pool_;
    std::vector<std::shared_ptr<const std::string>> prefabs_;
    std::string nameScratch_;   // a spawned monster's name, built in place
};

}  // namespace game
