/*
 * Tests the table that maps each AI difficulty to preset paths: how it is read from JSON and how a
 * random preset is drawn from it. The first tests build small libraries in memory and put presets
 * into the asset cache under the paths the groups name, so a draw can be compared with the
 * expected object by pointer. ScriptRandom fixes the draws where the exact result matters;
 * elsewhere repeated draws are held against the permitted set. The last test loads the shipped
 * library and compares it with a table of expected values, so a change to the shipped presets has
 * to be matched there.
 */
#include "game/ai/AIDifficultyPresetLibrarySO.h"

#include "game/GameContent.h"
#include "game/ai/AIAttrSO.h"
#include "game/props/ActiveItemBase.h"
#include "game/props/ItemLibrarySO.h"
#include "game/props/PassiveItemBase.h"
#include "tests/game/ai/AITestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/Assets.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Random.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <utility>
#include <vector>

using engine::LogLevel;
using game::AIAttrSO;
using game::AIDifficulty;
using game::AIDifficultyPresetLibrarySO;

namespace {

class AIDifficultyPresetLibrarySOTest : public testsupport::EngineTest {};

TEST_F(AIDifficultyPresetLibrarySOTest, ReadsGroupsLeavingOutNullGroupsAndKeepingEmptyEntries) {
    AIDifficultyPresetLibrarySO library;
    // Four array elements go in and three groups come out: the null is dropped, so the group with
    // difficulty 1 moves from index 2 to index 1. Inside a group the rule is the opposite: a null
    // preset becomes an empty string and keeps its place.
    library.Read(nlohmann::json::parse(R"({"groups": [
        {"difficulty": 3, "presets": ["Config/AIPresets/困难A", null, ""]},
        null,
        {"difficulty": 1},
        {"presets": null}
    ]})"));
    ASSERT_EQ(library.groups.size(), 3u);
    EXPECT_EQ(library.groups[0].difficulty, AIDifficulty::困难);
    EXPECT_EQ(library.groups[0].presets, (std::vector<std::string>{"Config/AIPresets/困难A", "", ""}));
    EXPECT_EQ(library.groups[1].difficulty, AIDifficulty::简单);
    EXPECT_TRUE(library.groups[1].presets.empty());
    // The last object names no difficulty and falls back to 极简; its null preset list is accepted
    // without an error.
    EXPECT_EQ(library.groups[2].difficulty, AIDifficulty::极简);

    // Null is tolerated but a wrong type is not: a number where a path belongs, or an object where
    // the array of groups belongs, makes Read throw.
    EXPECT_THROW(library.Read(nlohmann::json::parse(R"({"groups": [{"presets": [3]}]})")),
                 engine::json::JsonReadError);
    EXPECT_THROW(library.Read(nlohmann::json::parse(R"({"groups": {"difficulty": 0}})")), engine::json::JsonReadError);
}

TEST_F(AIDifficultyPresetLibrarySOTest, TheFirstGroupOfTheLevelWithAPresentEntryGivesOneOfItsEntries) {
    const auto hardA = aitest::PutPreset("Test/HardA");
    const auto hardB = aitest::PutPreset("Test/HardB");
    const auto other = aitest::PutPreset("Test/Other");
    const auto later = aitest::PutPreset("Test/Later");
    engine::Assets::Put("Test/Gone", nullptr);   // a path that loads nothing
    AIDifficultyPresetLibrarySO library;
    // The 困难 groups are tried in order. The first has no entries and the second only an empty path
    // and one that loads nothing, so both are passed over; the third has present entries and
    // settles the draw. Test/Later must not come up, which shows that groups of one level are not
    // merged.
    library.groups = {
        aitest::Group(AIDifficulty::中等, {"Test/Other"}),
        aitest::Group(AIDifficulty::困难, {}),
        aitest::Group(AIDifficulty::困难, {"", "Test/Gone"}),
        aitest::Group(AIDifficulty::困难, {"", "Test/HardA", "Test/Gone", "Test/HardB"}),
        aitest::Group(AIDifficulty::困难, {"Test/Later"}),
    };
    // The draw is over the present entries only: 0 is HardA, 1 HardB.
    ScriptRandom({0, 1});
    EXPECT_EQ(library.GetRandomPreset(AIDifficulty::困难), hardA);
    EXPECT_EQ(library.GetRandomPreset(AIDifficulty::困难), hardB);
    // Both scripted numbers are used up, one for each draw.
    EXPECT_EQ(engine::Random::ScriptedLeft(), 0u);
    // Without a script the result is not fixed, so the loop can only check that it is one of the
    // two.
    for (int i = 0; i < 20; ++i) {
        const auto drawn = library.GetRandomPreset(AIDifficulty::困难);
        EXPECT_TRUE(drawn == hardA || drawn == hardB);
    }
    EXPECT_EQ(library.GetRandomPreset(AIDifficulty::中等), other);
    EXPECT_EQ(library.GetRandomPreset(AIDifficulty::极难), nullptr);
    // A null in the cache is skipped without a log, and a level with no group gives null just as
    // quietly. A preset file that does not exist is different and logs an error, as a later test
    // shows.
    EXPECT_EQ(logs().Count(LogLevel::Warning) + logs().Count(LogLevel::Error), 0) << logs().Dump();
}

TEST_F(AIDifficultyPresetLibrarySOTest, ADrawOutsideTheRangeStaysOnTheList) {
    const auto only = aitest::PutPreset("Test/Only");
    AIDifficultyPresetLibrarySO library;
    library.groups = {aitest::Group(AIDifficulty::极简, {"Test/Only"})};
    // The list has one entry, so index 0 is the only valid one. 5 and -3 have to be brought back
    // into range before they are used as an index.
    ScriptRandom({5, -3});
    EXPECT_EQ(library.GetRandomPreset(AIDifficulty::极简), only);
    EXPECT_EQ(library.GetRandomPreset(AIDifficulty::极简), only);
}

TEST_F(AIDifficultyPresetLibrarySOTest, APresetFileThatIsMissingIsAnEmptyEntry) {
    const auto easy = aitest::PutPreset("Test/Easy");
    AIDifficultyPresetLibrarySO library;
    // Nothing was put into the cache under the first path, so its load fails. That leaves the
    // first group without a present entry, and the search goes on to the second 简单 group.
    library.groups = {aitest::Group(AIDifficulty::简单, {"Config/AIPresets/无此预设"}),
                      aitest::Group(AIDifficulty::简单, {"Test/Easy"})};
    EXPECT_EQ(library.GetRandomPreset(AIDifficulty::简单), easy);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "Config/AIPresets/无此预设")) << logs().Dump();
}

// The shipped library: five groups from 极简 to 极难, two presets each, every field set, and the
// props growing with the difficulty.
TEST_F(AIDifficultyPresetLibrarySOTest, TheShippedLibraryHoldsTwoFullPresetsPerLevel) {
    // Comes before the first load, since the checks below expect the weapons named by the presets
    // to be registered.
    game::RegisterGameContent();
    const struct {
        const char* name;
        float placeMin;
        float placeMax;
        std::vector<std::string> active;
        std::vector<std::string> passive;
        std::vector<std::pair<std::string, std::string>> arms;   // hero kind, weapon kind
    } rows[] = {
        {"极简A", 4, 7, {"地雷"}, {"农民"}, {}},
        {"极简B", 4, 7, {"砚台"}, {"续命丹"}, {}},
        {"简单A", 3, 6, {"练兵符", "垃圾桶"}, {"炼丹炉"}, {}},
        {"简单B", 3, 6, {"包子", "地雷"}, {"淤泥", "大补丸"}, {}},
        {"中等A", 2, 5, {"神兵符", "风火轮"}, {"洛阳铲", "全体攻速符"}, {}},
        {"中等B", 2, 5, {"御敌千里", "砚台"}, {"升职令", "陨石"}, {}},
        {"困难A", 1.5f, 4, {"毛笔", "地雷"}, {"齐头并进", "加金铲铲"},
         {{"WenZhong", "FengYinHalberd"}, {"AoBing", "FlameHalberd"}}},
        {"困难B", 1.5f, 4, {"练兵符", "风火轮", "包子"}, {"升职令（概率）", "招贤榜"},
         {{"TaiShangLaoJun", "JadeRabbitShuttle"}, {"MoLiQing", "QingYunSword"}}},
        {"极难A", 1, 3, {"神兵符", "毛笔", "御敌千里"}, {"齐头并进", "陨石", "炼丹炉"},
         {{"WenZhong", "FengYinHalberd"}, {"AoBing", "FlameHalberd"}, {"ShenGongBao", "SnakeBoneWhip"}}},
        {"极难B", 1, 3, {"砚台", "练兵符", "包子"}, {"加金铲铲", "大补丸", "洛阳铲"},
         {{"TaiShangLaoJun", "JadeRabbitShuttle"}, {"MoLiQing", "QingYunSword"}, {"ShenGongBao", "SnakeBoneWhip"}}},
    };
    const auto library = engine::Assets::Load<AIDifficultyPresetLibrarySO>(AIDifficultyPresetLibrarySO::ResourcePath);
    ASSERT_NE(library, nullptr);
    // Stops the test on a mismatch, because the loop indexes groups 0 to 4.
    ASSERT_EQ(library->groups.size(), 5u);
    const auto props = engine::Assets::Load<game::ItemLibrarySO>(game::ItemLibrarySO::PropLibraryPath);
    ASSERT_NE(props, nullptr);
    for (size_t level = 0; level < 5; ++level) {
        const auto& group = library->groups[level];
        EXPECT_EQ(group.difficulty, static_cast<AIDifficulty>(level));
        ASSERT_EQ(group.presets.size(), 2u);
        std::set<std::shared_ptr<const AIAttrSO>> drawn;
        // The set compares pointers, so repeated draws of one preset count once. If both are
        // equally likely, forty draws miss one of them with a chance of 2 in 2^40, so the check
        // does not fail by bad luck.
        for (int i = 0; i < 40; ++i) drawn.insert(library->GetRandomPreset(group.difficulty));
        EXPECT_EQ(drawn.size(), 2u) << "both presets of a level can be drawn";
        for (size_t k = 0; k < 2; ++k) {
            // Rows stand two to a level in enum order: 困难B is level 3, preset 1, so row 3 * 2 + 1
            // = 7. A row inserted or moved shifts the comparisons after it.
            const auto& row = rows[level * 2 + k];
            SCOPED_TRACE(row.name);
            EXPECT_EQ(group.presets[k], std::string(AIAttrSO::PresetFolder) + row.name);
            const auto preset = engine::Assets::Load<AIAttrSO>(group.presets[k]);
            ASSERT_NE(preset, nullptr);
            EXPECT_EQ(preset->Name(), row.name);
            EXPECT_EQ(preset->aiBagSlotCount, 5);
            EXPECT_TRUE(preset->aiBag.empty());
            // This value and the intervals in the table have exact float forms, so plain equality
            // is enough.
            EXPECT_EQ(preset->activeItemCheckInterval, 3.0f);
            EXPECT_EQ(preset->aiPlaceIntervalMin, row.placeMin);
            EXPECT_EQ(preset->aiPlaceIntervalMax, row.placeMax);
            EXPECT_EQ(preset->activeItemTemplates, row.active);
            EXPECT_EQ(preset->passiveItemTemplates, row.passive);
            // The hard levels arm heroes with weapons nobody starts with; every entry names a hero
            // template with an Id and a registered weapon.
            ASSERT_EQ(preset->equipList.size(), row.arms.size());
            // The sizes are known to match by now, so e is valid in both lists. For the first six
            // rows both are empty and the loop does not run.
            for (size_t e = 0; e < row.arms.size(); ++e) {
                const game::AIWeaponEquipEntry& entry = preset->equipList[e];
                EXPECT_EQ(entry.character, "Characters/Heroes/" + row.arms[e].first);
                EXPECT_EQ(entry.weapon, "Weapons/" + row.arms[e].second);
                EXPECT_FALSE(entry.CharacterId().empty()) << entry.character;
                EXPECT_TRUE(entry.HasWeapon()) << entry.weapon;
            }
            // Props the shipped library already holds are of the list's kind.
            for (const std::string& id : row.active) {
                const game::ItemBase* item = props->FindItemById(id);
                if (item != nullptr) {
                    EXPECT_NE(dynamic_cast<const game::ActiveItemBase*>(item), nullptr) << id;
                }
            }
            for (const std::string& id : row.passive) {
                const game::ItemBase* item = props->FindItemById(id);
                if (item != nullptr) {
                    EXPECT_NE(dynamic_cast<const game::PassiveItemBase*>(item), nullptr) << id;
                }
            }
        }
    }
    // Only errors are counted: looking up an id the prop library lacks logs a warning, and the
    // loops above allow such ids.
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

}  // namespace
