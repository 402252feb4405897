/*
 * Checks the spawner first as plain arithmetic, then as a wave machine driven by a stepped clock.
 * The formula tests feed tables of inputs to static functions and use no fixture. The others build
 * a spawner over short waves, mostly let the hero's arrival start the battle, step time, and read
 * the outcome from the manager's monster list, the spawner's counters and a timed record of count
 * changes. Kills go through TakeDamage, and the last one of a wave can begin the next wave within
 * the same call. Waits are chosen to end shortly after an expected spawn, so changing a delay
 * means changing them too.
 */
#include "game/enemies/MonsterSpawner.h"

#include "game/enemies/Monster.h"
#include "game/enemies/MonsterWaveConfig.h"
#include "game/match/ADouController.h"
#include "game/match/ADouTemplates.h"
#include "game/match/EventCenter.h"
#include "tests/game/enemies/EnemyTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

using game::GridFaction;
using game::Monster;
using game::MonsterSpawner;

namespace {

constexpr auto P = GridFaction::Player;
constexpr auto E = GridFaction::Enemy;

// Health is the base, raised to at least 1, times one plus a bonus picked by wave and side, then
// rounded with halves going to the even number. Wave 9 gives the player's side 15 %: a base of 10
// becomes 11.5 and then 12, while 30 becomes 34.5 and then 34.
TEST(MonsterSpawnerFormulas, SideHealthFollowsTheBonusTableWithTiesToEven) {
    struct Row {
        const char* name;
        int baseHealth;
        int wave;
        GridFaction faction;
        int expected;
    };
    // Rows stand on both sides of each step, at waves 8 and 9, 18 and 19, 40 and 41, so a bound
    // moved by one wave changes at least one result.
    const Row rows[] = {
        {"early waves have no bonus", 10, 1, P, 10},
        {"wave 8 still has none", 10, 8, E, 10},
        {"wave 9 player: 11.5 rounds up to even 12", 10, 9, P, 12},
        {"wave 9 player: 34.5 rounds down to even 34", 30, 9, P, 34},
        {"wave 9 enemy", 10, 9, E, 12},
        {"wave 18 is the last of the first step", 100, 18, P, 115},
        {"wave 19 player: 12.5 rounds to 12", 10, 19, P, 12},
        {"wave 19 enemy: 13", 10, 19, E, 13},
        {"wave 28 player", 100, 28, P, 135},
        {"wave 40 enemy", 100, 40, E, 140},
        {"wave 41 player keeps 0.35: 13.5 in single precision gives 14", 10, 41, P, 14},
        {"wave 41 enemy jumps to double", 10, 41, E, 20},
        {"a base of 0 counts as 1", 0, 1, P, 1},
        {"a negative base counts as 1", -5, 41, E, 2},
        {"endless wave 11 player: 770.5 gives 770", 670, 11, P, 770},
        {"endless wave 11 enemy", 670, 11, E, 804},
        {"endless wave 12 player: 908.5 gives 908", 790, 12, P, 908},
        {"endless wave 12 enemy", 790, 12, E, 948},
        {"huge health is capped at the largest int", INT_MAX, 41, E, INT_MAX},
        {"another side value counts as Player", 10, 9, static_cast<GridFaction>(7), 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Doubling INT_MAX leaves the int range, so the cap has to be applied before the
        // conversion: C++ leaves the conversion of an out-of-range float to int undefined.
        EXPECT_EQ(MonsterSpawner::CalculateMonsterHealth(row.baseHealth, row.wave, row.faction), row.expected);
    }
}

// The count is the wave number plus 9. Base health is 5.5 times the wave squared, divided by 10,
// rounded and then multiplied by 10, so wave 50 gives 1375 and then 13750. The 670 and 790 are the
// bases used by the endless rows of the health table above.
TEST(MonsterSpawnerFormulas, EndlessWavesGrowFromTheWaveNumber) {
    struct Row {
        int wave;
        int count;
        int baseHealth;
    };
    // 11 x 5.5 x 11 / 10 = 66.55 -> 67; 12 -> 79.2 -> 79; 13 -> 92.95 -> 93; 20 -> 220.
    const Row rows[] = {{11, 20, 670}, {12, 21, 790}, {13, 22, 930}, {20, 29, 2200}, {50, 59, 13750}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.wave);
        EXPECT_EQ(MonsterSpawner::EndlessWaveMonsterCount(row.wave), row.count);
        EXPECT_EQ(MonsterSpawner::EndlessWaveBaseHealth(row.wave), row.baseHealth);
    }
}

// The factor is 0.25 up to wave 5, 0.22 for waves 6 to 8 and 0.20 from wave 9. The rows at 5 and 6
// and at 8 and 9 pin the bounds, and wave 60 shows no further step down by then.
TEST(MonsterSpawnerFormulas, BossDifficultyStepsDownWithTheWave) {
    const std::pair<int, float> rows[] = {{1, 0.25f}, {5, 0.25f}, {6, 0.22f},
                                          {8, 0.22f}, {9, 0.20f}, {60, 0.20f}};
    for (const auto& [wave, factor] : rows) {
        SCOPED_TRACE(wave);
        EXPECT_FLOAT_EQ(MonsterSpawner::GetBossDynamicDifficulty(wave), factor);
    }
}

// A match on the test board with waves of slow monsters; the player's hero starts the battle.
class MonsterSpawnerTest : public enemytest::EnemyTest {
protected:
    static constexpr const char* SlowMonster = "Test/SlowMonster";

    void SetUp() override {
        EnemyTest::SetUp();
        engine::Templates::Register(SlowMonster, [](engine::GameObject& root) {
            // So slow that no monster reaches the road's end during a test; a count that falls is
            // then the test's own doing.
            root.AddComponent<game::Monster>()->SetMoveSpeed(0.05f);
        });
        // The hero's walk to the end of the road is what starts the battle, so without this prefab
        // StartBattle would run to its limit.
        manager->aDouPrefab = game::ADouTemplates::PlayerADou;
        waveListener_ = engine::Delegate<void()>::Lambda([this] { ++waveEvents; });
        game::EventCenter::Instance()->AddEventListener(game::GameEvent::波次变化, waveListener_);
    }
    void TearDown() override {
        // The listener's lambda points at this fixture, so it comes off while the fixture is still
        // whole.
        game::EventCenter::Instance()->RemoveEventListener(game::GameEvent::波次变化, waveListener_);
        EnemyTest::TearDown();
    }

    // A spawner over waves of the given step counts, base health 10 × the wave number.
    MonsterSpawner* MakeSpawner(const std::vector<int>& counts, const std::string& prefab = SlowMonster) {
        // Each step yields a pair, one monster per road, so counts of {3, 3} mean two waves of six
        // monsters.
        auto config = std::make_shared<game::MonsterWaveConfig>();
        for (size_t i = 0; i < counts.size(); ++i) {
            config->waves.push_back({prefab, counts[i], 10 * static_cast<int>(i + 1)});
        }
        auto* spawner = engine::GameObject::Create("MonsterSpawner")->AddComponent<MonsterSpawner>();
        // Set before the first frame is stepped, after which tests expect wave 1 to be announced
        // and its steps to be pending.
        spawner->SetMonsterWaveConfig(config);
        // Each change is stamped with the engine clock. Spawners made in the same test all write
        // to this one list.
        spawner->OnCurrentMonsterCountChanged.Add([this, spawner] {
            countChanges.push_back({engine::Time::time(), spawner->CurrentMonsterCount()});
        });
        return spawner;
    }

    // The player's hero walks the 8-vertex road (3.5 s); returns the battle's start time.
    float StartBattle() {
        float startedAt = -1.0f;
        manager->BattleStarted.Add([&startedAt] { startedAt = engine::Time::time(); });
        // The -1 means not started. The limit of 400 frames leaves ample room for the walk, and if
        // the event never comes, -1 is returned for the caller to check.
        for (int i = 0; i < 400 && startedAt < 0.0f; ++i) StepFrames(1);
        return startedAt;
    }

    // Times at which the count went up.
    std::vector<float> SpawnTimes() const {
        std::vector<float> times;
        for (size_t i = 0; i < countChanges.size(); ++i) {
            // Each count is compared with the one before it, so deaths, which lower it, are passed
            // over. The two monsters of a pair are counted one by one and give two entries with
            // the same time. The first entry is compared with 0, so countChanges may be cleared
            // only while the count is 0.
            const int before = i == 0 ? 0 : countChanges[i - 1].count;
            if (countChanges[i].count > before) times.push_back(countChanges[i].time);
        }
        return times;
    }

    // Keeps the order of the manager's list, in which the player's monster of a pair comes before
    // the enemy's; index 4 is thus the player's monster of the third pair.
    std::vector<Monster*> LiveMonsters() const {
        std::vector<Monster*> out;
        for (const auto& m : manager->currentWaveMonsters) {
            if (m) out.push_back(m.get());
        }
        return out;
    }

    void KillAll() {
        // Walks over the copy that LiveMonsters returns, because deaths change the manager's list
        // and the last one may start the next wave.
        for (Monster* m : LiveMonsters()) m->TakeDamage(100000);
    }

    struct CountChange {
        float time;
        int count;
    };
    std::vector<CountChange> countChanges;
    int waveEvents = 0;

private:
    engine::Delegate<void()> waveListener_;
};

TEST_F(MonsterSpawnerTest, FirstPairHalfASecondAfterTheStartWaitThenAPairEveryHalfSecond) {
    MonsterSpawner* spawner = MakeSpawner({3, 3});
    StepFrames(1);
    EXPECT_EQ(spawner->PendingMonsterCount(), 3);
    EXPECT_EQ(waveEvents, 1) << "the first frame announces wave 1";
    const float battle = StartBattle();
    ASSERT_GE(battle, 0.0f);
    // The pairs are due 5.5, 6.0 and 6.5 s after the battle starts, so 7 s takes in the whole
    // wave. Nobody is killed, which keeps wave 2 from starting.
    StepSeconds(7.0f);

    const std::vector<float> spawns = SpawnTimes();
    ASSERT_EQ(spawns.size(), 6u);
    const float expected[] = {5.5f, 5.5f, 6.0f, 6.0f, 6.5f, 6.5f};
    for (size_t i = 0; i < spawns.size(); ++i) {
        SCOPED_TRACE(i);
        // A spawn can only fall on a frame, so it may come up to one frame late; the other half
        // frame absorbs rounding in the summed time.
        EXPECT_NEAR(spawns[i] - battle, expected[i], 1.5f / 60.0f);
    }
    EXPECT_EQ(spawner->PendingMonsterCount(), 0);
    EXPECT_EQ(spawner->CurrentMonsterCount(), 6);
}

TEST_F(MonsterSpawnerTest, PairsStartOnBothRoadsWithTheirSidesNamesAndHealth) {
    MakeSpawner({1});
    StartBattle();
    // Just a tenth of a second after the first pair, so both monsters are still close to the start
    // of their roads, as the position checks below need.
    StepSeconds(5.6f);
    const std::vector<Monster*> monsters = LiveMonsters();
    ASSERT_EQ(monsters.size(), 2u);
    const Monster* player = monsters[0];
    const Monster* enemy = monsters[1];
    // Both monsters of a pair carry the number of their step, counted from 1.
    EXPECT_EQ(player->gameObject()->name(), "Monster_Player_1");
    EXPECT_EQ(enemy->gameObject()->name(), "Monster_Enemy_1");
    EXPECT_EQ(player->Faction, GridFaction::Player);
    EXPECT_EQ(enemy->Faction, GridFaction::Enemy);
    EXPECT_EQ(player->SourcePrefab(), SlowMonster);
    EXPECT_FLOAT_EQ(player->HP, 10.0f);
    EXPECT_FLOAT_EQ(player->MaxHP(), 10.0f);
    // The sign is dropped because a half turn can be read back as 180 or -180 degrees.
    EXPECT_NEAR(std::abs(enemy->transform()->rotation().EulerAngles().y), 180.0f, 0.01f);
    EXPECT_NEAR(enemy->transform()->position().y, manager->enemyRoadPathWorldSpace.front().y, 1e-4f);
    EXPECT_LT(engine::Vector3::Distance(player->transform()->position(), PlayerRoad().front()), 0.2f);
}

TEST_F(MonsterSpawnerTest, TheNextWaveBeginsTwoSecondsAfterAClearWithItsFirstPairHalfASecondLater) {
    MonsterSpawner* spawner = MakeSpawner({2, 2});
    StartBattle();
    // Long enough for both pairs, due at 5.5 and 6.0 s, which makes four monsters.
    StepSeconds(6.1f);
    ASSERT_EQ(spawner->CurrentMonsterCount(), 4);
    const float clearedAt = engine::Time::time();
    const int eventsBefore = waveEvents;
    // The last kill changes the wave inside this call. The checks that follow run before time
    // moves, so they see the new wave with all its steps still pending.
    KillAll();
    countChanges.clear();
    EXPECT_EQ(spawner->CurrentWave(), 2);
    EXPECT_EQ(manager->currentWave, 2);
    EXPECT_EQ(waveEvents, eventsBefore + 1);
    EXPECT_EQ(spawner->PendingMonsterCount(), 2);
    EXPECT_TRUE(logs().Contains("当前波次 2 完成"));
    EXPECT_TRUE(logs().Contains("更换波次 2"));
    EXPECT_TRUE(manager->currentWaveMonsters.empty());

    StepSeconds(3.0f);
    const std::vector<float> spawns = SpawnTimes();
    ASSERT_EQ(spawns.size(), 4u);
    // The 2 s pause and the first step's half second make 2.5 s. Entries 0 and 1 belong to the
    // first pair, so entry 2 is the second pair, half a second later.
    EXPECT_NEAR(spawns[0] - clearedAt, 2.5f, 1.5f / 60.0f);
    EXPECT_NEAR(spawns[2] - clearedAt, 3.0f, 1.5f / 60.0f);
    // Wave 2's base health 20 with no bonus yet.
    EXPECT_FLOAT_EQ(LiveMonsters().front()->HP, 20.0f);
}

TEST_F(MonsterSpawnerTest, AWaveDoesNotEndWhileStepsArePending) {
    MonsterSpawner* spawner = MakeSpawner({3, 1});
    StartBattle();
    StepSeconds(5.6f);   // the first pair only
    // Brings the count to 0 with two steps still pending. A wave ends only when both numbers are
    // 0, so this must not end it.
    KillAll();
    EXPECT_EQ(spawner->CurrentWave(), 1);
    EXPECT_EQ(spawner->CurrentMonsterCount(), 0);
    StepSeconds(1.0f);   // the last two pairs
    EXPECT_EQ(spawner->PendingMonsterCount(), 0);
    KillAll();
    EXPECT_EQ(spawner->CurrentWave(), 2);
}

TEST_F(MonsterSpawnerTest, StepsAddedAfterTheGenerationEndedAreStillSpawned) {
    MonsterSpawner* spawner = MakeSpawner({1, 1});
    StartBattle();
    StepSeconds(6.0f);
    ASSERT_EQ(spawner->PendingMonsterCount(), 0);
    // The wave's only step is already done, so generation has to start again. Two added steps are
    // two pairs, which takes the count from 2 to 6.
    spawner->AddMonstersToCurrentWave(2);
    EXPECT_TRUE(logs().Contains("当前第 1 波受到号令影响，额外增加 2 个小兵。"));
    StepSeconds(1.1f);
    EXPECT_EQ(spawner->PendingMonsterCount(), 0);
    EXPECT_EQ(spawner->CurrentMonsterCount(), 6);
    KillAll();
    EXPECT_EQ(spawner->CurrentWave(), 2) << "the wave ends once the added monsters die";

    // Adding 0 changes nothing: the one pending step is wave 2's own, waiting since the kill above
    // began that wave.
    spawner->AddMonstersToCurrentWave(0);
    EXPECT_EQ(spawner->PendingMonsterCount(), 1);
}

TEST_F(MonsterSpawnerTest, AWaveWithoutStepsPassesAtOnceAndTheNextComesOnce) {
    MonsterSpawner* spawner = MakeSpawner({1, 0, 3});
    StartBattle();
    StepSeconds(5.6f);
    KillAll();
    // The death's second count notice finds wave 2 with nothing to do.
    EXPECT_EQ(spawner->CurrentWave(), 3);
    // Wave 3's pairs are due 2.5, 3.0 and 3.5 s after the kill, so 2.6 s shows one of them and a
    // further second shows all three.
    StepSeconds(2.6f);
    // One pair: the second wave change replaced the first one's pause.
    EXPECT_EQ(spawner->CurrentMonsterCount(), 2);
    StepSeconds(1.0f);
    EXPECT_EQ(spawner->CurrentMonsterCount(), 6);
}

TEST_F(MonsterSpawnerTest, ExternalMonstersCountTowardTheWave) {
    MonsterSpawner* spawner = MakeSpawner({1, 1});
    StartBattle();
    StepSeconds(5.6f);
    // Raises the count without putting a monster in the manager's list, so KillAll leaves it at 1
    // and the wave stays open.
    spawner->RegisterExternalMonster();
    KillAll();
    EXPECT_EQ(spawner->CurrentWave(), 1) << "the boss still lives";
    // Reports the external monster's death by hand. The count falls to 0 and the wave ends at
    // once.
    spawner->OnMonsterDead();
    EXPECT_EQ(spawner->CurrentWave(), 2);
}

TEST_F(MonsterSpawnerTest, RevivalRecordsLastOneWaveAndReviveTheNewestFirst) {
    MonsterSpawner* spawner = MakeSpawner({3, 1});
    StartBattle();
    StepSeconds(6.6f);
    std::vector<Monster*> monsters = LiveMonsters();
    ASSERT_EQ(monsters.size(), 6u);
    // Gives this monster a maximum of 40 so that its record can be told from the other's 10. It
    // dies first, so its record is the older one and is revived second.
    monsters[0]->SetHealth(40);
    monsters[0]->TakeDamage(100);
    monsters[2]->TakeDamage(100);
    ASSERT_EQ(spawner->DeadMonsters(GridFaction::Player).size(), 2u);

    Monster* revived = nullptr;
    ASSERT_TRUE(spawner->TryReviveLastMonster(GridFaction::Player, {1, 2, 0}, revived));
    ASSERT_NE(revived, nullptr);
    EXPECT_EQ(revived->gameObject()->name(), "Revived_SlowMonster_Player");
    EXPECT_FLOAT_EQ(revived->MaxHP(), 10.0f) << "the newest record first";
    EXPECT_EQ(revived->Faction, GridFaction::Player);
    // Six spawned, two died and one came back: 6 - 2 + 1 = 5.
    EXPECT_EQ(spawner->CurrentMonsterCount(), 5);
    EXPECT_EQ(LiveMonsters().back(), revived);
    ASSERT_TRUE(spawner->TryReviveLastMonster(GridFaction::Player, {1, 2, 0}, revived));
    EXPECT_FLOAT_EQ(revived->MaxHP(), 40.0f);
    // Both records are used up. The call returns false and sets the out parameter to null, so the
    // monster revived before does not linger in it.
    EXPECT_FALSE(spawner->TryReviveLastMonster(GridFaction::Player, {1, 2, 0}, revived));
    EXPECT_EQ(revived, nullptr);
    // Records are kept by side, and only the player's monsters have died so far.
    EXPECT_FALSE(spawner->TryReviveLastMonster(GridFaction::Enemy, {1, 2, 0}, revived));

    // Leaves one fresh record behind, so that the wave change has something to clear.
    for (Monster* m : LiveMonsters()) {
        if (m->Faction == GridFaction::Player) {
            m->TakeDamage(100);
            break;
        }
    }
    ASSERT_EQ(spawner->DeadMonsters(GridFaction::Player).size(), 1u);
    KillAll();
    EXPECT_EQ(spawner->CurrentWave(), 2);
    EXPECT_TRUE(spawner->DeadMonsters(GridFaction::Player).empty());
    EXPECT_TRUE(spawner->DeadMonsters(GridFaction::Enemy).empty());
}

TEST_F(MonsterSpawnerTest, ConvertedMonstersTakeTheCurrentWavesSideHealth) {
    MonsterSpawner* spawner = MakeSpawner({1});
    StepFrames(1);
    Monster* converted = nullptr;
    // Works before the battle has started. The monster uses wave 1's prefab and health, a base of
    // 10 with no bonus, and is counted like a spawned one.
    ASSERT_TRUE(spawner->TrySpawnConvertedMonster(GridFaction::Enemy, {0, 0, 0}, converted));
    EXPECT_EQ(converted->gameObject()->name(), "Converted_SlowMonster_Enemy");
    EXPECT_FLOAT_EQ(converted->HP, 10.0f);
    EXPECT_EQ(converted->Faction, GridFaction::Enemy);
    EXPECT_EQ(spawner->CurrentMonsterCount(), 1);

    // No template is registered under this name, so nothing can be built; the call reports failure
    // and sets the pointer to null.
    MonsterSpawner* broken = MakeSpawner({1}, "Test/Nothing");
    EXPECT_FALSE(broken->TrySpawnConvertedMonster(GridFaction::Player, {0, 0, 0}, converted));
    EXPECT_EQ(converted, nullptr);
}

TEST_F(MonsterSpawnerTest, ALostMatchStopsTheWaves) {
    MonsterSpawner* spawner = MakeSpawner({5});
    StartBattle();
    StepSeconds(5.6f);
    manager->GameFail();
    SetTimeScale(1.0f);   // even with time running again nothing more comes
    StepSeconds(2.0f);
    // One of the five steps was spawned before the loss, which leaves four steps pending and two
    // monsters on the roads.
    EXPECT_EQ(spawner->PendingMonsterCount(), 4);
    EXPECT_EQ(spawner->CurrentMonsterCount(), 2);
}

TEST_F(MonsterSpawnerTest, DevelopmentKeysNeedTheSetting) {
    MonsterSpawner* spawner = MakeSpawner({3, 3});
    StepFrames(1);
    engine::Input::InjectKeyDown(engine::KeyCode::K);
    StepFrames(1);
    EXPECT_EQ(spawner->CurrentWave(), 1);
    // Released so that the K further down is a new press and not one still held.
    engine::Input::InjectKeyUp(engine::KeyCode::K);

    // Set before the second spawner is made; the checks from here on look only at that one.
    engine::Settings::Set(game::GameManager::DeveloperKeysSetting, "true");
    MonsterSpawner* keyed = MakeSpawner({3, 3});
    StepFrames(1);
    engine::Input::InjectKeyDown(engine::KeyCode::J);
    StepFrames(1);
    // J uses up one pending step, 3 to 2, without spawning its pair, and leaves a count that is
    // already 0 alone.
    EXPECT_EQ(keyed->PendingMonsterCount(), 2);
    EXPECT_EQ(keyed->CurrentMonsterCount(), 0) << "never below 0";
    // K moves on to the next wave even though two steps are still pending.
    engine::Input::InjectKeyDown(engine::KeyCode::K);
    StepFrames(1);
    EXPECT_EQ(keyed->CurrentWave(), 2);
}

}  // namespace

TEST_F(MonsterSpawnerTest, AWaveBeingSpawnedKeepsItsDefinitionWhenTheListIsReplaced) {
    static constexpr const char* OtherMonster = "Test/OtherSlowMonster";
    engine::Templates::Register(OtherMonster, [](engine::GameObject& root) {
        root.AddComponent<game::Monster>()->SetMoveSpeed(0.05f);
    });
    MonsterSpawner* spawner = MakeSpawner({3});
    StartBattle();
    StepSeconds(5.6f);   // the first pair of three
    ASSERT_EQ(LiveMonsters().size(), 2u);
    // The list the wave came from goes away while two steps are pending.
    auto replacement = std::make_shared<game::MonsterWaveConfig>();
    // Differs in prefab, step count and health, so a value taken from the new list in the middle
    // of the wave would show in the checks below.
    replacement->waves.push_back({OtherMonster, 7, 500});
    spawner->SetMonsterWaveConfig(replacement);
    // The two remaining pairs are due at 6.0 and 6.5 s, and this steps to 6.7 s.
    StepSeconds(1.1f);
    const std::vector<Monster*> monsters = LiveMonsters();
    ASSERT_EQ(monsters.size(), 6u);
    for (const Monster* monster : monsters) {
        EXPECT_EQ(monster->SourcePrefab(), SlowMonster);
        EXPECT_FLOAT_EQ(monster->MaxHP(), 10.0f);
    }
    EXPECT_EQ(monsters[4]->gameObject()->name(), "Monster_Player_3");
    // The next definition is read from the new list.
    EXPECT_EQ(spawner->GetWaveDefinition(1)->monsterPrefab, OtherMonster);
}
