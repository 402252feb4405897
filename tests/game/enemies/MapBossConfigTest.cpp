/*
 * Checks how a boss record is found by map number and slot, by scene and by boss name, how the
 * table is read from JSON, and whether the shipped table agrees with the map list and the
 * registered templates. The tests before the last build a small table in memory and compare the
 * name or template of the record found. The captured log is part of the result, so a lookup that
 * finds the right record can still fail by a missing or extra message.
 */
#include "game/enemies/MapBossConfig.h"

#include "game/GameContent.h"
#include "game/enemies/BossTemplates.h"
#include "game/enemies/MapBossController.h"
#include "game/enemies/Monster.h"
#include "game/match/MapConfigLibrarySO.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/Assets.h"
#include "engine/core/Templates.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

using game::MapBossConfig;
using game::MapBossDefinition;

// Fills the four fields the lookups work with and leaves the others at their defaults; lookups by
// slot or by boss name need no map or scene name.
MapBossDefinition Record(const std::string& name, const std::string& prefab, const std::string& mapName = "",
                         const std::string& sceneName = "") {
    MapBossDefinition record;
    record.bossName = name;
    record.bossPrefab = prefab;
    record.mapName = mapName;
    record.sceneName = sceneName;
    return record;
}

class MapBossConfigTest : public testsupport::EngineTest {
protected:
    // Map 0: A then B; map 1: C alone; map 2 names a template without a record.
    static MapBossConfig MakeConfig() {
        MapBossConfig config;
        // The empty second template of map 1 drives the fallback to the first, and Bosses/X
        // matches none of the records below.
        config.mapBossPairs = {{"一号图", "Bosses/A", "Bosses/B"}, {"二号图", "Bosses/C", ""}, {"三号图", "Bosses/X", ""}};
        config.bosses = {Record("甲", "Bosses/A"), Record("乙", "Bosses/B"), Record("丙", "Bosses/C")};
        return config;
    }
    static std::string NameOf(const MapBossDefinition* record) { return record != nullptr ? record->bossName : "(none)"; }
};

TEST_F(MapBossConfigTest, MapSlotsFindTheirRecordByTemplateWithClampAndFallback) {
    const MapBossConfig config = MakeConfig();
    struct Case {
        const char* name;
        int mapId;
        int bossOrder;
        const char* expected;
        const char* warning;   // empty: none
    };
    // The map number is clamped into the list: 5 becomes index 2, whose template has no record, so
    // the name is (none), and -1 becomes 0, where order 1 still picks 乙.
    const Case cases[] = {
        {"first slot", 0, 0, "甲", ""},
        {"second slot", 0, 1, "乙", ""},
        {"orders below 1 take the first", 0, -3, "甲", ""},
        {"no second template uses the first", 1, 1, "丙", ""},
        {"past the list uses the last map", 5, 0, "(none)", "[MapBossConfig] 地图 ID 5 越界，使用地图配置 2。"},
        {"a negative map uses the first", -1, 1, "乙", "[MapBossConfig] 地图 ID -1 越界，使用地图配置 0。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logs().Clear();
        EXPECT_EQ(NameOf(config.GetForMapId(c.mapId, c.bossOrder)), c.expected);
        if (*c.warning != '\0') {
            EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, c.warning)) << logs().Dump();
        } else {
            EXPECT_EQ(logs().Count(engine::LogLevel::Warning), 0) << logs().Dump();
        }
    }
}

TEST_F(MapBossConfigTest, ATemplateWithoutARecordIsAnErrorAndAnEmptySlotIsSilent) {
    MapBossConfig config = MakeConfig();
    EXPECT_EQ(config.GetForMapId(2, 0), nullptr);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "[MapBossConfig] 地图 三号图 引用的 Boss 预制体没有对应详细配置。"));

    // The expected error is dropped here, so the empty log at the end speaks for the silent
    // lookups alone.
    logs().Clear();
    config.mapBossPairs[1].firstBossPrefab.clear();
    EXPECT_EQ(config.GetForMapId(1, 1), nullptr);
    // With no records at all, even a named template gives null without a message, unlike a missing
    // record among others. A default table has no pairs to clamp to and must not warn either.
    config.bosses.clear();
    EXPECT_EQ(config.GetForMapId(0, 0), nullptr);
    EXPECT_EQ(MapBossConfig().GetForMapId(0, 0), nullptr);
    EXPECT_TRUE(logs().Entries().empty()) << logs().Dump();
}

TEST_F(MapBossConfigTest, TheSceneLookupTakesTheFirstMatchBySceneOrByMapWhenNoSceneIsSet) {
    MapBossConfig config;
    // 甲 stands first and names KORMScene as its map, but its own scene is another one, so it is
    // passed over and 乙 matches by scene.
    config.bosses = {Record("甲", "Bosses/A", "KORMScene", "别的场景"), Record("乙", "Bosses/B", "", "KORMScene"),
                     Record("丙", "Bosses/C", "KORMScene", " "), Record("丁", "Bosses/D", "二号图", "")};
    EXPECT_EQ(NameOf(config.GetForScene("KORMScene")), "乙") << "a set scene name hides the map name";
    EXPECT_EQ(NameOf(config.GetForScene("二号图")), "丁");
    EXPECT_EQ(NameOf(config.GetForScene("别的场景")), "甲");
    EXPECT_EQ(config.GetForScene("无此场景"), nullptr);
    EXPECT_EQ(config.GetForScene(""), nullptr);

    // 戊 lands before 乙 and matches by its map name, because it has no scene. It wins, so a match
    // by scene has no priority over an earlier one by map.
    config.bosses.insert(config.bosses.begin() + 1, Record("戊", "Bosses/E", "KORMScene", ""));
    EXPECT_EQ(NameOf(config.GetForScene("KORMScene")), "戊") << "list order decides";
}

TEST_F(MapBossConfigTest, TheNameLookupTakesTheFirstOfThatName) {
    MapBossConfig config = MakeConfig();
    config.bosses.push_back(Record("甲", "Bosses/Other"));
    EXPECT_EQ(config.GetForBossName("甲")->bossPrefab, "Bosses/A");
    EXPECT_EQ(config.GetForBossName("无名"), nullptr);
    EXPECT_EQ(config.GetForBossName(""), nullptr);
    EXPECT_EQ(MapBossConfig().GetForBossName("甲"), nullptr);
}

TEST_F(MapBossConfigTest, ReadingKeepsDefaultsAndTheMapNumbersOfEmptyPairs) {
    MapBossConfig config;
    config.Read(nlohmann::json::parse(R"({
        "mapBossPairs": [ null, { "mapName": "二号图", "firstBossPrefab": "Bosses/A" } ],
        "bosses": [ null, { "bossName": "甲", "bossPrefab": "Bosses/A", "stunRadius": 1.5 } ] })"));
    // A null pair stays as an empty entry, because its index is the map number, while a null boss
    // is dropped. Dropping the pair would move 二号图 from map 1 to map 0.
    ASSERT_EQ(config.mapBossPairs.size(), 2u);
    ASSERT_EQ(config.bosses.size(), 1u);
    EXPECT_EQ(config.GetForMapId(0, 0), nullptr) << "a null pair brings no boss";
    EXPECT_EQ(NameOf(config.GetForMapId(1, 1)), "甲");
    const MapBossDefinition& record = config.bosses.front();
    // Of the numbers checked here only stunRadius was in the JSON; the others are defaults that
    // must survive a partial record.
    EXPECT_FLOAT_EQ(record.stunRadius, 1.5f);
    EXPECT_FLOAT_EQ(record.moveSpeed, 1.1f);
    EXPECT_FLOAT_EQ(record.blessingRadius, 2.0f);
    EXPECT_EQ(record.pauseEveryMovedCells, 2);
    EXPECT_TRUE(record.spawnMirroredBoss);
    EXPECT_FLOAT_EQ(record.dartProjectileSpeed, 8.0f);
    EXPECT_FLOAT_EQ(record.destroyBuildableEffectDelay, 0.6f);
    EXPECT_FLOAT_EQ(record.darknessVisibleRadius, 2.0f);
}

// The shipped table: one pair per map of the map list in its order, every record complete, and
// every template it names registered.
TEST_F(MapBossConfigTest, TheShippedBossesFollowTheMapListAndTheirTemplatesExist) {
    // Registration comes first, because the checks below ask for templates by name.
    game::RegisterGameContent();
    const auto config = engine::Assets::Load<MapBossConfig>(MapBossConfig::ResourcePath);
    const auto maps = engine::Assets::Load<game::MapConfigLibrarySO>(game::MapConfigLibrarySO::ResourcePath);
    ASSERT_TRUE(config);
    ASSERT_TRUE(maps);
    ASSERT_EQ(config->mapBossPairs.size(), maps->maps.size());

    struct Expected {
        const char* first;
        const char* second;
    };
    const Expected expected[] = {{"高继能", "陈桐"}, {"张奎", "余化"}, {"高明", "孔宣"}};
    ASSERT_EQ(maps->maps.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(config->mapBossPairs[i].mapName, maps->maps[i].name());
        EXPECT_EQ(NameOf(config->GetForMapId(static_cast<int>(i), 0)), expected[i].first);
        EXPECT_EQ(NameOf(config->GetForMapId(static_cast<int>(i), 1)), expected[i].second);
    }

    for (const MapBossDefinition& record : config->bosses) {
        SCOPED_TRACE(record.bossName);
        ASSERT_TRUE(engine::Templates::Exists(record.bossPrefab));
        engine::GameObject* boss = engine::Templates::Instantiate(record.bossPrefab);
        EXPECT_NE(boss->GetComponent<game::MapBossController>(), nullptr);
        EXPECT_NE(boss->GetComponent<game::Monster>(), nullptr);
        const auto* controller = boss->GetComponent<game::MapBossController>();
        // Paths come from the record and from the template's controller. An empty one means no
        // effect is set and passes; a named one must be registered.
        for (const std::string* effect :
             {&record.sandstormEffectPrefab, &record.betrayalSpawnEffectPrefab, &record.swordQiPrefab,
              &record.swordQiSealEffectPrefab, &record.reviveEffectPrefab, &record.destroyBuildableEffectPrefab,
              &controller->sealNeedlePrefab, &controller->sealEffectPrefab}) {
            if (!effect->empty()) {
                EXPECT_TRUE(engine::Templates::Exists(*effect)) << *effect;
            }
        }
        engine::Object::Destroy(boss);
    }

    // The raw JSON is counted because Read fills a missing key with its default, so the loaded
    // records cannot show a gap. A field added to the shipped records means raising 47 here.
    nlohmann::json raw;
    ASSERT_TRUE(engine::Assets::ReadJson(MapBossConfig::ResourcePath, raw));
    ASSERT_EQ(raw["bosses"].size(), 6u);
    for (const auto& record : raw["bosses"]) EXPECT_EQ(record.size(), 47u) << record["bossName"];
    EXPECT_TRUE(engine::Templates::Exists(game::BossTemplates::Sandstorm));

    // 余化 marks its needled units and flies the drawn needle.
    engine::GameObject* yuHua = engine::Templates::Instantiate(config->GetForBossName("余化")->bossPrefab);
    const auto* controller = yuHua->GetComponent<game::MapBossController>();
    EXPECT_EQ(controller->sealEffectPrefab, game::BossTemplates::SealMark);
    EXPECT_EQ(controller->sealNeedlePrefab, "");
}

}  // namespace
