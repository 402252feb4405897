#pragma once
// Brings the map's bosses into the match. On its first frame it reads the two boss slots of the
// profile's map from "Config/MapBossConfig" (the scene's record when the map has none; slot 1 =
// slot 0 when the map names one boss), waits for the battle and then handles the wave spawner's
// OnWaveChanged after the spawner's own handler: one roll per wave change for the next slot only,
// at most two bosses per match. A boss walks the player's road and, mirrored, a copy walks the
// opponent's at the same moment; each joins the new wave's live list and count. One per battle
// scene, made by GameManager's creation through EnsureExists.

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
    // The boss on the player's road and, when mirrored, its copy on the opponent's; nothing
    // without a record or template.
    void SpawnBossPair(const std::shared_ptr<const MapBossDefinition>& bossDefinition);

    // The chance 0 to 1 that boss slot bossIndex joins the wave that begins.
    static float GetSpawnChance(int bossIndex, int wave);
    // One boss at the first point of the road, set up, listed and counted by the spawner (when
    // given); nullptr without a road, template or controller.
    static MapBossController* Spawn(const std::shared_ptr<const MapBossDefinition>& definition, GridFaction faction,
                                    const std::vector<engine::Vector3>& path, MonsterSpawner* spawner);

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

    std::array<std::shared_ptr<const MapBossDefinition>, 2> bossDefinitions_;
    engine::Ref<MonsterSpawner> monsterSpawner_;
    bool listening_ = false;
    int spawnedBossCount_ = 0;
};

}  // namespace game
