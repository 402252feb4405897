/*
 * Turns wave changes into boss spawns. Start runs one coroutine that resolves the slot records,
 * fills the pool, waits for the battle and subscribes TrySpawnBossForWave; from then on the wave
 * event drives the spawning. spawnedBossCount_ is both the index of the slot to try next and the
 * count that ends the tries. A successful try goes through SpawnBossPair to SpawnPooled, which
 * takes a boss from the pool or makes one, and SetUp then configures and lists it. Records travel
 * as shared pointers, so a boss can hold its own without depending on the spawner's slots.
 */
#include "game/enemies/MapBossAutoSpawner.h"

#include "game/enemies/BossDartProjectile.h"
#include "game/enemies/MapBossConfig.h"
#include "game/enemies/MapBossController.h"
#include "game/enemies/MapBossPool.h"
#include "game/enemies/Monster.h"
#include "game/enemies/MonsterSpawner.h"
#include "game/match/GameManager.h"
#include "game/online/GameData.h"

#include "engine/core/Assets.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace game {

namespace {

// The waves from which each slot can join, and how fast its chance grows per wave after that.
constexpr int FIRST_BOSS_EARLIEST_WAVE = 4;
// At this rate the first slot has a chance of 0.25 in wave 4 and is certain from wave 7.
constexpr float FIRST_BOSS_CHANCE_PER_WAVE = 0.25f;
constexpr int SECOND_BOSS_EARLIEST_WAVE = 8;
// Wave 8 gives 0.2, and the chance reaches 1 in wave 12.
constexpr float SECOND_BOSS_CHANCE_PER_WAVE = 0.2f;

// A null manager counts as not running, so a caller may dereference the manager after a true
// result.
bool IsMatchRunning(const GameManager* manager) { return manager != nullptr && !manager->IsGameOver(); }

// "{bossName}_{side}", composed in place where it fits, so a kept boss's name takes no string.
void NameBoss(engine::GameObject& boss, const std::string& bossName, GridFaction faction) {
    const std::string_view side = GridFactionName(faction);
    std::array<char, MapBossPool::NameRoom> text;
    // The 1 is for the underscore. No terminator is stored, because the view below carries its
    // length, so a name that fills the buffer exactly still fits.
    if (bossName.size() + 1 + side.size() > text.size()) {
        boss.SetName(engine::Format("{0}_{1}", bossName, side));
        return;
    }
    char* end = std::copy(bossName.begin(), bossName.end(), text.data());
    *end++ = '_';
    end = std::copy(side.begin(), side.end(), end);
    boss.SetName(std::string_view(text.data(), static_cast<size_t>(end - text.data())));
}

}  // namespace

void MapBossAutoSpawner::EnsureExists() {
    // A second spawner would keep its own count and listen to the same waves, so repeated calls
    // must leave a single one.
    if (engine::FindObjectOfType<MapBossAutoSpawner>(true) != nullptr) return;
    engine::GameObject::Create(ObjectName)->AddComponent<MapBossAutoSpawner>();
}

const std::shared_ptr<const MapBossDefinition>& MapBossAutoSpawner::BossDefinition(int slot) const {
    // An index out of range reads the nearest slot: -1 gives slot 0 and 5 gives slot 1. The
    // reference is therefore valid, though the pointer behind it may be empty.
    return bossDefinitions_[static_cast<size_t>(std::clamp(slot, 0, static_cast<int>(bossDefinitions_.size()) - 1))];
}

// -- lifecycle --

void MapBossAutoSpawner::Start() { StartRoutine(StartAfterBattleBegins()); }

void MapBossAutoSpawner::OnDestroy() {
    // Before the battle there is no subscription to take back, and the wave spawner may already be
    // gone when the scene is torn down. Otherwise the handler has to go, or the event would call
    // into a destroyed component.
    if (MonsterSpawner* spawner = monsterSpawner_.get(); spawner != nullptr && listening_) {
        spawner->OnWaveChanged.Remove(this, &MapBossAutoSpawner::TrySpawnBossForWave);
    }
    listening_ = false;
    monsterSpawner_.Reset();
}

void MapBossAutoSpawner::ResolveBossSlots() {
    // Without the asset the match simply has no bosses; nothing to report.
    std::shared_ptr<const MapBossConfig> config;
    if (engine::Assets::Exists(MapBossConfig::ResourcePath)) {
        config = engine::Assets::Load<MapBossConfig>(MapBossConfig::ResourcePath);
    }
    if (config) {
        const GameData* data = GameData::Instance();
        // Without profile data the bosses of map 0 are used.
        const int mapId = data != nullptr ? data->CurrentMapId() : 0;
        bossDefinitions_[0] = MapBossConfig::Share(config, config->GetForMapId(mapId, 0));
        bossDefinitions_[1] = MapBossConfig::Share(config, config->GetForMapId(mapId, 1));
        // The scene lookup replaces slot 0 alone; an empty slot 1 then gets the same record
        // through the copy below.
        if (!bossDefinitions_[0]) {
            bossDefinitions_[0] = MapBossConfig::Share(config, config->GetForScene(engine::SceneManager::ActiveSceneName()));
        }
    }
    // From here both slots may point to one record, so the same boss can join twice. PrewarmBosses
    // counts for that case.
    if (!bossDefinitions_[1]) bossDefinitions_[1] = bossDefinitions_[0];
}

engine::Routine MapBossAutoSpawner::StartAfterBattleBegins() {
    ResolveBossSlots();
    // Slot 0 decides for the whole match: without a template there, neither the pool nor the
    // subscription is set up, even if slot 1 has a record.
    if (!bossDefinitions_[0] || bossDefinitions_[0]->bossPrefab.empty()) co_return;
    PrewarmBosses();

    // A game over also ends the wait, so the coroutine does not linger when the battle never
    // starts. Prewarming has already happened by now, which keeps that work out of the battle.
    co_await engine::WaitUntil([] {
        const GameManager* manager = GameManager::Instance();
        return manager != nullptr && (manager->IsBattleStarted() || manager->IsGameOver());
    });
    // The wait can span many frames, so the manager is fetched again and the reason for waking is
    // checked.
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr || manager->IsGameOver()) co_return;
    MonsterSpawner* spawner = engine::FindObjectOfType<MonsterSpawner>();
    if (spawner == nullptr) co_return;

    // The wave spawner subscribed its own handler on its first frame, long before the battle: it
    // empties the live list and schedules the wave first, so a boss is the new wave's first member.
    monsterSpawner_ = spawner;
    spawner->OnWaveChanged.Add(this, &MapBossAutoSpawner::TrySpawnBossForWave);
    listening_ = true;
    // The subscription waits for the next change. With wave 1 already current, the test start has
    // to call the handler itself.
    if (manager->bossTest && spawner->CurrentWave() == 1) TrySpawnBossForWave();
}

void MapBossAutoSpawner::PrewarmBosses() {
    int darts = 0;
    for (size_t slot = 0; slot < bossDefinitions_.size(); ++slot) {
        const MapBossDefinition* definition = bossDefinitions_[slot].get();
        // A template that cannot be found is skipped quietly here; MakeBoss logs it if the slot is
        // spawned later.
        if (definition == nullptr || definition->bossPrefab.empty() || !engine::Templates::Exists(definition->bossPrefab)) {
            continue;
        }
        // Each slot joins once; both slots may walk together.
        int count = 0;
        bool blessing = false;
        // The count is per template, not per slot. Two mirrored slots with different templates ask
        // for 2 each; when they share one, both passes ask for 4.
        for (const auto& each : bossDefinitions_) {
            if (!each || each->bossPrefab != definition->bossPrefab) continue;
            count += each->spawnMirroredBoss ? 2 : 1;
            // One slot with a working blessing is enough to request it for the template. The three
            // conditions match those in MapBossController::StartSkillRoutines and should change
            // together with them.
            blessing = blessing || (each->blessingRadius > 0.0f && each->blessingDuration > 0.0f &&
                                    each->blessingCooldown > 0.0f);
        }
        pool_.Prewarm(definition->bossPrefab, count, blessing, *this);
        if (definition->dartRadius > 0.0f && definition->dartCooldown > 0.0f) {
            // Darts are added up per slot, whatever the template: two mirrored slots with darts
            // give 4, requested in one call after the loop.
            darts += definition->spawnMirroredBoss ? 2 : 1;
        }
    }
    if (darts > 0) BossDartProjectile::Prewarm(darts);
}

// -- tries --

void MapBossAutoSpawner::TrySpawnBossForWave() {
    // Once both slots are used up, later wave changes end here.
    if (spawnedBossCount_ >= static_cast<int>(bossDefinitions_.size())) return;
    MonsterSpawner* spawner = monsterSpawner_.get();
    const GameManager* manager = GameManager::Instance();
    if (spawner == nullptr || !IsMatchRunning(manager)) return;

    const int index = spawnedBossCount_;
    const int wave = spawner->CurrentWave();
    // The test switch skips the roll for the first slot in wave 1 only; the second slot still
    // follows its normal chance.
    const bool testStart = manager->bossTest && wave == 1 && index == 0;
    if (!testStart) {
        const float chance = GetSpawnChance(index, wave);
        // No roll at all while the chance is 0, so early waves leave the random sequence alone.
        if (!(chance > 0.0f) || engine::Random::value() > chance) return;
    }
    SpawnBossPair(bossDefinitions_[static_cast<size_t>(index)]);
    // The slot is used up even when nothing could be made, so a missing template is not tried
    // again each wave. The next slot waits for a later wave change.
    ++spawnedBossCount_;
}

float MapBossAutoSpawner::GetSpawnChance(int bossIndex, int wave) {
    if (bossIndex == 0) {
        if (wave < FIRST_BOSS_EARLIEST_WAVE) return 0.0f;
        // Subtracting one less than the earliest wave makes that wave count as the first step:
        // wave 5 gives (5 - 3) * 0.25 = 0.5. The clamp holds the result at 1 in late waves.
        return std::clamp(static_cast<float>(wave - (FIRST_BOSS_EARLIEST_WAVE - 1)) * FIRST_BOSS_CHANCE_PER_WAVE, 0.0f,
                          1.0f);
    }
    if (bossIndex == 1) {
        if (wave < SECOND_BOSS_EARLIEST_WAVE) return 0.0f;
        return std::clamp(static_cast<float>(wave - (SECOND_BOSS_EARLIEST_WAVE - 1)) * SECOND_BOSS_CHANCE_PER_WAVE,
                          0.0f, 1.0f);
    }
    return 0.0f;
}

// -- spawning --

void MapBossAutoSpawner::SpawnBossPair(const std::shared_ptr<const MapBossDefinition>& bossDefinition) {
    if (!bossDefinition || bossDefinition->bossPrefab.empty()) return;
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    MonsterSpawner* spawner = monsterSpawner_.get();
    // The two spawns are independent: if the player's road is empty, the mirrored boss is still
    // tried on the other road.
    SpawnPooled(bossDefinition, GridFaction::Player, manager->roadPathWorldSpace, spawner);
    if (bossDefinition->spawnMirroredBoss) {
        SpawnPooled(bossDefinition, GridFaction::Enemy, manager->enemyRoadPathWorldSpace, spawner);
    }
}

MapBossController* MapBossAutoSpawner::Spawn(const std::shared_ptr<const MapBossDefinition>& definition,
                                             GridFaction faction, const std::vector<engine::Vector3>& path,
                                             MonsterSpawner* spawner) {
    // The empty check has to come before path.front(), which is undefined on an empty vector.
    if (!definition || path.empty()) return nullptr;
    MapBossController* boss = MakeBoss(*definition, path.front());
    return boss != nullptr ? SetUp(*boss, definition, faction, spawner) : nullptr;
}

MapBossController* MapBossAutoSpawner::SpawnPooled(const std::shared_ptr<const MapBossDefinition>& definition,
                                                   GridFaction faction, const std::vector<engine::Vector3>& path,
                                                   MonsterSpawner* spawner) {
    if (!definition || path.empty()) return nullptr;
    MapBossController* boss = pool_.Take(definition->bossPrefab, path.front());
    // When no boss is waiting, one is made on the spot and handed to the pool under its template
    // path before it is set up. Both ways then meet in SetUp.
    if (boss == nullptr) {
        boss = MakeBoss(*definition, path.front());
        if (boss == nullptr) return nullptr;
        pool_.Adopt(*boss, definition->bossPrefab, *this);
    }
    return SetUp(*boss, definition, faction, spawner);
}

MapBossController* MapBossAutoSpawner::MakeBoss(const MapBossDefinition& definition, const engine::Vector3& position) {
    engine::GameObject* created = engine::Templates::Instantiate(definition.bossPrefab, position, engine::Quaternion::identity());
    if (created == nullptr) {
        engine::Log::Error("[MapBossAutoSpawner] Boss 预制体 " + definition.bossPrefab + " 不存在，无法生成 Boss。");
        return nullptr;
    }
    auto* boss = created->GetComponent<MapBossController>();
    // SetUp puts the Monster into the live list without checking it, so an object lacking either
    // component is destroyed here instead of being returned.
    if (boss == nullptr || created->GetComponent<Monster>() == nullptr) {
        engine::Log::Error("[MapBossAutoSpawner] Boss 预制体 " + definition.bossPrefab +
                           " 缺少 MapBossController 或 Monster 组件。");
        engine::Object::Destroy(created);
        return nullptr;
    }
    return boss;
}

MapBossController* MapBossAutoSpawner::SetUp(MapBossController& boss,
                                             const std::shared_ptr<const MapBossDefinition>& definition,
                                             GridFaction faction, MonsterSpawner* spawner) {
    engine::GameObject* created = boss.gameObject();
    Monster* monster = created->GetComponent<Monster>();
    NameBoss(*created, definition->bossName, faction);
    // Configure runs before the boss is listed, so code walking currentWaveMonsters finds it with
    // its faction and health already set. Without a spawner its health is 1 and it is not counted.
    boss.Configure(definition, faction, spawner);
    if (GameManager* manager = GameManager::Instance()) manager->currentWaveMonsters.push_back(monster);
    if (spawner != nullptr) spawner->RegisterExternalMonster();
    return &boss;
}

}  // namespace game
