#pragma once
// Brings the map's bosses into the match. On its first frame it reads the two boss slots of the
// profile's map from "Config/MapBossConfig" (the scene's record when the map has none; slot 1 =
// slot 0 when the map names one boss), waits for the battle and then handles the wave spawner's
// OnWaveChanged after the spawner's own handler: one roll per wave change for the next slot only,
// at most two bosses per match. A boss walks the player's road and, mirrored, a copy walks the
// opponent's at the same moment; each joins the new wave's live list and count. One per battle
// scene, made by GameManager's creation through EnsureExists. Before the battle it makes every
// boss (and dart) its slots could have walking at once and keeps them in its pool, so the bosses
// of the match are taken from there instead of being made while it runs.

#include "game/enemies/MapBossPool.h"
#include "game/match/GridFaction.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"

#include <array>
#include <memory>
#include <vector>

namespace game {

class MapBossController;
class MonsterSpawner;
struct MapBossDefinition;

class MapBossAutoSpawner : public engine::Component {
public:
    static constexpr const char* ObjectName = "[Map Boss Spawner]";
    // The development switch: the first boss joins wave 1 without a roll. Off by default.
    static constexpr const char* BossTestSetting = "game.bossTest";

    // A new "[Map Boss Spawner]" object with a spawner, unless the scene holds one.
    static void EnsureExists();
    static void Create() { EnsureExists(); }

    // The handler of the wave spawner's OnWaveChanged: tries the next boss for the wave that begins.
    void TrySpawnBossForWave();
    // The boss on the player's road and, when mirrored, its copy on the opponent's, from the pool
    // when one waits there; nothing without a record or template.
    void SpawnBossPair(const std::shared_ptr<const MapBossDefinition>& bossDefinition);

    // The chance 0 to 1 that boss slot bossIndex joins the wave that begins.
    static float GetSpawnChance(int bossIndex, int wave);
    // One new boss at the first point of the road, set up, listed and counted by the spawner (when
    // given); nullptr without a road, template or controller.
    static MapBossController* Spawn(const std::shared_ptr<const MapBossDefinition>& definition, GridFaction faction,
                                    const std::vector<engine::Vector3>& path, MonsterSpawner* spawner);
    // The bosses kept for the next spawns (see MapBossPool).
    const MapBossPool& Pool() const { return pool_; }

    const std::shared_ptr<const MapBossDefinition>& BossDefinition(int slot) const;
    int SpawnedBossCount() const { return spawnedBossCount_; }
    // The wave spawner whose wave changes are heard; empty until the battle starts.
    MonsterSpawner* WaveSpawner() const { return monsterSpawner_.get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine StartAfterBattleBegins();
    // Slots from the profile's map, else the scene's record; slot 1 falls back to slot 0.
    void ResolveBossSlots();
    // Fills the pool with the bosses of both slots, mirrored copies included, and the darts they
    // may throw at once.
    void PrewarmBosses();
    // The Spawn above with the boss taken from (or adopted by) the pool.
    MapBossController* SpawnPooled(const std::shared_ptr<const MapBossDefinition>& definition, GridFaction faction,
                                   const std::vector<engine::Vector3>& path, MonsterSpawner* spawner);
    // A new boss of the record's template at position; nullptr (with an error line) without one.
    static MapBossController* MakeBoss(const MapBossDefinition& definition, const engine::Vector3& position);
    // Names, configures, lists and counts a boss just made or taken.
    static MapBossController* SetUp(MapBossController& boss, const std::shared_ptr<const MapBossDefinition>& definition,
                                    GridFaction faction, MonsterSpawner* spawner);

    std::array<std::shared_ptr<const MapBossDefinition>, 2> bossDefinitions_;
    engine::Ref<MonsterSpawner> monsterSpawner_;
    bool listening_ = false;
    int spawnedBossCount_ = 0;
    MapBossPool pool_;
};

}  // namespace game
