// The boss skills on the battlefield: betrayal, revive, darkness and destroy-cell, on the small
// boss battlefield (row 0 the player's road, row 1 the player's building cells, row 2 the
// opponent's, row 3 the opponent's road).

#include "game/enemies/MapBossController.h"

#include "game/enemies/BossTemplates.h"
#include "game/enemies/HighMingDarknessController.h"
#include "game/enemies/MonsterSpawner.h"
#include "game/enemies/MonsterWaveConfig.h"
#include "game/heroes/YingLing.h"
#include "game/match/HeroCardPoolRuntime.h"
#include "game/match/PlacedItemGroupConfig.h"
#include "game/match/ProducerTemplates.h"
#include "tests/game/enemies/BossTestSupport.h"

#include "engine/core/Random.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using bosstest::FRAME;
using bosstest::MakeDefinition;
using bosstest::PlainCharacter;
using game::CommonCharacter;
using game::GridCell;
using game::GridCellType;
using game::GridFaction;
using game::MapBossController;
using game::Monster;
using game::MonsterSpawner;
namespace soldiers = game::SoldierTemplates;

// The last part of the path shows up in the names of turned soldiers: "Test/WaveMonster" gives
// "Converted_WaveMonster_Player".
constexpr const char* WAVE_MONSTER = "Test/WaveMonster";
constexpr const char* DECK_HERO = "Test/DeckHero";

// Adds nothing to YingLing. It serves as the hero in the card pool and as a hero on the board that
// the betrayal must pass over.
class DeckHero : public game::YingLing {};

// Most tests here let the boss's own loops cast. Begin gives the time from which the cooldowns
// count, and StepUntil moves to a moment just before or after an expected cast.
class MapBossBattlefieldTest : public bosstest::BossTest {
protected:
    void SetUp() override {
        BossTest::SetUp();
        // The card pool is static and outlives a test, so it is reset before each one and again in
        // TearDown.
        game::HeroCardPoolRuntime::ResetStatics();
        engine::Templates::Register(WAVE_MONSTER, [](engine::GameObject& root) {
            // So slow that a monster is still within 0.05 of the place where it appeared when the
            // tests compare positions.
            root.AddComponent<Monster>()->SetMoveSpeed(0.01f);
        });
        StepFrames(1, FRAME);   // the board builds its cells
    }
    void TearDown() override {
        game::HeroCardPoolRuntime::ResetStatics();
        BossTest::TearDown();
    }

    // A boss that stands on its road's first point (or where a test puts it) and outlives blows.
    MapBossController* StandingBoss(const std::shared_ptr<game::MapBossDefinition>& definition,
                                    GridFaction faction = GridFaction::Player) {
        // Changes the caller's definition through the shared pointer, before the boss is made from
        // it.
        definition->firstCellPauseDuration = 100000.0f;
        MapBossController* boss = MakeBoss(definition, faction);
        boss->BossMonster()->SetHealth(1000000000);
        return boss;
    }
    // Waves of slow test monsters; the wave never changes by itself.
    MonsterSpawner* MakeWaveSpawner() {
        auto waves = std::make_shared<game::MonsterWaveConfig>();
        for (int i = 0; i < 3; ++i) waves->waves.push_back({WAVE_MONSTER, 4, 10});
        auto* spawner = engine::GameObject::Create("MonsterSpawner")->AddComponent<MonsterSpawner>();
        spawner->SetMonsterWaveConfig(waves);
        // Far beyond the length of a test, so the monsters found in the list come from the boss or
        // from the test itself.
        spawner->firstSpawnTime = 100000.0f;
        return spawner;
    }
    // Looks at track 0 alone. An old "atk" can still be there from an earlier cast, so a test that
    // expects no new one clears the track first.
    std::string BodyAnimation(const MapBossController* boss) const {
        const auto entry = boss->bossSkeletonAnimation->animationState()->GetCurrent(0);
        return entry ? entry->animationName() : "";
    }
    std::vector<Monster*> LiveNamed(const std::string& prefix) const {
        std::vector<Monster*> out;
        for (const auto& monster : manager->currentWaveMonsters) {
            // rfind with position 0 can match at the start of the name alone, which makes it a
            // prefix test.
            if (monster && monster->gameObject()->name().rfind(prefix, 0) == 0) out.push_back(monster.get());
        }
        return out;
    }
    static int CountObjectsNamed(const std::string& name) {
        int count = 0;
        for (const engine::Transform* t : engine::FindObjectsOfType<engine::Transform>()) {
            // An object marked for destruction stays in the scene until the frame is done with it;
            // it counts as gone here.
            if (t->gameObject()->name() == name && !t->gameObject()->IsPendingDestroy()) ++count;
        }
        return count;
    }
    // Starts the boss's loops; returns the time of its first frame.
    double Begin() {
        // The boss's cooldowns run from its first frame, so a cooldown of 1 puts the first cast at
        // this time plus 1.
        StepFrames(1, FRAME);
        return engine::Time::timeAsDouble();
    }
    // The time is absolute. The small tolerance avoids an extra frame from rounding, and the cap
    // of 7680 frames ends the loop if time stands still.
    void StepUntil(double time) {
        for (int i = 0; i < 64 * 120 && engine::Time::timeAsDouble() + 1e-9 < time; ++i) StepFrames(1, FRAME);
    }
    static std::vector<engine::SpriteRenderer*> Renderers(const engine::Component* component) {
        // The true takes in inactive children as well.
        return component->GetComponentsInChildren<engine::SpriteRenderer>(true);
    }
};

// -- betrayal --

TEST_F(MapBossBattlefieldTest, TheLowestLevelSoldierNearTheBossTurnsIntoAMonsterOfTheWave) {
    MonsterSpawner* spawner = MakeWaveSpawner();
    auto definition = MakeDefinition();
    // Within 2 cells are the soldiers at 1 and 1.41, and the PlainCharacter on the very edge at
    // 2.0. The soldier at 3.16 is outside.
    definition->betrayalRadius = 2.0f;
    definition->betrayalCooldown = 1.0f;
    definition->betrayalSpawnEffectPrefab = game::BossTemplates::BetrayalSmoke;
    MapBossController* boss = StandingBoss(definition);
    CommonCharacter* strong = PlaceSoldier(soldiers::DaoSoldier, 0, 1, GridFaction::Player, 2);
    // Held in a Ref because the soldier is destroyed in the test, and the Ref then turns false.
    const engine::Ref<CommonCharacter> weak(PlaceSoldier(soldiers::GongSoldier, 1, 1, GridFaction::Player, 1));
    PlaceSoldier(soldiers::QiSoldier, 3, 1, GridFaction::Player, 1);        // 3.16 away
    PlaceOwn<PlainCharacter>(0, 2, GridFaction::Player, 1);                 // no basic soldier
    // Taken before the cast, so the check below measures the one monster added and does not depend
    // on what the spawner counted already.
    const int counted = spawner->CurrentMonsterCount();
    const double start = Begin();

    StepUntil(start + 1.0);
    EXPECT_FALSE(weak) << "the turned soldier is gone";
    EXPECT_EQ(board->GetCellView(1, 1)->CurrentItem(), nullptr);
    EXPECT_EQ(board->GetCellView(0, 1)->CurrentItem(), strong);
    EXPECT_EQ(BodyAnimation(boss), "atk");
    const std::vector<Monster*> converted = LiveNamed("Converted_");
    ASSERT_EQ(converted.size(), 1u);
    EXPECT_EQ(converted[0]->gameObject()->name(), "Converted_WaveMonster_Player");
    EXPECT_EQ(converted[0]->Faction, GridFaction::Player);
    EXPECT_NEAR(converted[0]->transform()->position().x, CellCentre(1, 1).x, 0.05f);
    EXPECT_EQ(spawner->CurrentMonsterCount(), counted + 1) << "the wave counts it";
    EXPECT_EQ(CountObjectsNamed("BetrayalSmoke"), 1);
    // Just before the second cast at 2.0, which would turn the other soldier and bring new smoke.
    StepUntil(start + 1.9);
    EXPECT_EQ(CountObjectsNamed("BetrayalSmoke"), 0) << "the smoke plays once";
}

TEST_F(MapBossBattlefieldTest, BetrayalChoosesAmongTheLowestAtRandomAndHandsTheCardBack) {
    engine::Templates::Register(DECK_HERO, [](engine::GameObject& root) { root.AddComponent<DeckHero>()->Id = "甲"; });
    game::HeroCardPoolRuntime::InitializeForMatch({game::PlacedItemEntry{DECK_HERO, 1.0f}}, 2, 2, 2);
    std::string drawn;
    ASSERT_TRUE(game::HeroCardPoolRuntime::TryDraw({game::PlacedItemEntry{DECK_HERO, 1.0f}}, drawn));
    // The draw leaves one copy, so a count of 2 at the end means that the card came back.
    ASSERT_EQ(game::HeroCardPoolRuntime::Entries().front().RemainingCount, 1);

    auto definition = MakeDefinition();
    definition->betrayalRadius = 2.0f;
    MapBossController* boss = StandingBoss(definition);
    const engine::Ref<CommonCharacter> first(PlaceSoldier(soldiers::DaoSoldier, 0, 1, GridFaction::Player, 1));
    const engine::Ref<CommonCharacter> second(PlaceSoldier(soldiers::QiangSoldier, 1, 1, GridFaction::Player, 1));
    // The id matches the hero in the pool. That match is what ties this soldier to the drawn card
    // when it goes.
    second->Id = "甲";

    // Both soldiers have level 1. The roll of 1.0 picks the second of them, in cell (1, 1), and
    // 0.0 the first, in cell (0, 1).
    ScriptRandom({1.0, 0.0});
    EXPECT_EQ(boss->FindLowestLevelSoldierCellInRange(2.0f), board->GetCellView(1, 1));
    EXPECT_EQ(boss->FindLowestLevelSoldierCellInRange(2.0f), board->GetCellView(0, 1));
    EXPECT_EQ(boss->FindLowestLevelSoldierCellInRange(0.5f), nullptr);

    // No wave spawner in the scene: the soldier still goes, no monster comes, the card is back.
    auto casting = MakeDefinition();
    // A second boss gets a cooldown and casts through its own loop; the first was asked for its
    // finder's answer alone.
    casting->betrayalRadius = 2.0f;
    casting->betrayalCooldown = 1.0f;
    MapBossController* caster = StandingBoss(casting);
    const double start = Begin();
    // Scripted after the first frame, so that the value is there for the cast. It picks the
    // soldier in cell (1, 1) again, the one with the card.
    ScriptRandom({1.0});
    StepUntil(start + 1.0);
    EXPECT_FALSE(second);
    EXPECT_TRUE(first);
    EXPECT_TRUE(LiveNamed("Converted_").empty());
    EXPECT_EQ(game::HeroCardPoolRuntime::Entries().front().RemainingCount, 2);
    EXPECT_EQ(BodyAnimation(caster), "atk");
}

TEST_F(MapBossBattlefieldTest, ASelectedSoldierThatTurnsTakesItsSelectionAndRangeCircleAlong) {
    MakeWaveSpawner();
    auto definition = MakeDefinition();
    definition->betrayalRadius = 2.0f;
    definition->betrayalCooldown = 1.0f;
    StandingBoss(definition);
    CommonCharacter* soldier = PlaceSoldier(soldiers::DaoSoldier, 0, 1, GridFaction::Player, 1);
    // A click both selects the soldier and shows its range circle, so the manager now refers to it
    // in two places.
    manager->HandleCharacterClick(soldier);
    ASSERT_EQ(manager->SelectedCharacter(), soldier);
    ASSERT_EQ(manager->AttackRangePreviewOwner(), soldier);
    const double start = Begin();
    StepUntil(start + 1.0);
    // The soldier is destroyed by the cast. Both references have to be let go with it, or the
    // manager would keep pointing at something that no longer exists.
    EXPECT_EQ(manager->SelectedCharacter(), nullptr);
    EXPECT_EQ(manager->AttackRangePreviewOwner(), nullptr);
}

// A merge jump flying into the soldier that turns lands on nothing: the jumper goes back to its
// own cell at its own level.
TEST_F(MapBossBattlefieldTest, AMergeJumpIntoATurnedSoldierGoesBackToItsCell) {
    MakeWaveSpawner();
    auto definition = MakeDefinition();
    definition->betrayalRadius = 2.0f;
    definition->betrayalCooldown = 1.0f;
    StandingBoss(definition);
    // The drag works with screen positions, so the scene needs a main camera; the pointers below
    // are made with the same one.
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetPosition({0.0f, 0.0f, -10.0f});
    const auto* camera = cameraObject->AddComponent<engine::Camera>();
    const engine::Ref<CommonCharacter> target(PlaceSoldier(soldiers::DaoSoldier, 1, 1, GridFaction::Player, 1));
    // The same kind and level as the target, so the two can merge. At 5.1 cells it is beyond the
    // betrayal radius of 2 and cannot be turned itself.
    const engine::Ref<CommonCharacter> jumper(PlaceSoldier(soldiers::DaoSoldier, 5, 1, GridFaction::Player, 1));
    // Builds a pointer over a world position. Press and current position are equal, so each event
    // by itself shows no movement.
    const auto pointerAt = [camera](const engine::Vector3& world) {
        engine::PointerEventData pointer(engine::EventSystem::current());
        const engine::Vector3 screen = camera->WorldToScreenPoint(world);
        pointer.position = {screen.x, screen.y};
        pointer.pressPosition = pointer.position;
        return pointer;
    };
    const double start = Begin();
    // The drop comes 0.1 seconds before the cast, so the jump is still in the air when its target
    // turns.
    StepUntil(start + 0.9);

    engine::PointerEventData pointer = pointerAt(CellCentre(5, 1));
    jumper->OnBeginDrag(pointer);
    ASSERT_TRUE(jumper->IsDragging());
    pointer = pointerAt(CellCentre(1, 1));
    jumper->OnDrag(pointer);
    jumper->OnEndDrag(pointer);
    ASSERT_TRUE(target->IsMergeReserved()) << "the jump flies into the soldier";
    StepUntil(start + 1.0);
    EXPECT_FALSE(target) << "the soldier turned while the jump flew";
    EXPECT_EQ(LiveNamed("Converted_").size(), 1u);

    // Leaves the jumper 0.7 seconds from the drop to land and go back, and ends before the next
    // cast at 2.0.
    StepUntil(start + 1.6);
    ASSERT_TRUE(jumper);
    EXPECT_EQ(board->GetCellView(5, 1)->CurrentItem(), jumper.get());
    EXPECT_EQ(jumper->level, 1);
    EXPECT_EQ(board->GetCellView(1, 1)->CurrentItem(), nullptr);
}

TEST_F(MapBossBattlefieldTest, HeroesProducersAndDraggedSoldiersAreNeverTurned) {
    MakeWaveSpawner();
    auto definition = MakeDefinition();
    // The three units stand at 1, 1.41 and 2.24 cells, all within the radius, so their kind or the
    // drag has to be what spares them.
    definition->betrayalRadius = 3.0f;
    definition->betrayalCooldown = 1.0f;
    MapBossController* boss = StandingBoss(definition);
    PlaceOwn<PlainCharacter>(0, 1, GridFaction::Player, 1);
    PlaceOwn<DeckHero>(1, 1, GridFaction::Player, 1);
    CommonCharacter* dragged = PlaceSoldier(soldiers::DaoSoldier, 2, 1, GridFaction::Player, 1);
    engine::PointerEventData pointer(engine::EventSystem::current());
    dragged->OnBeginDrag(pointer);
    ASSERT_TRUE(dragged->IsDragging());
    const double start = Begin();
    // Half a second past the first cast time.
    StepUntil(start + 1.5);
    EXPECT_TRUE(LiveNamed("Converted_").empty());
    EXPECT_EQ(BodyAnimation(boss), "") << "no cast without a soldier";
}

// -- revive --

TEST_F(MapBossBattlefieldTest, ThePointBehindTheBossIsTheRoadPointBeforeTheNearest) {
    MapBossController* boss = StandingBoss(MakeDefinition());
    // Lets the boss start before the test moves it about by hand.
    Begin();
    const std::vector<engine::Vector3>& road = Road(GridFaction::Player);
    struct Row {
        const char* name;
        engine::Vector3 bossAt;
        engine::Vector3 expected;
    };
    // The road points are one cell apart. At 0.3 past point 3 that point is still the nearest and
    // the answer is point 2; at 0.7 point 4 is only 0.3 away, so the answer is point 3. Before the
    // first point there is nothing, so the index stays at 0.
    const Row rows[] = {
        {"on point 3", road[3], road[2]},
        {"a little past point 3", road[3] + engine::Vector3(0.3f, 0.0f, 0.0f), road[2]},
        {"nearer point 4", road[3] + engine::Vector3(0.7f, 0.0f, 0.0f), road[3]},
        {"on the first point", road[0], road[0]},
        {"before the first point", road[0] - engine::Vector3(2.0f, 0.0f, 0.0f), road[0]},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // No frame runs between the move and the question, so the boss cannot walk on in between.
        boss->transform()->SetPosition(row.bossAt);
        const engine::Vector3 behind = boss->GetPositionOneCellBehind();
        EXPECT_FLOAT_EQ(behind.x, row.expected.x);
        EXPECT_FLOAT_EQ(behind.y, row.expected.y);
    }
    MapBossController* enemy = StandingBoss(MakeDefinition(), GridFaction::Enemy);
    enemy->transform()->SetPosition(Road(GridFaction::Enemy)[5]);
    EXPECT_FLOAT_EQ(enemy->GetPositionOneCellBehind().x, Road(GridFaction::Enemy)[4].x) << "its own road";

    manager->roadPathWorldSpace.clear();
    boss->transform()->SetPosition(road[5] + engine::Vector3(0.0f, 0.25f, 0.0f));
    EXPECT_FLOAT_EQ(boss->GetPositionOneCellBehind().y, boss->transform()->position().y) << "no road: where it stands";
}

TEST_F(MapBossBattlefieldTest, ReviveBringsTheLastKilledMonsterBackBehindTheBossOrDoesNothing) {
    MonsterSpawner* spawner = MakeWaveSpawner();
    auto definition = MakeDefinition();
    definition->reviveCooldown = 1.0f;
    definition->reviveEffectPrefab = game::BossTemplates::ReviveBurst;
    MapBossController* boss = StandingBoss(definition);
    const double start = Begin();
    // Point 3 makes point 2 the place where the revived monster should appear.
    boss->transform()->SetPosition(Road(GridFaction::Player)[3]);

    // Nobody has died yet, so the first try fails. It still costs a cooldown, and the next one
    // comes at 2.0.
    StepUntil(start + 1.0);
    EXPECT_TRUE(LiveNamed("Revived_").empty());
    EXPECT_EQ(BodyAnimation(boss), "") << "a failed revive plays nothing";
    EXPECT_EQ(CountObjectsNamed("ReviveBurst"), 0);

    Monster* killed = MakeMonster(CellCentre(6, 0));
    // The revived monster is made from this template, so the monster killed by hand needs one.
    killed->SetSourcePrefab(WAVE_MONSTER);
    killed->SetHealth(7);
    // The blow is far more than the 7 health. The revived monster has to come back with the 7 it
    // had at first, not with what the blow left.
    killed->TakeDamage(100);
    ASSERT_EQ(spawner->DeadMonsters(GridFaction::Player).size(), 1u);
    // Counted after the death, so the revived monster alone makes the difference of one.
    const int counted = spawner->CurrentMonsterCount();
    StepUntil(start + 2.0);
    const std::vector<Monster*> revived = LiveNamed("Revived_");
    ASSERT_EQ(revived.size(), 1u);
    EXPECT_NEAR(revived[0]->transform()->position().x, Road(GridFaction::Player)[2].x, 0.05f);
    EXPECT_FLOAT_EQ(revived[0]->HP, 7.0f);
    EXPECT_EQ(spawner->CurrentMonsterCount(), counted + 1);
    EXPECT_EQ(BodyAnimation(boss), "atk");
    EXPECT_EQ(CountObjectsNamed("ReviveBurst"), 1);
}

// -- darkness --

TEST_F(MapBossBattlefieldTest, DarknessFallsOnACellOfThePlayersHalfOnlyForAPlayersBoss) {
    auto definition = MakeDefinition();
    definition->darknessCooldown = 1.0f;
    definition->darknessDuration = 3.0f;
    definition->darknessVisibleRadius = 1.5f;
    MapBossController* enemy = StandingBoss(definition, GridFaction::Enemy);
    double start = Begin();
    StepUntil(start + 1.0);
    EXPECT_EQ(BodyAnimation(enemy), "atk") << "it casts visibly";
    EXPECT_FALSE(game::HighMingDarknessController::IsActive()) << "the opponent's half is never darkened";
    // Removed so that it cannot cast again while the player's boss is tested; Begin then takes a
    // new start time.
    engine::Object::Destroy(enemy->gameObject());

    MapBossController* player = StandingBoss(definition);
    start = Begin();
    // The player's cells, columns outer and rows inner: (0, 0), (0, 1), (1, 0), (1, 1), ...
    ScriptRandom({3.0});
    // The scripted 3 is an index into the list of the player's cells. With two rows to a column, 3
    // = 1 x 2 + 1 is column 1, row 1.
    StepUntil(start + 1.0);
    ASSERT_TRUE(game::HighMingDarknessController::IsActive());
    const game::HighMingDarknessController* darkness = game::HighMingDarknessController::Instance();
    EXPECT_FLOAT_EQ(darkness->VisibleCenterWorld().x, CellCentre(1, 1).x);
    EXPECT_FLOAT_EQ(darkness->VisibleCenterWorld().y, CellCentre(1, 1).y);
    EXPECT_FLOAT_EQ(darkness->VisibleRadiusWorld(), 1.5f);
    // The cast happens in the frame just stepped, so the end lies one full duration after the
    // current time.
    EXPECT_NEAR(darkness->HideAtTime(), engine::Time::time() + 3.0f, 1e-4f);
    EXPECT_EQ(BodyAnimation(player), "atk");

    // With the board gone there are no cells to choose from, and the centre falls back to the
    // boss's own position.
    engine::Object::Destroy(board->gameObject());
    StepFrames(1, FRAME);
    const engine::Vector3 own = player->transform()->position();
    EXPECT_FLOAT_EQ(player->GetRandomDarknessCenter(GridFaction::Player).x, own.x) << "no board: the boss";
}

// -- destroy cell --

TEST_F(MapBossBattlefieldTest, ADestroyedCellTurnsToGrassFadesWithItsCrackAndIsRebuilt) {
    // The steps of one cast, from the boss's first frame: grass in the data at 1.0, the crack and
    // the start of the fade at 1.5, half faded at 2.0, and a new view at 2.5.
    auto definition = MakeDefinition();
    definition->destroyBuildableCooldown = 1.0f;
    definition->destroyBuildableEffectDelay = 0.5f;
    definition->destroyBuildableFadeDuration = 1.0f;
    definition->destroyBuildableEffectPrefab = game::BossTemplates::CellCrack;
    MapBossController* boss = StandingBoss(definition);
    // A cell with something on it is no target, so this soldier moves the first candidate from (0,
    // 1) to (1, 1).
    PlaceSoldier(soldiers::DaoSoldier, 0, 1, GridFaction::Player);
    const double start = Begin();
    // Empty building cells of the player, rows outer: (1, 1) is the first of them.
    ScriptRandom({0.0});
    StepUntil(start + 1.0);
    // The Ref follows this one view. When the cell is rebuilt it turns false, although the board
    // has a view in that place again.
    const engine::Ref<GridCell> cell(board->GetCellView(1, 1));
    ASSERT_TRUE(cell);
    EXPECT_EQ(board->GetCellData(1, 1).Type, GridCellType::Grass) << "grass at once in the data";
    EXPECT_EQ(BodyAnimation(boss), "atk");
    EXPECT_EQ(CountObjectsNamed("CellCrack"), 0) << "the crack waits for the effect delay";
    // Starts at the lowest int so that any renderer's order replaces it, negative ones included.
    int highestCellOrder = INT_MIN;
    for (const engine::SpriteRenderer* renderer : Renderers(cell.get())) {
        highestCellOrder = std::max(highestCellOrder, renderer->sortingOrder());
    }

    StepUntil(start + 1.5);
    const engine::GameObject* crack = engine::GameObject::Find("CellCrack");
    ASSERT_NE(crack, nullptr);
    EXPECT_NEAR(crack->transform()->position().x, CellCentre(1, 1).x, 1e-4f);
    const auto crackRenderers = crack->GetComponentsInChildren<engine::SpriteRenderer>(true);
    ASSERT_FALSE(crackRenderers.empty());
    for (const engine::SpriteRenderer* renderer : crackRenderers) {
        // The crack is drawn one step above the highest part of the cell, and not below order 0
        // even where the cell's orders are negative.
        EXPECT_EQ(renderer->sortingOrder(), std::max(0, highestCellOrder + 1));
    }

    StepUntil(start + 2.0);
    for (const engine::SpriteRenderer* renderer : Renderers(cell.get())) {
        EXPECT_NEAR(renderer->color().a, 0.5f, 0.02f);
    }
    // The crack starts from its own alpha of 0.92 and the fade multiplies it, so halfway it shows
    // 0.46 and not 0.5.
    EXPECT_NEAR(crackRenderers.front()->color().a, 0.92f * 0.5f, 0.02f);
    EXPECT_EQ(board->GetCellView(1, 1), cell.get()) << "the faded view stays until the fade ends";

    // The two extra frames leave room for the old view to be destroyed and the new one to be made.
    StepUntil(start + 2.5 + 2 * FRAME);
    EXPECT_FALSE(cell) << "replaced by a grass view";
    const GridCell* grass = board->GetCellView(1, 1);
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(grass->CellData().Type, GridCellType::Grass);
    EXPECT_EQ(CountObjectsNamed("CellCrack"), 0);
}

TEST_F(MapBossBattlefieldTest, AFadeOfZeroLastsOneFrameAndANoTargetOrRefusedCastDoesNothing) {
    auto definition = MakeDefinition();
    definition->destroyBuildableCooldown = 1.0f;
    definition->destroyBuildableEffectDelay = 0.0f;
    definition->destroyBuildableFadeDuration = 0.0f;
    MapBossController* boss = StandingBoss(definition);
    // Fills the player's building row except for column 0, which leaves the cast a single target.
    for (int x = 1; x < bosstest::BOARD_WIDTH; ++x) PlaceOwn<PlainCharacter>(x, 1, GridFaction::Player);
    const double start = Begin();
    StepUntil(start + 1.0);
    const engine::Ref<GridCell> cell(board->GetCellView(0, 1));
    ASSERT_TRUE(cell);
    // With no delay and no fade time the cell is fully clear in the frame of the cast itself,
    // while its view is still the old one.
    for (const engine::SpriteRenderer* renderer : Renderers(cell.get())) EXPECT_FLOAT_EQ(renderer->color().a, 0.0f);
    EXPECT_EQ(board->GetCellView(0, 1), cell.get());
    StepFrames(1, FRAME);
    EXPECT_FALSE(cell) << "replaced in the next frame";
    ASSERT_NE(board->GetCellView(0, 1), nullptr);

    // No empty building cell of the boss's side is left.
    boss->bossSkeletonAnimation->animationState()->ClearTrack(0);
    StepUntil(start + 2.0 + FRAME);
    EXPECT_EQ(BodyAnimation(boss), "");

    // A cell that looks buildable but that the board refuses: nothing happens.
    GridCell* road = board->GetCellView(4, 0);
    // Changes the data of the view alone. The boss finds it as an empty building cell, but the
    // board's own data still says road, so the board turns the change down.
    road->SetCellData({GridCellType::Buildable, GridFaction::Player});
    StepUntil(start + 3.0 + FRAME);
    EXPECT_EQ(BodyAnimation(boss), "");
    EXPECT_EQ(board->GetCellData(4, 0).Type, GridCellType::Road);
    EXPECT_EQ(board->GetCellView(4, 0), road);
}

TEST_F(MapBossBattlefieldTest, ARefusedFinishShowsTheCellAgainAndABossGoneMidFadeStillLeavesGrass) {
    auto definition = MakeDefinition();
    definition->destroyBuildableCooldown = 1.0f;
    definition->destroyBuildableEffectDelay = 0.5f;
    definition->destroyBuildableFadeDuration = 1.0f;
    definition->destroyBuildableEffectPrefab = game::BossTemplates::CellCrack;
    MapBossController* boss = StandingBoss(definition);
    // Leaves two free cells, (0, 1) and (1, 1), one for each cast of this test.
    for (int x = 2; x < bosstest::BOARD_WIDTH; ++x) PlaceOwn<PlainCharacter>(x, 1, GridFaction::Player);
    const double start = Begin();

    // A coin producer put on the cell, now grass, during its fade: the board keeps the view.
    ScriptRandom({0.0});
    // A quarter of the way through the fade, which runs from 1.5 to 2.5. The roll of 0.0 chose the
    // first free cell, (0, 1).
    StepUntil(start + 1.75);
    GridCell* first = board->GetCellView(0, 1);
    auto* producer = engine::Templates::Instantiate(game::ProducerTemplates::NongFu)->GetComponent<CommonCharacter>();
    ASSERT_TRUE(first->CanReceive(producer)) << "a farmer may stand on the grass the cell is now";
    // With something standing on it the cell cannot be swapped for a new view when the fade ends.
    first->PutItem(producer);
    StepUntil(start + 2.6);
    // The view is kept, so the fade has to be undone: left as it was, the producer would stand on
    // an invisible cell.
    EXPECT_EQ(board->GetCellView(0, 1), first);
    EXPECT_EQ(first->CurrentItem(), producer);
    for (const engine::SpriteRenderer* renderer : Renderers(first)) {
        // The producer hangs below the cell, so its renderers turn up in the same list; they are
        // left out to check the cell's own.
        if (!renderer->transform()->IsChildOf(producer->transform())) {
            EXPECT_FLOAT_EQ(renderer->color().a, 1.0f);
        }
    }
    EXPECT_EQ(CountObjectsNamed("CellCrack"), 0);

    // The next cast takes the last free cell; the boss dies during the fade.
    StepUntil(start + 3.75);
    // The other free cell is now grass with a producer on it, so this one is the target that
    // remains.
    const engine::Ref<GridCell> second(board->GetCellView(1, 1));
    EXPECT_EQ(board->GetCellData(1, 1).Type, GridCellType::Grass);
    // The data is grass already. If the rest of the fade died with the boss, the board would keep
    // a half faded view.
    engine::Object::Destroy(boss->gameObject());
    StepUntil(start + 4.6);
    EXPECT_FALSE(second) << "the fade ran on without its boss";
    EXPECT_EQ(CountObjectsNamed("CellCrack"), 0);
}

}  // namespace
