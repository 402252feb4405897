// Costs of the real battle scene, built as the game builds it from the shipped templates:
// - the full board: every buildable cell of both halves holding a soldier, 60 monsters walking
//   the two roads (kept at 60 by the benchmark), with the hits, effects, numbers and tweens of
//   play; its logic per frame, the preparation of its drawing, and its software-rendered frame;
// - a played headless match, from the heroes' walk to one result, with the halves played by
//   soldiers the benchmark places or by the scene's AI opponent (HalfPlay says who plays a half),
//   in game seconds per real second.
// Heap allocations per frame come from the counting operator new linked into this program. Each
// figure has the fixed yardstick of the same run beside it (x_yardstick = figure / yardstick), as
// no bare loop does what a match frame does.

#include "bench/support/AllocationCounter.h"
#include "bench/support/Baseline.h"

#include "game/GameContent.h"
#include "game/ai/GameAIController.h"
#include "game/enemies/Monster.h"
#include "game/enemies/MonsterSpawner.h"
#include "game/heroes/CommonCharacter.h"
#include "game/heroes/SoldierTemplates.h"
#include "game/match/ADouController.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/scenes/KORMScene.h"

#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderService.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using engine::Vector3;
using game::GridFaction;
namespace soldiers = game::SoldierTemplates;

namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr int SCREEN_WIDTH = 1080;           // the reference resolution
constexpr int SCREEN_HEIGHT = 1920;
constexpr int MONSTERS_PER_ROAD = 30;        // 60 on the board
constexpr int TOUGH_MONSTER_HEALTH = 1000000;   // survives a whole road under full fire
constexpr float RECYCLE_DISTANCE = 1.5f;     // this close to the road's end a monster starts over
constexpr int RECYCLE_EVERY_FRAMES = 30;     // a monster walks about one unit in that time
constexpr float WARM_UP_SECONDS = 3.0f;      // hits, numbers and effects in full swing
constexpr int RENDER_WARM_UP_FRAMES = 240;   // drawn before measuring: each label size a pulse reaches is made
constexpr float HERO_WALK_LIMIT_SECONDS = 120.0f;
constexpr float MATCH_LIMIT_SECONDS = 30.0f * 60.0f;   // a match that has not ended by then is cut
constexpr float MATCH_STEADY_AFTER_SECONDS = 10.0f;    // allocations are counted from then on
constexpr int SOLDIER_LEVEL = 2;

const char* const SOLDIER_KINDS[] = {soldiers::DaoSoldier, soldiers::QiSoldier, soldiers::GongSoldier,
                                     soldiers::QiangSoldier};
const char* const MONSTER_KINDS[] = {"Monsters/XiaoBing", "Monsters/QiBing", "Monsters/ZhuangBing"};

// A folder for the run's settings and stored data, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        path_ = (std::filesystem::temp_directory_path() / ("korm-bench-" + std::to_string(getpid()))).string();
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The game as the executable makes it, headless and quiet, in the battle scene; without its AI
// opponent unless asked, so the enemy half is the benchmark's.
class Battle {
public:
    explicit Battle(const ScratchFolder& folder, bool withAIOpponent = false) {
        setenv("XDG_DATA_HOME", (folder.path() + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder.path() + "/config").c_str(), 1);
        setenv("KORM_SETTINGS", (folder.path() + "/settings.json").c_str(), 1);
        engine::Log::SetConsoleInfo(false);
        engine::AppOptions options;
        options.headless = true;
        options.fixedFrameSeconds = FRAME;
        app_ = std::make_unique<engine::App>(options);
        engine::Settings::Set("storage.path", folder.path() + "/data/prefs.json");
        engine::Settings::Set("random.seed", "12345");
        engine::Screen::SetResolution(SCREEN_WIDTH, SCREEN_HEIGHT);
        game::RegisterGameContent();
        app_->RunBootHooks();
        engine::SceneManager::LoadScene(game::KORMScene::Name);
        if (!withAIOpponent) {
            if (auto* ai = engine::FindObjectOfType<game::GameAIController>()) engine::Object::DestroyImmediate(ai->gameObject());
        }
        app_->Step();
    }

    engine::App& app() { return *app_; }
    game::GameManager* manager() const { return game::GameManager::Instance(); }

    // Steps until the player's hero has walked its road and the battle began; false if it never does.
    bool WalkToBattle() {
        for (float t = 0.0f; t < HERO_WALK_LIMIT_SECONDS; t += FRAME) {
            if (manager() != nullptr && manager()->IsBattleStarted()) return true;
            app_->Step();
        }
        return false;
    }

private:
    std::unique_ptr<engine::App> app_;
};

// -- the halves --

// Who plays a half of the board.
enum class HalfPlay {
    Empty,            // nothing on the half
    PlacedSoldiers,   // soldiers the benchmark puts on the half's buildable cells before the battle
    AIOpponent,       // the scene's AI opponent (the enemy half only)
};

// The half's buildable cells, nearest to its road first (ties in board order).
std::vector<game::GridCell*> BuildableCells(const game::GridMap& board, GridFaction side,
                                            const std::vector<Vector3>& road) {
    struct Candidate {
        game::GridCell* cell;
        float distance;
    };
    std::vector<Candidate> found;
    const game::GridMapData* data = board.GetGridMapData();
    for (int y = 0; y < data->Height(); ++y) {
        for (int x = 0; x < data->Width(); ++x) {
            game::GridCell* cell = board.GetCellView(x, y);
            if (cell == nullptr || cell->CellData().Type != game::GridCellType::Buildable) continue;
            if (cell->CellData().Faction != side || cell->Anchor() == nullptr) continue;
            const Vector3 at = cell->Anchor()->position();
            float nearest = 1e30f;
            for (const Vector3& point : road) nearest = std::min(nearest, (point - at).SqrMagnitude());
            found.push_back({cell, nearest});
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    std::vector<game::GridCell*> cells;
    for (const Candidate& c : found) cells.push_back(c.cell);
    return cells;
}

// Puts up to `count` soldiers (the four kinds in turn) on the side's cells; returns how many.
int PlaceSoldiers(Battle& battle, GridFaction side, int count) {
    auto* board = engine::FindObjectOfType<game::GridMap>();
    game::GameManager* manager = battle.manager();
    if (board == nullptr || manager == nullptr) return 0;
    const auto& road = side == GridFaction::Enemy ? manager->enemyRoadPathWorldSpace : manager->roadPathWorldSpace;
    int placed = 0;
    for (game::GridCell* cell : BuildableCells(*board, side, road)) {
        if (placed >= count) break;
        engine::GameObject* made = engine::Templates::Instantiate(SOLDIER_KINDS[placed % 4]);
        auto* unit = made != nullptr ? made->GetComponent<game::CommonCharacter>() : nullptr;
        if (unit == nullptr) continue;
        unit->Faction = side;
        unit->SetLevel(SOLDIER_LEVEL);
        if (!cell->CanReceive(unit)) {
            engine::Object::Destroy(made);
            continue;
        }
        cell->PutItem(unit);
        ++placed;
    }
    return placed;
}

int PlayHalf(Battle& battle, GridFaction side, HalfPlay play, int soldierCount) {
    switch (play) {
        case HalfPlay::Empty: return 0;
        case HalfPlay::PlacedSoldiers: return PlaceSoldiers(battle, side, soldierCount);
        case HalfPlay::AIOpponent: return 0;
    }
    return 0;
}

// -- the full board's monsters --

float RoadLength(const std::vector<Vector3>& road) {
    float length = 0.0f;
    for (size_t i = 1; i < road.size(); ++i) length += Vector3::Distance(road[i - 1], road[i]);
    return length;
}

Vector3 PointAlong(const std::vector<Vector3>& road, float distance) {
    for (size_t i = 1; i < road.size(); ++i) {
        const float leg = Vector3::Distance(road[i - 1], road[i]);
        if (distance <= leg && leg > 0.0f) return Vector3::Lerp(road[i - 1], road[i], distance / leg);
        distance -= leg;
    }
    return road.back();
}

// Keeps MONSTERS_PER_ROAD tough monsters walking each road in place of the waves: made spread
// along the road, and sent back to its start before they reach the end (where they would cost the
// heroes' hearts and end the match).
class MonsterFeed {
public:
    explicit MonsterFeed(Battle& battle) : battle_(battle) {}

    void Fill() {
        for (GridFaction side : {GridFaction::Player, GridFaction::Enemy}) {
            const auto& road = Road(side);
            if (road.size() < 2) continue;
            const float length = RoadLength(road);
            for (int i = 0; i < MONSTERS_PER_ROAD; ++i) {
                const float at = length * (0.05f + 0.85f * static_cast<float>(i) / MONSTERS_PER_ROAD);
                Spawn(side, PointAlong(road, at), i);
            }
        }
    }

    // Sends monsters near the end back to the start, and replaces any that died; true when it did.
    bool Recycle() {
        bool changed = false;
        game::GameManager* manager = battle_.manager();
        for (const auto& entry : std::vector<engine::Ref<game::Monster>>(manager->currentWaveMonsters)) {
            game::Monster* monster = entry.get();
            if (monster == nullptr || monster->IsDead()) continue;
            const auto& road = Road(monster->Faction);
            if (Vector3::Distance(monster->transform()->position(), road.back()) > RECYCLE_DISTANCE) continue;
            monster->HoldByShield(road.front());
            monster->ResumePathMovement();
            changed = true;
        }
        for (GridFaction side : {GridFaction::Player, GridFaction::Enemy}) {
            for (int n = Count(side); n < MONSTERS_PER_ROAD; ++n) {
                Spawn(side, Road(side).front(), n);
                changed = true;
            }
        }
        return changed;
    }

private:
    const std::vector<Vector3>& Road(GridFaction side) const {
        game::GameManager* manager = battle_.manager();
        return side == GridFaction::Enemy ? manager->enemyRoadPathWorldSpace : manager->roadPathWorldSpace;
    }

    int Count(GridFaction side) const {
        int n = 0;
        for (const auto& m : battle_.manager()->currentWaveMonsters) n += (m && !m->IsDead() && m->Faction == side) ? 1 : 0;
        return n;
    }

    void Spawn(GridFaction side, const Vector3& at, int index) {
        const engine::Quaternion facing =
            side == GridFaction::Enemy ? engine::Quaternion::Euler(0.0f, 180.0f, 0.0f) : engine::Quaternion::identity();
        const char* kind = MONSTER_KINDS[index % 3];
        engine::GameObject* made = engine::Templates::Instantiate(kind, at, facing);
        auto* monster = made != nullptr ? made->GetComponent<game::Monster>() : nullptr;
        if (monster == nullptr) return;
        monster->SetSourcePrefab(kind);
        monster->SetHealth(TOUGH_MONSTER_HEALTH);
        monster->Faction = side;
        battle_.manager()->currentWaveMonsters.push_back(monster);
    }

    Battle& battle_;
};

// The full board, warmed up: both halves full, the waves replaced by the feed, play running.
class FullBoard {
public:
    FullBoard() : battle_(folder_), feed_(battle_) {
        ready_ = battle_.WalkToBattle();
        if (!ready_) return;
        // The feed plays the waves' part; the spawner would add monsters of its own.
        if (auto* spawner = engine::FindObjectOfType<game::MonsterSpawner>()) spawner->gameObject()->SetActive(false);
        soldiers_ = PlayHalf(battle_, GridFaction::Player, HalfPlay::PlacedSoldiers, 1000) +
                    PlayHalf(battle_, GridFaction::Enemy, HalfPlay::PlacedSoldiers, 1000);
        feed_.Fill();
        for (float t = 0.0f; t < WARM_UP_SECONDS; t += FRAME) Step();
    }

    bool ready() const { return ready_ && !battle_.manager()->IsGameOver(); }
    int soldiers() const { return soldiers_; }
    Battle& battle() { return battle_; }

    // One frame; every RECYCLE_EVERY_FRAMES frames the feed tops the roads up (not timed or counted).
    void Step(benchmark::State* state = nullptr) {
        battle_.app().Step();
        if (++frames_ % RECYCLE_EVERY_FRAMES != 0) return;
        if (state != nullptr) state->PauseTiming();
        benchsupport::AllocationCounter::Pause();
        feed_.Recycle();
        benchsupport::AllocationCounter::Resume();
        if (state != nullptr) state->ResumeTiming();
    }

private:
    ScratchFolder folder_;
    Battle battle_;
    MonsterFeed feed_;
    bool ready_ = false;
    int soldiers_ = 0;
    long frames_ = 0;
};

void ReportYardstick(benchmark::State& state, bool wallClock = false) {
    benchsupport::ReportBaseline(state, "yardstick", benchsupport::MedianSeconds([] { benchsupport::Yardstick(); }, 15, wallClock));
}

int MonsterCount(Battle& battle) {
    int n = 0;
    for (const auto& m : battle.manager()->currentWaveMonsters) n += m ? 1 : 0;
    return n;
}

// Milliseconds per iteration, from the benchmark's own timing.
void ReportMsPerFrame(benchmark::State& state) {
    state.counters["ms_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A full board with a software device that has drawn its first seconds, so the textures and texts
// of steady play exist.
struct RenderedBoard {
    FullBoard board;
    std::unique_ptr<engine::RenderDevice> device;
    engine::RenderService* render = nullptr;

    RenderedBoard() {
        if (!board.ready()) return;
        device = engine::RenderDevice::CreateSoftware(SCREEN_WIDTH, SCREEN_HEIGHT);
        render = &board.battle().app().world().Service<engine::RenderService>();
        render->RenderFrame(*device);
        for (int frame = 0; frame < RENDER_WARM_UP_FRAMES; ++frame) {
            board.Step();
            render->RenderFrame(*device);
        }
    }
};

// -- benchmarks --

// Logic of one full-board frame (everything but drawing): ms per frame and allocations per frame.
void BM_FullBoardFrame(benchmark::State& state) {
    FullBoard board;
    if (!board.ready()) {
        state.SkipWithError("the battle did not start");
        return;
    }
    const uint64_t before = benchsupport::AllocationCounter::Count();
    for (auto _ : state) board.Step(&state);
    const uint64_t allocations = benchsupport::AllocationCounter::Count() - before;
    ReportMsPerFrame(state);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["soldiers"] = board.soldiers();
    state.counters["monsters"] = MonsterCount(board.battle());
    ReportYardstick(state);
}
BENCHMARK(BM_FullBoardFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What the render stage prepares for a full-board frame before any pixel is set: the UI's
// refresh, the world's draw list and every draw call recorded. The frame's logic is not timed.
void BM_FullBoardRenderPreparation(benchmark::State& state) {
    RenderedBoard rendered;
    if (!rendered.render) {
        state.SkipWithError("the battle did not start");
        return;
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rendered.board.Step();
        const uint64_t before = benchsupport::AllocationCounter::Count();
        state.ResumeTiming();
        rendered.render->PrepareFrame(*rendered.device);
        state.PauseTiming();
        allocations += benchsupport::AllocationCounter::Count() - before;
        rendered.device->Discard();
        state.ResumeTiming();
    }
    ReportMsPerFrame(state);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    ReportYardstick(state);
}
BENCHMARK(BM_FullBoardRenderPreparation)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The software-rendered frame of the full board at the reference resolution (the logic between
// frames is not timed).
void BM_FullBoardSoftwareFrame(benchmark::State& state) {
    RenderedBoard rendered;
    if (!rendered.render) {
        state.SkipWithError("the battle did not start");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        rendered.board.Step();
        state.ResumeTiming();
        rendered.render->RenderFrame(*rendered.device);
    }
    ReportMsPerFrame(state);
    ReportYardstick(state, true);
}
BENCHMARK(BM_FullBoardSoftwareFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// A whole match played headless: the halves as HalfPlay says, with range(0) and range(1) soldiers.
// Reports game seconds per real second of stepping, and allocations per frame after the first
// seconds of the battle: the median frame's and the mean (spawns and deaths allocate), and the mean
// of the frames that did not end the match.
void PlayMatch(benchmark::State& state, HalfPlay playerHalf, HalfPlay enemyHalf) {
    const int playerSoldiers = static_cast<int>(state.range(0));
    const int enemySoldiers = static_cast<int>(state.range(1));
    double gameSeconds = 0.0;
    double realSeconds = 0.0;
    double results = 0.0;
    std::vector<uint64_t> frameAllocations;
    uint64_t matchEndAllocations = 0;   // on the counted frames that ended a match
    size_t matchEndFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<ScratchFolder>();
        auto battle = std::make_unique<Battle>(*folder, enemyHalf == HalfPlay::AIOpponent);
        state.ResumeTiming();
        const double start = benchsupport::WallSeconds();
        const double gameStart = engine::Time::timeAsDouble();
        const bool started = battle->WalkToBattle();
        if (started) {
            PlayHalf(*battle, GridFaction::Player, playerHalf, playerSoldiers);
            PlayHalf(*battle, GridFaction::Enemy, enemyHalf, enemySoldiers);
        }
        const double battleStart = engine::Time::timeAsDouble();
        while (started && !battle->manager()->IsGameOver() &&
               engine::Time::timeAsDouble() - gameStart < MATCH_LIMIT_SECONDS) {
            const uint64_t before = benchsupport::AllocationCounter::Count();
            battle->app().Step();
            if (engine::Time::timeAsDouble() - battleStart >= MATCH_STEADY_AFTER_SECONDS) {
                frameAllocations.push_back(benchsupport::AllocationCounter::Count() - before);
                if (battle->manager()->IsGameOver()) {
                    matchEndAllocations += frameAllocations.back();
                    ++matchEndFrames;
                }
            }
        }
        realSeconds += benchsupport::WallSeconds() - start;
        gameSeconds += engine::Time::timeAsDouble() - gameStart;
        results += (started && battle->manager()->IsGameOver()) ? 1.0 : 0.0;
        state.PauseTiming();
        battle.reset();
        folder.reset();
        state.ResumeTiming();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["game_s_per_real_s"] = realSeconds > 0.0 ? gameSeconds / realSeconds : 0.0;
    state.counters["game_s"] = gameSeconds / iterations;
    state.counters["results"] = results / iterations;
    if (!frameAllocations.empty()) {
        uint64_t total = 0;
        for (uint64_t n : frameAllocations) total += n;
        std::nth_element(frameAllocations.begin(), frameAllocations.begin() + frameAllocations.size() / 2,
                         frameAllocations.end());
        state.counters["allocs_median_frame"] = static_cast<double>(frameAllocations[frameAllocations.size() / 2]);
        state.counters["allocs_per_frame"] = static_cast<double>(total) / static_cast<double>(frameAllocations.size());
        // The same without the frame on which the match ended (its result, loot and statistics).
        const size_t playFrames = frameAllocations.size() - matchEndFrames;
        state.counters["allocs_per_play_frame"] =
            playFrames > 0 ? static_cast<double>(total - matchEndAllocations) / static_cast<double>(playFrames) : 0.0;
    }
    // Beside it: game seconds per yardstick, the speed in units of the machine's own pace.
    const double yardstick = benchsupport::MedianSeconds([] { benchsupport::Yardstick(); }, 15, true);
    state.counters["base_us"] = yardstick * 1e6;
    state.counters["game_s_per_yardstick"] = realSeconds > 0.0 ? gameSeconds / realSeconds * yardstick : 0.0;
}

void BM_PlayedMatchPlacedSoldiers(benchmark::State& state) {
    PlayMatch(state, HalfPlay::PlacedSoldiers, HalfPlay::PlacedSoldiers);
}
BENCHMARK(BM_PlayedMatchPlacedSoldiers)
    ->Args({8, 8})
    ->Args({24, 24})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

// The same match with the AI opponent playing the enemy half from its bag, coin and props.
void BM_PlayedMatchAIOpponent(benchmark::State& state) {
    PlayMatch(state, HalfPlay::PlacedSoldiers, HalfPlay::AIOpponent);
}
BENCHMARK(BM_PlayedMatchAIOpponent)
    ->Args({8, 0})
    ->Args({24, 0})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
