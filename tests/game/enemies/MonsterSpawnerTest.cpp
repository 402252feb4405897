#include "game/enemies/MonsterSpawner.h"

#include "game/enemies/MonsterWaveConfig.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"

#include <climits>
#include <memory>

using game::GridFaction;
using game::MonsterSpawner;

namespace {

constexpr auto P = GridFaction::Player;
constexpr auto E = GridFaction::Enemy;

TEST(MonsterSpawnerFormulas, SideHealthFollowsTheBonusTableWithTiesToEven) {
    struct Row {
        const char* name;
        int baseHealth;
        int wave;
        GridFaction faction;
        int expected;
    };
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
        EXPECT_EQ(MonsterSpawner::CalculateMonsterHealth(row.baseHealth, row.wave, row.faction), row.expected);
    }
}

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

TEST(MonsterSpawnerFormulas, BossDifficultyStepsDownWithTheWave) {
    const std::pair<int, float> rows[] = {{1, 0.25f}, {5, 0.25f}, {6, 0.22f}, {8, 0.22f}, {9, 0.20f}, {60, 0.20f}};
    for (const auto& [wave, factor] : rows) {
        SCOPED_TRACE(wave);
        EXPECT_FLOAT_EQ(MonsterSpawner::GetBossDynamicDifficulty(wave), factor);
    }
}

class MonsterSpawnerTest : public testsupport::EngineTest {
protected:
    // A spawner over a list of `waves` entries of 10 steps and base health 10.
    MonsterSpawner* MakeSpawner(int waves, const std::string& prefab = "Monsters/Test") {
        auto config = std::make_shared<game::MonsterWaveConfig>();
        for (int i = 0; i < waves; ++i) config->waves.push_back({prefab, 10, 10});
        auto* spawner = engine::GameObject::Create("MonsterSpawner")->AddComponent<MonsterSpawner>();
        spawner->SetMonsterWaveConfig(config);
        return spawner;
    }
};

TEST_F(MonsterSpawnerTest, WavesPastTheListAreEndless) {
    MonsterSpawner* spawner = MakeSpawner(10);
    const auto wave10 = spawner->GetWaveDefinition(10);
    ASSERT_TRUE(wave10);
    EXPECT_EQ(wave10->monsterCount, 10);
    const auto wave11 = spawner->GetWaveDefinition(11);
    ASSERT_TRUE(wave11);
    EXPECT_EQ(wave11->monsterPrefab, "Monsters/Test");
    EXPECT_EQ(wave11->monsterCount, 20);
    EXPECT_EQ(wave11->currentWaveMonsterHP, 670);
}

TEST_F(MonsterSpawnerTest, NoListOrNoLastTemplateGivesNoWave) {
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<MonsterSpawner>();
    EXPECT_FALSE(bare->GetWaveDefinition(1));
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "怪物波次配置为空，无法生成敌人。"));

    MonsterSpawner* spawner = MakeSpawner(2, "");
    EXPECT_TRUE(spawner->GetWaveDefinition(2));
    EXPECT_FALSE(spawner->GetWaveDefinition(3));
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "最后一波没有配置怪物预制体，无法生成无限波次。"));
}

TEST_F(MonsterSpawnerTest, BossHealthScalesTheWaveWithoutSideBonus) {
    MonsterSpawner* spawner = MakeSpawner(10);
    // Wave 1 (factor 0.25) with 10 steps of base 10.
    EXPECT_EQ(spawner->CalculateBossHealthForCurrentWave(1.0f), 25);
    EXPECT_TRUE(logs().Contains("第 1 回合 Boss 动态血量：0.25 × (10 × 10) × 1 = 25"));
    EXPECT_EQ(spawner->CalculateBossHealthForCurrentWave(0.0f), 1);
    EXPECT_EQ(spawner->CalculateBossHealthForCurrentWave(2.5f), 62);   // 62.5 to even
}

}  // namespace
