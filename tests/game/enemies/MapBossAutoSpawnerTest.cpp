/*
 * Checks when bosses come by themselves in a match: the chance for each wave and boss slot, the
 * roll made at a wave change, and how the bosses count in their wave. The fixture stores a boss
 * config and a wave spawner that brings no monsters of its own, then raises the wave with a key
 * press. The auto spawner answers each change with a roll from the scripted random. Tests read the
 * result from the number of values left, the names in the match manager's list and the spawner's
 * monster count. The script has to be set before the waves it is meant for.
 */
#include "game/enemies/MapBossAutoSpawner.h"

#include "game/enemies/MonsterSpawner.h"
#include "game/enemies/MonsterWaveConfig.h"
#include "game/online/GameData.h"
#include "tests/game/enemies/BossTestSupport.h"

#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"

#include <string>
#include <vector>

namespace {

using game::GridFaction;
using game::MapBossAutoSpawner;
using game::Monster;
using game::MonsterSpawner;

// Ties the second boss of the first map to the record with the same prefab name; SetUp registers
// the template under it.
constexpr const char* SOLO_BOSS = "Test/BossSolo";

// The first slot gains 0.25 a wave after wave 3, the second 0.2 a wave after wave 7. So wave 5
// gives 2 x 0.25 = 0.5 and wave 9 gives 2 x 0.2 = 0.4. Both stay at 1 once they reach it, at waves
// 7 and 12.
TEST(MapBossAutoSpawnerChance, FollowsTheWaveTableOfEachSlot) {
    struct Row {
        int wave;
        float first;
        float second;
    };
    const Row rows[] = {{1, 0.0f, 0.0f},  {3, 0.0f, 0.0f}, {4, 0.25f, 0.0f}, {5, 0.5f, 0.0f},  {6, 0.75f, 0.0f},
                        {7, 1.0f, 0.0f},  {8, 1.0f, 0.2f}, {9, 1.0f, 0.4f},  {10, 1.0f, 0.6f}, {11, 1.0f, 0.8f},
                        {12, 1.0f, 1.0f}, {30, 1.0f, 1.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.wave);
        EXPECT_FLOAT_EQ(MapBossAutoSpawner::GetSpawnChance(0, row.wave), row.first);
        EXPECT_FLOAT_EQ(MapBossAutoSpawner::GetSpawnChance(1, row.wave), row.second);
        // There are two slots; a third has no chance in any of these waves.
        EXPECT_FLOAT_EQ(MapBossAutoSpawner::GetSpawnChance(2, row.wave), 0.0f);
    }
}

// Waves that never generate by themselves; each wave change is the development key K, which
// raises the wave number whatever lives.
class MapBossAutoSpawnerTest : public bosstest::BossTest {
protected:
    void SetUp() override {
        BossTest::SetUp();
        engine::Templates::Register(SOLO_BOSS, [](engine::GameObject& root) {
            root.AddComponent<Monster>();
            root.AddComponent<game::MapBossController>();
        });
        auto config = std::make_shared<game::MapBossConfig>();
        config->mapBossPairs = {{"测试图", bosstest::TestBoss, SOLO_BOSS}, {"单图", bosstest::TestBoss, ""}};
        // The config keeps its records by value, so the shared definitions are copied here and can
        // be changed one by one.
        auto first = *bosstest::MakeDefinition("甲");
        auto second = *bosstest::MakeDefinition("乙");
        second.bossPrefab = SOLO_BOSS;
        // The second boss comes alone on the player's road, which lets the tests compare it with
        // the mirrored pair of the first.
        second.spawnMirroredBoss = false;
        config->bosses = {first, second};
        // Stored before the battle starts. A test that needs another config puts it under the same
        // path before it calls StartBattle.
        engine::Assets::Put(game::MapBossConfig::ResourcePath, config);

        engine::Settings::Set(game::GameManager::DeveloperKeysSetting, "true");
        auto waves = std::make_shared<game::MonsterWaveConfig>();
        // Twenty waves leave room above wave 13, the highest that a test climbs to.
        for (int i = 0; i < 20; ++i) waves->waves.push_back({"Test/None", 0, 10});
        spawner = engine::GameObject::Create("MonsterSpawner")->AddComponent<MonsterSpawner>();
        spawner->SetMonsterWaveConfig(waves);
        spawner->firstSpawnTime = 10000.0f;
        spawner->spawnIntervalTime = 10000.0f;
    }

    MapBossAutoSpawner* AutoSpawner() const { return engine::FindObjectOfType<MapBossAutoSpawner>(); }

    // Waits at most 400 frames for the battle, then steps one more so that the auto spawner can
    // react to it. A failed ASSERT leaves this helper, not the test that called it.
    void StartBattle() {
        for (int i = 0; i < 400 && !manager->IsBattleStarted(); ++i) StepFrames(1, bosstest::FRAME);
        ASSERT_TRUE(manager->IsBattleStarted());
        StepFrames(1, bosstest::FRAME);
    }
    // Press and release get a frame each, so that the next call is a new key press and not a key
    // still held.
    void Advance() {
        engine::Input::InjectKeyDown(engine::KeyCode::K);
        StepFrames(1, bosstest::FRAME);
        engine::Input::InjectKeyUp(engine::KeyCode::K);
        StepFrames(1, bosstest::FRAME);
    }
    // Each press raises the wave and may use up a roll. Ending on any other wave than the one
    // asked for is a failure, overshooting included.
    void AdvanceTo(int wave) {
        for (int i = 0; i < 20 && spawner->CurrentWave() < wave; ++i) Advance();
        ASSERT_EQ(spawner->CurrentWave(), wave);
    }
    // Keeps the order of the manager's list and leaves out references whose monster is gone.
    std::vector<std::string> LiveNames() const {
        std::vector<std::string> names;
        for (const auto& monster : manager->currentWaveMonsters) {
            if (monster) names.push_back(monster->gameObject()->name());
        }
        return names;
    }
    MonsterSpawner* spawner = nullptr;
};

TEST_F(MapBossAutoSpawnerTest, TheMatchManagerMakesOneSpawner) {
    StepFrames(1, bosstest::FRAME);
    ASSERT_NE(AutoSpawner(), nullptr);
    EXPECT_EQ(AutoSpawner()->gameObject()->name(), MapBossAutoSpawner::ObjectName);
    MapBossAutoSpawner::EnsureExists();
    MapBossAutoSpawner::Create();
    EXPECT_EQ(engine::FindObjectsOfType<MapBossAutoSpawner>().size(), 1u);
}

TEST_F(MapBossAutoSpawnerTest, OneRollPerWaveChangeForTheNextSlotOnly) {
    StartBattle();
    ASSERT_EQ(AutoSpawner()->WaveSpawner(), spawner);
    // 0.3 misses at wave 4, 0.0 hits the 0.5 of wave 5, 0.9 misses at wave 8 and 0.2 hits the 0.4
    // of wave 9. The last value is a spare that must remain.
    ScriptRandom({0.3, 0.0, 0.9, 0.2, 0.5});

    AdvanceTo(3);
    EXPECT_EQ(engine::Random::ScriptedLeft(), 5u) << "no roll while the chance is 0";
    Advance();
    EXPECT_EQ(engine::Random::ScriptedLeft(), 4u) << "0.3 misses the 0.25 of wave 4";
    EXPECT_EQ(spawner->CurrentMonsterCount(), 0);
    StepSeconds(3.0f, bosstest::FRAME);
    EXPECT_EQ(engine::Random::ScriptedLeft(), 4u) << "a failed roll waits for the next wave change";

    Advance();
    EXPECT_EQ(spawner->CurrentWave(), 5);
    EXPECT_EQ(AutoSpawner()->SpawnedBossCount(), 1);
    EXPECT_EQ(LiveNames(), (std::vector<std::string>{"甲_Player", "甲_Enemy"}));
    EXPECT_EQ(spawner->CurrentMonsterCount(), 2) << "a mirrored pair counts two monsters";

    AdvanceTo(7);
    EXPECT_EQ(engine::Random::ScriptedLeft(), 3u) << "the second boss cannot come before wave 8";
    Advance();
    EXPECT_EQ(engine::Random::ScriptedLeft(), 2u) << "0.9 misses the 0.2 of wave 8";
    Advance();
    EXPECT_EQ(AutoSpawner()->SpawnedBossCount(), 2);
    EXPECT_EQ(LiveNames(), (std::vector<std::string>{"乙_Player"})) << "an unmirrored boss walks the player's road only";
    // The list was emptied at the wave changes, but the count still holds the first pair: 2 + 1 =
    // 3.
    EXPECT_EQ(spawner->CurrentMonsterCount(), 3);

    // Wave 12 has a chance of 1 for the second slot, yet with both bosses spawned no roll is made.
    AdvanceTo(13);
    EXPECT_EQ(engine::Random::ScriptedLeft(), 1u) << "two bosses per match at most";
    EXPECT_TRUE(manager->currentWaveMonsters.empty());
}

TEST_F(MapBossAutoSpawnerTest, TheBossLeadsTheNewWaveAndTheWaveWaitsForBothBosses) {
    StartBattle();
    // 0.99 misses the chances 0.25, 0.5 and 0.75 of waves 4 to 6. At wave 7 the chance is 1, and
    // even a roll of 1.0 must succeed.
    ScriptRandom({0.99, 0.99, 0.99, 1.0});
    AdvanceTo(6);
    bosstest::BossTest::MakeMonster(CellCentre(3, 0));   // a helper of the old wave, uncounted
    Advance();
    ASSERT_EQ(LiveNames(), (std::vector<std::string>{"甲_Player", "甲_Enemy"})) << "the old list is emptied first";
    Monster* player = manager->currentWaveMonsters[0].get();
    Monster* enemy = manager->currentWaveMonsters[1].get();
    EXPECT_EQ(player->Faction, GridFaction::Player);
    EXPECT_EQ(enemy->Faction, GridFaction::Enemy);
    EXPECT_EQ(player->transform()->position(), Road(GridFaction::Player).front());
    EXPECT_EQ(enemy->transform()->position(), Road(GridFaction::Enemy).front());

    // Both bosses count in the wave, so the death of one leaves it running.
    player->MonsterDead(0.0f, false);
    EXPECT_EQ(spawner->CurrentWave(), 7);
    enemy->MonsterDead(0.0f, false);
    EXPECT_GT(spawner->CurrentWave(), 7) << "the wave ends with its last boss";
}

TEST_F(MapBossAutoSpawnerTest, TheBossTestBringsTheFirstBossAtWaveOneWithoutARoll) {
    // Set before the battle starts, because the boss comes with the first wave.
    manager->bossTest = true;
    ScriptRandom({0.99, 0.99});
    StartBattle();
    EXPECT_EQ(LiveNames(), (std::vector<std::string>{"甲_Player", "甲_Enemy"}));
    EXPECT_EQ(spawner->CurrentWave(), 1);
    EXPECT_EQ(engine::Random::ScriptedLeft(), 2u);

    AdvanceTo(8);   // the second boss keeps to its table
    // The one roll was made at wave 8, where 0.99 misses 0.2; the first boss came without one.
    EXPECT_EQ(engine::Random::ScriptedLeft(), 1u);
    EXPECT_EQ(AutoSpawner()->SpawnedBossCount(), 1);
}

TEST_F(MapBossAutoSpawnerTest, WithoutTheBossTestWaveOneHasNoBoss) {
    StartBattle();
    StepSeconds(2.0f, bosstest::FRAME);
    EXPECT_TRUE(manager->currentWaveMonsters.empty());
    EXPECT_EQ(AutoSpawner()->SpawnedBossCount(), 0);
}

TEST_F(MapBossAutoSpawnerTest, AMapWithOneBossBringsItInBothSlots) {
    // Map ids count from 0, so 1 selects the second pair of the config.
    game::GameData::Instance()->SetCurrentMapId(1);
    StartBattle();
    ASSERT_TRUE(AutoSpawner()->BossDefinition(0));
    EXPECT_EQ(AutoSpawner()->BossDefinition(0)->bossName, "甲");
    EXPECT_EQ(AutoSpawner()->BossDefinition(1), AutoSpawner()->BossDefinition(0));

    // A roll of 0.0 hits any chance above 0, so the slots are filled at the first waves that allow
    // them, 4 and 8.
    ScriptRandom({0.0, 0.0});
    AdvanceTo(4);
    EXPECT_EQ(AutoSpawner()->SpawnedBossCount(), 1);
    AdvanceTo(8);
    EXPECT_EQ(AutoSpawner()->SpawnedBossCount(), 2);
    EXPECT_EQ(LiveNames(), (std::vector<std::string>{"甲_Player", "甲_Enemy"}));
    // Two mirrored pairs, none of them killed; the list shows just the later one.
    EXPECT_EQ(spawner->CurrentMonsterCount(), 4);
}

TEST_F(MapBossAutoSpawnerTest, ASideWithoutARoadGetsNoBossButTheTryCounts) {
    StartBattle();
    // Cleared after the start, so the battle begins as usual and the opponent's road is missing
    // when the boss is due.
    manager->enemyRoadPathWorldSpace.clear();
    ScriptRandom({0.0});
    AdvanceTo(4);
    EXPECT_EQ(LiveNames(), (std::vector<std::string>{"甲_Player"}));
    EXPECT_EQ(spawner->CurrentMonsterCount(), 1);
    EXPECT_EQ(AutoSpawner()->SpawnedBossCount(), 1);
}

TEST_F(MapBossAutoSpawnerTest, NoBossesWithoutARecordOrAfterTheMatchEndedEarly) {
    // Replaces the config from SetUp with an empty one.
    engine::Assets::Put(game::MapBossConfig::ResourcePath, std::make_shared<game::MapBossConfig>());
    StartBattle();
    EXPECT_FALSE(AutoSpawner()->BossDefinition(0));
    EXPECT_EQ(AutoSpawner()->WaveSpawner(), nullptr) << "nothing is heard without a boss";
}

TEST_F(MapBossAutoSpawnerTest, AMatchOverBeforeTheBattleHearsNoWaves) {
    StepFrames(2, bosstest::FRAME);
    manager->GameFail();
    // Makes sure that the clock runs, since with stopped time the five seconds below would prove
    // nothing.
    SetTimeScale(1.0f);
    StepSeconds(5.0f, bosstest::FRAME);
    EXPECT_EQ(AutoSpawner()->WaveSpawner(), nullptr);
}

}  // namespace
