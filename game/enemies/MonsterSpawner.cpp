/*
 * Turns a list of waves into walking monsters, one timed step after another, and moves to the next
 * wave when nothing is left to spawn or kill. Two numbers drive it: pendingMonsterCount_ holds the
 * steps still to spawn, currentMonsterCount_ the counted monsters alive. Deaths lower the second
 * through OnMonsterDead, its change event runs CheckMonsterWaveFinished, and a finished wave
 * changes the wave number, whose event starts the pause before the next generation. Wave, revived
 * and converted monsters share one path: CreateMonster, a name, SetUpMonster, CountAndListMonster.
 * Waves past the end of the list come from formulas.
 */
#include "game/enemies/MonsterSpawner.h"

#include "game/enemies/Monster.h"
#include "game/heroes/WeaponFragmentDropManager.h"
#include "game/match/EventCenter.h"
#include "game/match/GameManager.h"
#include "game/match/SpineEffectPool.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace game {

namespace {

constexpr double MAX_HEALTH = static_cast<double>(INT_MAX);

// A double value into a whole health: capped at the largest int, otherwise through single
// precision (which decides ties) to the nearest whole number, halves to even, at least 1.
int ToWholeHealth(double value) {
    if (value >= MAX_HEALTH) return INT_MAX;
    // Base health 30 with a bonus of 0.15f gives about 34.50000018 as a double; single precision
    // makes it exactly 34.5, which rounds to the even 34. Rounding the double directly would give
    // 35.
    const float single = static_cast<float>(value);
    return std::max(1, static_cast<int>(std::nearbyint(single)));
}

// Monsters of the opponent's road face the other way.
engine::Quaternion FacingOf(GridFaction faction) {
    if (faction == GridFaction::Enemy) return engine::Quaternion::Euler(0.0f, 180.0f, 0.0f);
    return engine::Quaternion::identity();
}

// A missing manager counts as not running. Whether the battle has begun is not asked here;
// WaitForBattleThenGenerate waits for that.
bool IsMatchRunning(const GameManager* manager) { return manager != nullptr && !manager->IsGameOver(); }

// Room in the live list for the bosses of a wave (two pairs) and their helpers.
constexpr size_t BOSS_ROOM = 16;

}  // namespace

// -- lifecycle --

void MonsterSpawner::Start() {
    // A parent set before Start is kept. This comes before PrewarmPool, which makes its monsters
    // under it.
    if (!monsterParent_) monsterParent_ = engine::GameObject::Create("Monsters")->transform();
    // The spawner listens to its own events: a changed count tests for the end of the wave, a
    // changed wave number schedules the next generation.
    OnCurrentMonsterCountChanged.Add(this, &MonsterSpawner::CheckMonsterWaveFinished);
    OnWaveChanged.Add(this, &MonsterSpawner::ChangeWave);
    EventCenter::Instance()->AddEventListener(GameEvent::怪物死亡, this, &MonsterSpawner::OnMonsterDead);
    listening_ = true;
    if (GameManager* manager = GameManager::Instance()) {
        manager->GameFailed.Add(this, &MonsterSpawner::OnGameFailed);
        // Remembered so that OnDestroy unsubscribes from this same manager, whatever Instance()
        // returns by then.
        gameFailedSource_ = manager;
    }
    developerKeys_ = engine::Settings::GetBool(GameManager::DeveloperKeysSetting, false);

    nextSpawnNumber_ = 1;
    deadPlayerMonsters_.reserve(Monster::LIST_RESERVE);
    deadEnemyMonsters_.reserve(Monster::LIST_RESERVE);
    if (prewarmMonsters) {
        PrewarmPool();
        WeaponFragmentDropManager::Prewarm();   // what a monster's death may drop
    }
    for (const auto& [type, count] : prewarmEffects) SpineEffectPool::Prewarm(type, count);
    PrepareWaveLists();
    // Sets the first wave's steps directly, since no wave change has fired yet; with 0 pending,
    // GenerateWave would skip its loop.
    ResetPendingFromDefinition();
    waitRoutine_ = StartRoutine(WaitForBattleThenGenerate());
    PublishWave();
}

void MonsterSpawner::OnDestroy() {
    // Start may not have run, in which case there is nothing to take back.
    if (listening_) {
        OnCurrentMonsterCountChanged.Remove(this, &MonsterSpawner::CheckMonsterWaveFinished);
        OnWaveChanged.Remove(this, &MonsterSpawner::ChangeWave);
        EventCenter::Instance()->RemoveEventListener(GameEvent::怪物死亡, this, &MonsterSpawner::OnMonsterDead);
        listening_ = false;
    }
    if (GameManager* manager = gameFailedSource_.get()) {
        manager->GameFailed.Remove(this, &MonsterSpawner::OnGameFailed);
    }
    gameFailedSource_.Reset();
}

void MonsterSpawner::Update() {
    if (developerKeys_) ReadDevelopmentKeys();
}

// Counts for monsters spawned from now on; those already walking stay where they are, while kept
// ones move under the new parent when the pool hands them out.
void MonsterSpawner::SetMonsterParent(engine::Transform* parent) { monsterParent_ = parent; }

// No further wave once the match is lost.
void MonsterSpawner::OnGameFailed() { StopAllRoutines(); }

void MonsterSpawner::PrewarmPool() {
    const MonsterWaveConfig* config = monsterWaveConfig_.get();
    if (config == nullptr) return;
    // A template used by several waves is met several times, but each time with the same target,
    // so once that many wait Prewarm adds none. Waves of 10 and 14 of one template ask for 28: the
    // larger count, for two roads.
    for (const MonsterSingleWave& wave : config->waves) {
        if (wave.monsterPrefab.empty() || !engine::Templates::Exists(wave.monsterPrefab)) continue;
        int biggest = 0;
        for (const MonsterSingleWave& other : config->waves) {
            if (other.monsterPrefab == wave.monsterPrefab) biggest = std::max(biggest, other.monsterCount);
        }
        pool_.Prewarm(wave.monsterPrefab, 2 * biggest, monsterParent_.get(), *this);
    }
}

void MonsterSpawner::PrepareWaveLists() {
    int biggest = 0;
    if (const MonsterWaveConfig* config = monsterWaveConfig_.get()) {
        for (const MonsterSingleWave& wave : config->waves) {
            biggest = std::max(biggest, wave.monsterCount);
            // Makes the shared name now, so that SetUpMonster finds it during the battle instead
            // of allocating it.
            if (!wave.monsterPrefab.empty()) SharedPrefab(wave.monsterPrefab);
        }
    }
    // Both roads' monsters of the biggest wave and the bosses that join it.
    const size_t room = std::max(Monster::LIST_RESERVE, static_cast<size_t>(2 * biggest) + BOSS_ROOM);
    // A biggest wave of 30 asks for 2 * 30 + 16 = 76 places, or LIST_RESERVE if that is more.
    if (GameManager* manager = GameManager::Instance()) manager->currentWaveMonsters.reserve(room);
}

// J takes one pending step and one counted monster away; K skips to the next wave number.
void MonsterSpawner::ReadDevelopmentKeys() {
    if (engine::Input::GetKeyDown(engine::KeyCode::J)) {
        // Never below 0: a negative count would carry into later waves and end them early.
        pendingMonsterCount_ = std::max(0, pendingMonsterCount_ - 1);
        // Comes after the pending count is lowered, because this call fires the wave-end check,
        // which reads both. With one of each left, a single press ends the wave.
        SetCurrentMonsterCount(std::max(0, currentMonsterCount_ - 1));
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::K)) SetCurrentWave(currentWave_ + 1);
}

// -- state --

void MonsterSpawner::SetCurrentWave(int wave) {
    // Stored before the event, as ChangeWave reads the new number.
    currentWave_ = wave;
    OnWaveChanged.Invoke();
}

void MonsterSpawner::SetCurrentMonsterCount(int count) {
    // Changes of the count go through here so that the wave-end check runs after them, even when
    // the value stays the same.
    currentMonsterCount_ = count;
    OnCurrentMonsterCountChanged.Invoke();
}

// Overwrites the pending steps rather than adding to them, so steps from AddMonstersToCurrentWave
// that are still waiting are dropped. Without a definition the count becomes 0.
bool MonsterSpawner::ResetPendingFromDefinition() {
    WaveView definition;
    const bool found = FindWaveDefinition(monsterWaveConfig_.get(), currentWave_, definition);
    pendingMonsterCount_ = found ? definition.monsterCount : 0;
    return found;
}

// The HUD shows the wave through the match manager and hub event 5.
void MonsterSpawner::PublishWave() const {
    // Written before the event, so a listener that reads the manager's wave finds the new one.
    if (GameManager* manager = GameManager::Instance()) manager->currentWave = currentWave_;
    EventCenter::Instance()->EventTrigger(GameEvent::波次变化);
}

// -- counting and the end of a wave --

void MonsterSpawner::OnMonsterDead() {
    // This call may already finish the wave: when the last monster dies with nothing pending, the
    // next wave is set up before the lines below run.
    SetCurrentMonsterCount(currentMonsterCount_ - 1);
    if (engine::Log::InfoEnabled()) engine::Log::Info(engine::Format("当前敌人数量 {0}", currentMonsterCount_), this);
    // Brings a count below 0 back, for example after the death of a monster that was not counted.
    // The check fires again here, but returns if the new wave has steps pending.
    if (currentMonsterCount_ <= 0) SetCurrentMonsterCount(0);
}

// For a monster made elsewhere: the wave stays open until its death is reported through 怪物死亡. It
// is counted but not added to currentWaveMonsters here.
void MonsterSpawner::RegisterExternalMonster() { SetCurrentMonsterCount(currentMonsterCount_ + 1); }

void MonsterSpawner::CheckMonsterWaveFinished() {
    if (!IsMatchRunning(GameManager::Instance())) return;
    // Both must be used up. Without the pending test, killing the first monsters before the next
    // step spawns would end the wave early.
    if (currentMonsterCount_ > 0 || pendingMonsterCount_ > 0) return;
    SetCurrentWave(currentWave_ + 1);
    PublishWave();
    // Follows the wave change because it looks up currentWave_. The generation begins after a
    // pause and finds the new steps waiting. A wave of 0 steps stays at 0 and is passed by the
    // check at the end of GenerateWave.
    ResetPendingFromDefinition();
    if (engine::Log::InfoEnabled()) engine::Log::Info(engine::Format("当前波次 {0} 完成", currentWave_), this);
}

void MonsterSpawner::ChangeWave() {
    GameManager* manager = GameManager::Instance();
    if (!IsMatchRunning(manager)) return;
    // Revival reaches back no further than the current wave: records of the earlier one are
    // dropped here.
    deadPlayerMonsters_.clear();
    deadEnemyMonsters_.clear();
    // The list only: monsters still walking (a boss's helpers) live on uncounted by it.
    manager->currentWaveMonsters.clear();
    // Names start over with the wave, so its first step is numbered 1 again.
    nextSpawnNumber_ = 1;
    // A wave that passes at once changes the wave again before the pause is over: the newer
    // wave's pause replaces the older one, so the wave is generated once.
    StopRoutine(waitRoutine_);
    waitRoutine_ = StartRoutine(WaitThenGenerate());
    if (engine::Log::InfoEnabled()) engine::Log::Info(engine::Format("更换波次 {0}", currentWave_), this);
}

// -- generation --

engine::Routine MonsterSpawner::WaitForBattleThenGenerate() {
    // Game over also ends the wait, so the routine does not linger when a match ends before its
    // battle starts.
    co_await engine::WaitUntil([] {
        const GameManager* manager = GameManager::Instance();
        return manager != nullptr && (manager->IsBattleStarted() || manager->IsGameOver());
    });
    if (GameManager::Instance()->IsGameOver()) co_return;
    // GenerateWave pauses before its first step too, so the first monster appears after
    // firstSpawnTime plus monsterSpawnIntervalTime.
    co_await engine::WaitSeconds(firstSpawnTime);
    StartGeneration();
}

engine::Routine MonsterSpawner::WaitThenGenerate() {
    co_await engine::WaitSeconds(spawnIntervalTime);
    // The match may have ended during the pause.
    if (IsMatchRunning(GameManager::Instance())) StartGeneration();
}

// One generation at a time, so no step is spawned twice as fast.
void MonsterSpawner::StartGeneration() {
    // Replacing a running generation loses no steps: the pending count and the next number are
    // fields of the spawner, and the new routine carries on from them.
    StopRoutine(generationRoutine_);
    generationRoutine_ = StartRoutine(GenerateWave());
}

bool MonsterSpawner::IsGenerationScheduled() const {
    // A running pause counts as well, because the generation it leads to will spawn whatever is
    // pending by then.
    return generationRoutine_.IsRunning() || waitRoutine_.IsRunning();
}

void MonsterSpawner::MonsterGenerate() {
    // Refills the current wave to its full number of steps. Monsters already walking stay counted,
    // and the numbering goes on.
    ResetPendingFromDefinition();
    StartGeneration();
}

engine::Routine MonsterSpawner::GenerateWave() {
    // The wave's definition points into the list, kept here for the whole generation.
    const std::shared_ptr<const MonsterWaveConfig> config = monsterWaveConfig_;
    WaveView definition;
    if (!FindWaveDefinition(config.get(), currentWave_, definition)) co_return;
    if (!engine::Templates::Exists(*definition.monsterPrefab)) {
        // Reported when the list loaded; the wave passes without monsters instead of stalling.
        engine::Log::Error(engine::Format("第 {0} 波的怪物预制体 {1} 不存在，本波不生成怪物。", currentWave_,
                                          *definition.monsterPrefab),
                           this);
        // Skips the loop and goes straight to the check at the end, which moves on once no counted
        // monster is left.
        pendingMonsterCount_ = 0;
    }
    // The field is read again each round, so steps added while this runs lengthen the same
    // generation.
    while (pendingMonsterCount_ > 0) {
        co_await engine::WaitSeconds(monsterSpawnIntervalTime);
        // Fetched again after the pause, since the match can end while the routine sleeps.
        GameManager* manager = GameManager::Instance();
        if (!IsMatchRunning(manager)) co_return;
        // The step is used up even if no monster can be made from it, so the loop still comes to
        // an end.
        --pendingMonsterCount_;
        const int step = nextSpawnNumber_++;
        SpawnOnRoad(definition, GridFaction::Player, step);
        // A step is one monster per road, both with the same number: 10 steps make 20 monsters
        // when the opponent's road exists, otherwise 10.
        if (!manager->enemyRoadPathWorldSpace.empty()) SpawnOnRoad(definition, GridFaction::Enemy, step);
    }
    // A wave that made no monster (no steps, or none could be made) would never hear a death.
    CheckMonsterWaveFinished();
}

void MonsterSpawner::AddMonstersToCurrentWave(int additionalCount) {
    if (additionalCount <= 0 || !IsMatchRunning(GameManager::Instance())) return;
    // Counts steps, not monsters: adding 3 brings up to 6 monsters, 3 on each road.
    pendingMonsterCount_ += additionalCount;
    if (engine::Log::InfoEnabled()) {
        engine::Log::Info(
            engine::Format("当前第 {0} 波受到号令影响，额外增加 {1} 个小兵。", currentWave_, additionalCount), this);
    }
    // Steps that arrive after the wave's generation ended would never be spawned, and the wave
    // could never end: generate them now.
    if (!IsGenerationScheduled()) StartGeneration();
}

void MonsterSpawner::SpawnOnRoad(const WaveView& definition, GridFaction faction, int stepNumber) {
    const GameManager* manager = GameManager::Instance();
    const std::vector<engine::Vector3>& road =
        faction == GridFaction::Enemy ? manager->enemyRoadPathWorldSpace : manager->roadPathWorldSpace;
    const engine::Vector3 start = road.empty() ? engine::Vector3::zero() : road.front();
    Monster* monster = CreateMonster(*definition.monsterPrefab, start, faction);
    if (monster == nullptr) return;
    // "Monster_{side}_{step}"
    char digits[16];
    // An int needs at most 11 characters with its sign, so the buffer is large enough. The scratch
    // string is reused to avoid building a new one per monster.
    const auto written = std::to_chars(digits, digits + sizeof digits, stepNumber);
    nameScratch_.assign("Monster_");
    nameScratch_.append(GridFactionName(faction));
    nameScratch_.append(1, '_');
    nameScratch_.append(digits, written.ptr);
    // Renamed after CreateMonster, because the pool adopts a new copy while its root still has the
    // template's name; an earlier rename would keep it out of the pool.
    monster->gameObject()->SetName(nameScratch_);
    SetUpMonster(*monster, *definition.monsterPrefab,
                 CalculateMonsterHealth(definition.currentWaveMonsterHP, currentWave_, faction), faction);
    CountAndListMonster(*monster);
}

Monster* MonsterSpawner::CreateMonster(const std::string& prefab, const engine::Vector3& position,
                                      GridFaction faction) {
    // A kept monster comes back with a new Monster component holding the template's values, so
    // callers set up both kinds alike. When none waits, a new copy is made below.
    if (Monster* kept = pool_.Take(prefab, position, FacingOf(faction), monsterParent_.get())) return kept;
    engine::GameObject* created =
        engine::Templates::Instantiate(prefab, position, FacingOf(faction), monsterParent_.get());
    if (created == nullptr) {
        engine::Log::Error("怪物预制体 " + prefab + " 不存在，无法生成怪物。", this);
        return nullptr;
    }
    Monster* monster = created->GetComponent<Monster>();
    if (monster == nullptr) {
        engine::Log::Error("怪物预制体 " + prefab + " 上没有 Monster 组件。", this);
        engine::Object::Destroy(created);
        return nullptr;
    }
    // Must come before the caller sets name, health or side: the first adopted monster of a
    // template supplies the values that later reused ones start with. A monster the pool turns
    // down is still returned and simply not reused.
    pool_.Adopt(*monster, prefab, *this);
    return monster;
}

// Before the monster's first frame, so it walks with its side and health set.
void MonsterSpawner::SetUpMonster(Monster& monster, const std::string& prefab, int health, GridFaction faction) {
    // RecordDeadMonster reads this name back; without it the monster could not be revived.
    monster.SetSourcePrefab(SharedPrefab(prefab));
    monster.SetHealth(std::max(1, health));
    monster.Faction = faction;
}

// Returns the one shared copy of a template's name, adding it on first use. The reference points
// into prefabs_, so copy the pointer if it must outlast a later call that may add a name.
const std::shared_ptr<const std::string>& MonsterSpawner::SharedPrefab(const std::string& prefab) {
    for (const auto& kept : prefabs_) {
        if (*kept == prefab) return kept;
    }
    return prefabs_.emplace_back(std::make_shared<const std::string>(prefab));
}

// Called last, once the monster has its health and side, because the count event runs listeners at
// once.
void MonsterSpawner::CountAndListMonster(Monster& monster) {
    SetCurrentMonsterCount(currentMonsterCount_ + 1);
    if (GameManager* manager = GameManager::Instance()) manager->currentWaveMonsters.push_back(&monster);
}

// -- health formulas --

float MonsterSpawner::GetBossDynamicDifficulty(int wave) {
    if (wave <= 5) return 0.25f;
    if (wave <= 8) return 0.22f;
    return 0.20f;
}

// Upper bounds belong to their band: wave 18 gives the Enemy side 0.20, wave 19 gives 0.30. From
// wave 41 that side jumps to 1.0, while the other stays at 0.35.
float MonsterSpawner::GetMonsterHealthBonus(int wave, GridFaction faction) {
    const bool enemy = faction == GridFaction::Enemy;
    if (wave < 9) return 0.0f;
    if (wave <= 18) return enemy ? 0.20f : 0.15f;
    if (wave <= 27) return enemy ? 0.30f : 0.25f;
    if (wave <= 40) return enemy ? 0.40f : 0.35f;
    return enemy ? 1.0f : 0.35f;
}

// A base of 200 in wave 41 becomes 400 for the Enemy side and 270 for the other. A base below 1 is
// raised to 1 first.
int MonsterSpawner::CalculateMonsterHealth(int baseHealth, int wave, GridFaction faction) {
    const int base = std::max(1, baseHealth);
    const float bonus = GetMonsterHealthBonus(wave, faction);
    return ToWholeHealth((1.0 + static_cast<double>(bonus)) * static_cast<double>(base));
}

int MonsterSpawner::EndlessWaveBaseHealth(int wave) {
    // Single precision, left to right, as the tuned numbers were made.
    const float w = static_cast<float>(wave);
    // Wave 31: 31 * 5.5 = 170.5, times 31 = 5285.5, divided by 10 = 528.55, rounded to 529, so the
    // result is 5290. Rounding before the last multiplication keeps the health a multiple of 10.
    float value = w * 5.5f;
    value = value * w;
    value = value / 10.0f;
    return 10 * static_cast<int>(std::nearbyint(value));
}

// -- wave definitions --

std::optional<MonsterSingleWave> MonsterSpawner::GetWaveDefinition(int wave) const {
    // The view only points into the wave list; the caller gets its own copy, which stays valid if
    // the list is replaced.
    WaveView view;
    if (!FindWaveDefinition(monsterWaveConfig_.get(), wave, view)) return std::nullopt;
    MonsterSingleWave definition;
    definition.monsterPrefab = *view.monsterPrefab;
    definition.monsterCount = view.monsterCount;
    definition.currentWaveMonsterHP = view.currentWaveMonsterHP;
    return definition;
}

bool MonsterSpawner::FindWaveDefinition(const MonsterWaveConfig* config, int wave, WaveView& out) const {
    if (config == nullptr || config->waves.empty()) {
        engine::Log::Error("怪物波次配置为空，无法生成敌人。", this);
        return false;
    }
    const int count = static_cast<int>(config->waves.size());
    // Wave numbers start at 1, so wave 1 is entry 0.
    if (wave >= 1 && wave <= count) {
        const MonsterSingleWave& entry = config->waves[static_cast<size_t>(wave - 1)];
        out = {&entry.monsterPrefab, entry.monsterCount, entry.currentWaveMonsterHP};
        return true;
    }
    const MonsterSingleWave& last = config->waves.back();
    if (last.monsterPrefab.empty()) {
        engine::Log::Error("最后一波没有配置怪物预制体，无法生成无限波次。", this);
        return false;
    }
    // Beyond the list only the template of the last entry is reused; its own count and health are
    // ignored in favour of the formulas.
    out = {&last.monsterPrefab, EndlessWaveMonsterCount(wave), EndlessWaveBaseHealth(wave)};
    return true;
}

int MonsterSpawner::CalculateBossHealthForCurrentWave(float bossMultiplier) const {
    WaveView definition;
    // Without a definition the boss still gets the smallest valid health.
    if (!FindWaveDefinition(monsterWaveConfig_.get(), currentWave_, definition)) return 1;
    const float factor = GetBossDynamicDifficulty(currentWave_);
    const int count = std::max(0, definition.monsterCount);
    const int baseHealth = std::max(0, definition.currentWaveMonsterHP);
    const float multiplier = std::max(0.0f, bossMultiplier);
    // Multiplied as doubles, since count times health can exceed an int. In wave 5, 10 monsters of
    // 500 with a multiplier of 2 give 0.25 * 5000 * 2 = 2500. The road bonus plays no part, and a
    // zero factor ends as 1.
    const double steps = static_cast<double>(count) * static_cast<double>(baseHealth);
    const double value = static_cast<double>(factor) * steps * static_cast<double>(multiplier);
    const int result = ToWholeHealth(value);
    if (engine::Log::InfoEnabled()) {
        engine::Log::Info(engine::Format("第 {0} 回合 Boss 动态血量：{1:0.##} × ", currentWave_, factor) +
                              engine::Format("({0} × {1}) × {2:0.##} = {3}", count, baseHealth, multiplier, result),
                          this);
    }
    return result;
}

// -- revival records --

void MonsterSpawner::RecordDeadMonster(const Monster* deadMonster) {
    // A monster without a source template cannot be made again, so it leaves no record.
    if (deadMonster == nullptr || deadMonster->SourcePrefab().empty()) return;
    DeadMonsterRecord record;
    const std::string& prefab = deadMonster->SourcePrefab();
    record.prefab.assign(prefab.data(), prefab.size());
    // The full health, not what was left at death; revival hands it on unchanged.
    record.maxHealth = std::max(1, static_cast<int>(std::nearbyint(deadMonster->MaxHP())));
    (deadMonster->Faction == GridFaction::Enemy ? deadEnemyMonsters_ : deadPlayerMonsters_).push_back(record);
}

const std::vector<MonsterSpawner::DeadMonsterRecord>& MonsterSpawner::DeadMonsters(GridFaction faction) const {
    return faction == GridFaction::Enemy ? deadEnemyMonsters_ : deadPlayerMonsters_;
}

std::vector<MonsterSpawner::DeadMonsterRecord>& MonsterSpawner::DeadMonstersOf(GridFaction faction) {
    return faction == GridFaction::Enemy ? deadEnemyMonsters_ : deadPlayerMonsters_;
}

bool MonsterSpawner::TryReviveLastMonster(GridFaction faction, const engine::Vector3& position,
                                          Monster*& revivedMonster) {
    revivedMonster = nullptr;
    std::vector<DeadMonsterRecord>& records = DeadMonstersOf(faction);
    // Takes the latest death first. A record is removed before it is tried, so one that cannot be
    // made is used up and the next older one follows.
    while (!records.empty()) {
        // Copied, because pop_back destroys the element.
        const DeadMonsterRecord record = records.back();
        records.pop_back();
        if (record.prefab.empty()) continue;
        const std::string prefab(record.prefab.data(), record.prefab.size());
        Monster* monster = CreateMonster(prefab, position, faction);
        if (monster == nullptr) continue;
        // The name is the template's own at this point, for reused monsters too, so prefixes do
        // not pile up over several lives.
        monster->gameObject()->SetName(
            engine::Format("Revived_{0}_{1}", monster->gameObject()->name(), GridFactionName(faction)));
        // Uses the recorded health as it is; CalculateMonsterHealth would add the wave bonus a
        // second time.
        SetUpMonster(*monster, prefab, record.maxHealth, faction);
        // A revived monster counts like a spawned one, so the wave waits for its death as well.
        CountAndListMonster(*monster);
        revivedMonster = monster;
        return true;
    }
    return false;
}

bool MonsterSpawner::TrySpawnConvertedMonster(GridFaction faction, const engine::Vector3& position,
                                              Monster*& convertedMonster) {
    convertedMonster = nullptr;
    // The new monster follows the current wave's definition, not the monster it replaces, which is
    // not passed in. In waves past the list this is the last template with formula health.
    const std::optional<MonsterSingleWave> definition = GetWaveDefinition(currentWave_);
    if (!definition || definition->monsterPrefab.empty()) return false;
    Monster* monster = CreateMonster(definition->monsterPrefab, position, faction);
    if (monster == nullptr) return false;
    monster->gameObject()->SetName(
        engine::Format("Converted_{0}_{1}", monster->gameObject()->name(), GridFactionName(faction)));
    // Health is worked out for the side it now fights on, so the bonus is that side's.
    SetUpMonster(*monster, definition->monsterPrefab,
                 CalculateMonsterHealth(definition->currentWaveMonsterHP, currentWave_, faction), faction);
    CountAndListMonster(*monster);
    convertedMonster = monster;
    return true;
}

}  // namespace game
