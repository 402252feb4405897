/*
 * Checks the weighted quality roll and the item pick of the drop table under a scripted random
 * source, so a given draw has one known outcome. A full roll takes two draws in order, the first
 * for the quality and the second for an id in that quality's list. When the rolled quality has no
 * ids, the full roll falls back to the common list and logs a warning.
 */
#include "game/heroes/WeaponFragmentDropTable.h"

#include "tests/support/EngineFixture.h"

#include "engine/core/Random.h"

#include <nlohmann/json.hpp>

#include <string>

using engine::LogLevel;
using game::ItemQuality;
using game::WeaponFragmentDropTable;

namespace {

class WeaponFragmentDropTableTest : public testsupport::EngineTest {};

TEST_F(WeaponFragmentDropTableTest, AQualityIsRolledByItsShareOfTheWeights) {
    // The weights add up to 100, so a draw times 100 is the position among the running totals 50,
    // 80, 95, 99 and 100. A draw exactly on a total still belongs to the lower band: 0.5 gives 普通
    // and 0.51 gives 稀有.
    const WeaponFragmentDropTable table;   // 普通 50, 稀有 30, 卓越 15, 史诗 4, 传说 1
    struct Row {
        double draw;
        ItemQuality quality;
    };
    const Row rows[] = {
        {0.0, ItemQuality::普通},  {0.5, ItemQuality::普通},  {0.51, ItemQuality::稀有}, {0.8, ItemQuality::稀有},
        {0.81, ItemQuality::卓越}, {0.96, ItemQuality::史诗}, {0.999, ItemQuality::传说}, {1.0, ItemQuality::传说},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.draw);
        ScriptRandom({row.draw});
        ItemQuality quality = ItemQuality::卓越;
        EXPECT_TRUE(table.TryRollQuality(quality));
        EXPECT_EQ(quality, row.quality);
    }
}

TEST_F(WeaponFragmentDropTableTest, WeightsOfNothingRollNothingAndAreSkipped) {
    WeaponFragmentDropTable table;
    for (auto& weight : table.qualityWeights) weight.weight = 0.0f;
    ItemQuality quality = ItemQuality::传说;
    EXPECT_FALSE(table.TryRollQuality(quality));
    EXPECT_EQ(quality, ItemQuality::普通);
    std::string id = "stale";
    EXPECT_FALSE(table.TryRollItemId(id));
    EXPECT_TRUE(id.empty());

    // A draw of 0.0 would stop at the first entry if the negative weight took part; skipping it
    // leaves 史诗 with the whole range.
    table.qualityWeights = {{ItemQuality::普通, -3.0f}, {ItemQuality::史诗, 2.0f}};
    ScriptRandom({0.0});
    EXPECT_TRUE(table.TryRollQuality(quality));
    EXPECT_EQ(quality, ItemQuality::史诗) << "a negative weight is skipped";
}

TEST_F(WeaponFragmentDropTableTest, AnIdIsDrawnFromItsQualitysListAndAnEmptyQualityFallsBackToTheCommonOne) {
    nlohmann::json j = nlohmann::json::parse(R"({
        "qualityWeights": [ {"quality": 2, "weight": 1} ],
        "itemsByQuality": [ {"quality": 0, "itemIds": ["a", "b"]}, {"quality": 2, "itemIds": []},
                            {"quality": 3, "itemIds": ["x"]}, {"quality": 3, "itemIds": ["y"]} ]
    })");
    WeaponFragmentDropTable table;
    table.Read(j);
    std::string id;
    ScriptRandom({1.0});
    EXPECT_TRUE(table.TryRollItemId(ItemQuality::普通, id));
    EXPECT_EQ(id, "b");
    EXPECT_TRUE(table.TryRollItemId(ItemQuality::传说, id));
    EXPECT_EQ(id, "x") << "the first list of a quality";
    // The overload that takes a quality does not fall back: 史诗 has an empty list and 卓越 has no
    // entry, and both fail.
    EXPECT_FALSE(table.TryRollItemId(ItemQuality::史诗, id));
    EXPECT_FALSE(table.TryRollItemId(ItemQuality::卓越, id));

    // 0.5 rolls 史诗, the sole weighted quality; 0.0 then picks the first id of the fallback list.
    ScriptRandom({0.5, 0.0});
    EXPECT_TRUE(table.TryRollItemId(id));
    EXPECT_EQ(id, "a");
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[掉落] 稀有度 史诗 没有配置武器 ID，退回普通。"));
}

}  // namespace
