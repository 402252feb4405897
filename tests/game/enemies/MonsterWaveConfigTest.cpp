/*
 * Checks how wave settings are read from JSON and that the shipped wave list and monster templates
 * fit together. Hand-written waves with faults go through Read, and the results are compared with
 * the logged errors; the shipped resources are loaded through Assets instead. The game content has
 * to be registered first, because the prefab names in the waves are looked up among the templates.
 * The shipped tests also demand a log without errors, so a fault that is merely reported still
 * fails them.
 */
#include "game/enemies/MonsterWaveConfig.h"

#include "game/GameContent.h"
#include "game/enemies/Monster.h"
#include "game/enemies/MonsterTemplates.h"
#include "tests/support/EngineFixture.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/ui/Slider.h"

#include <nlohmann/json.hpp>

using engine::LogLevel;
using game::MonsterWaveConfig;

namespace {

class MonsterWaveConfigTest : public testsupport::EngineTest {
protected:
    // The base comes first, as it sets up the engine that the registration works with.
    void SetUp() override {
        EngineTest::SetUp();
        game::RegisterGameContent();
    }
};

TEST_F(MonsterWaveConfigTest, MalformedWavesAreReportedByNumberAndTheRestLoads) {
    MonsterWaveConfig config;
    config.Read(nlohmann::json::parse(R"({"waves": [
        {"monsterPrefab": "Monsters/XiaoBing", "monsterCount": 10, "currentWaveMonsterHP": 10},
        {"monsterPrefab": "Monsters/XiaoBing", "monsterCount": "many", "currentWaveMonsterHP": 20},
        {"monsterPrefab": "Monsters/Nobody", "monsterCount": 12, "currentWaveMonsterHP": 30},
        {"monsterCount": -3, "currentWaveMonsterHP": 2.5},
        7
    ]})"));
    // A faulty entry keeps its place, even the bare number 7, so wave numbers in the messages are
    // the index plus 1.
    ASSERT_EQ(config.waves.size(), 5u);
    EXPECT_EQ(config.waves[0].monsterCount, 10);
    EXPECT_EQ(config.waves[1].monsterCount, 10) << "a bad count keeps its default";
    // Only the faulty field falls back; the valid health beside it is still read.
    EXPECT_EQ(config.waves[1].currentWaveMonsterHP, 20);
    // The two faults end differently: a count of -3 becomes 0, while a health of 2.5 is refused
    // and leaves the default of 10.
    EXPECT_EQ(config.waves[3].monsterCount, 0);
    EXPECT_EQ(config.waves[3].currentWaveMonsterHP, 10);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "第 2 波配置有误：'monsterCount': expected a whole number"));
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "第 3 波配置有误：怪物预制体 Monsters/Nobody 不存在"));
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "第 4 波配置有误：没有配置怪物预制体"));
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "第 4 波配置有误：monsterCount 为 -3"));
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "第 4 波配置有误：'currentWaveMonsterHP': expected a whole number"));
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "第 5 波配置有误：应为对象"));
    // The sound first wave must not be named in the log at all.
    EXPECT_FALSE(logs().Contains("第 1 波"));
}

TEST_F(MonsterWaveConfigTest, TheShippedListRisesAndNamesOnlyShippedTemplates) {
    const auto config = engine::Assets::Load<MonsterWaveConfig>(MonsterWaveConfig::ResourcePath);
    ASSERT_TRUE(config);
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
    ASSERT_GE(config->waves.size(), 12u);
    // Each wave is compared with the one before, so equal neighbours fail as well. The trace shows
    // the number counted from 1, as the messages do.
    for (size_t i = 1; i < config->waves.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_GT(config->waves[i].monsterCount, config->waves[i - 1].monsterCount);
        EXPECT_GT(config->waves[i].currentWaveMonsterHP, config->waves[i - 1].currentWaveMonsterHP);
    }
}

TEST_F(MonsterWaveConfigTest, EveryShippedMonsterTemplateHasItsParts) {
    const auto list = engine::Assets::Load<game::MonsterTemplateList>(game::MonsterTemplateList::ResourcePath);
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->monsters.empty());
    for (const auto& entry : list->monsters) {
        SCOPED_TRACE(entry.templatePath);
        engine::GameObject* go = engine::Templates::Instantiate(entry.templatePath);
        ASSERT_NE(go, nullptr);
        auto* monster = go->GetComponent<game::Monster>();
        ASSERT_NE(monster, nullptr);
        EXPECT_FLOAT_EQ(monster->MoveSpeed(), entry.moveSpeed);
        EXPECT_NE(go->GetComponent<engine::CircleCollider2D>(), nullptr);
        auto* body = go->GetComponentInChildren<engine::SkeletonAnimation>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->HasAnimation(game::MonsterTemplates::WalkAnimation));
        engine::Slider* bar = monster->HealthSlider();
        ASSERT_NE(bar, nullptr);
        // Sets the maximum and the current health together, so after a hit of 10 the bar must show
        // 30 out of 40.
        monster->SetHealth(40);
        monster->TakeDamage(10);
        EXPECT_FLOAT_EQ(bar->maxValue(), 40.0f);
        EXPECT_FLOAT_EQ(bar->value(), 30.0f);
    }
    // Checked after the loop, so an error logged while any of the templates was built or hit
    // counts.
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

}  // namespace
