/*
 * Checks how prop entries turn into objects and whether the shipped library is complete. The first
 * test sends one-entry libraries through ReadOne, once with a bare entry and once with a filled
 * one, and compares the resulting fields as JSON. The second goes through the loaded library item
 * by item, then reads the same asset again as raw JSON, where template names can be found by key
 * without knowing the classes. Both finish on the log counts, so a message logged by an earlier
 * step fails them too. The fixture's SetUp registers the game content before an entry is read.
 */
#include "game/props/PropContent.h"

#include "game/GameContent.h"
#include "game/props/ActiveItemBase.h"
#include "game/props/ActiveItemTest.h"
#include "game/props/ActiveItem_BaoZi.h"
#include "game/props/ActiveItem_DiLei.h"
#include "game/props/ActiveItem_GongSuFu.h"
#include "game/props/ActiveItem_LaJiTong.h"
#include "game/props/ActiveItem_LianBingFu.h"
#include "game/props/ActiveItem_MaoBi.h"
#include "game/props/ActiveItem_ShenBingFu.h"
#include "game/props/ActiveItem_YanTai.h"
#include "game/props/ActiveItem_YuDiQianLi.h"
#include "game/props/ItemLibrarySO.h"
#include "game/props/Item_XingJunWan.h"
#include "tests/game/props/PropContentTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/Assets.h"
#include "engine/core/Templates.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <string>

using engine::LogLevel;

namespace {

class PropContentTest : public proptest::PropContentFixture {};

// Each type from a bare entry keeps its class's defaults; an entry's own values are read. The
// extractor gives a row's tuning fields as JSON, so defaults and read values compare as data.
TEST_F(PropContentTest, EachRegisteredTypeReadsItsFieldsWithTheTablesDefaults) {
    using nlohmann::json;
    using Fields = std::function<json(const game::ItemBase&)>;
    // One type under test. The custom object serves twice, as the entry's input and as the
    // expected result, so its keys must be both the JSON keys of the entry and the keys the
    // extractor writes. A new field has to go into defaults, custom and the extractor together,
    // because JSON objects are equal only when their key sets match.
    struct Row {
        const char* type;
        json defaults;
        json custom;
        Fields fields;
    };
    // Each custom number differs from its default, such as 25 against 10, so a field that is not
    // read shows up. A float widens to double inside JSON: 2.5 compares equal to its literal,
    // while 0.1 held in a float would not, so choose values that a float holds exactly.
    const Row rows[] = {
        {"Item_XingJunWan", {{"energyrestorenum", 10}}, {{"energyrestorenum", 25}},
         [](const game::ItemBase& i) { return json{{"energyrestorenum", dynamic_cast<const game::Item_XingJunWan&>(i).energyrestorenum}}; }},
        {"ActiveItemTest", {{"cooldownDuration", 0.0}}, {{"cooldownDuration", 2.5}},
         [](const game::ItemBase& i) { return json{{"cooldownDuration", dynamic_cast<const game::ActiveItemTest&>(i).cooldownDuration}}; }},
        {"ActiveItem_ShenBingFu", {{"upgradeEffectTemplate", ""}, {"upgradeEffectAnimationName", "animation"}},
         {{"upgradeEffectTemplate", "E"}, {"upgradeEffectAnimationName", "a"}},
         [](const game::ItemBase& i) {
             // The cast is to a reference, so an entry built as another class throws std::bad_cast
             // and fails the test instead of yielding a null pointer.
             const auto& p = dynamic_cast<const game::ActiveItem_ShenBingFu&>(i);
             return json{{"upgradeEffectTemplate", p.upgradeEffectTemplate}, {"upgradeEffectAnimationName", p.upgradeEffectAnimationName}};
         }},
        {"ActiveItem_LianBingFu",
         {{"upgradeChancePercent", 50.0}, {"levelChangeEffectTemplate", ""}, {"levelChangeEffectAnimationName", "animation"}},
         {{"upgradeChancePercent", 75.0}, {"levelChangeEffectTemplate", "E"}, {"levelChangeEffectAnimationName", "a"}},
         [](const game::ItemBase& i) {
             const auto& p = dynamic_cast<const game::ActiveItem_LianBingFu&>(i);
             return json{{"upgradeChancePercent", p.upgradeChancePercent},
                         {"levelChangeEffectTemplate", p.levelChangeEffectTemplate},
                         {"levelChangeEffectAnimationName", p.levelChangeEffectAnimationName}};
         }},
        {"ActiveItem_MaoBi",
         {{"drawLotDragVisualTemplate", ""}, {"replaceEffectTemplate", ""}, {"replaceEffectAnimationName", "animation"}},
         {{"drawLotDragVisualTemplate", "D"}, {"replaceEffectTemplate", "E"}, {"replaceEffectAnimationName", "a"}},
         [](const game::ItemBase& i) {
             const auto& p = dynamic_cast<const game::ActiveItem_MaoBi&>(i);
             return json{{"drawLotDragVisualTemplate", p.drawLotDragVisualTemplate},
                         {"replaceEffectTemplate", p.replaceEffectTemplate},
                         {"replaceEffectAnimationName", p.replaceEffectAnimationName}};
         }},
        {"ActiveItem_YuDiQianLi", {{"placementEffectTemplate", ""}, {"placementEffectAnimationName", "animation"}},
         {{"placementEffectTemplate", "E"}, {"placementEffectAnimationName", "a"}},
         [](const game::ItemBase& i) {
             const auto& p = dynamic_cast<const game::ActiveItem_YuDiQianLi&>(i);
             return json{{"placementEffectTemplate", p.placementEffectTemplate},
                         {"placementEffectAnimationName", p.placementEffectAnimationName}};
         }},
        {"ActiveItem_GongSuFu", {{"attackSpeedBonusPercent", 40.0}}, {{"attackSpeedBonusPercent", 15.0}},
         [](const game::ItemBase& i) {
             return json{{"attackSpeedBonusPercent", dynamic_cast<const game::ActiveItem_GongSuFu&>(i).attackSpeedBonusPercent}};
         }},
        {"ActiveItem_BaoZi", {{"healChancePercent", 55.0}, {"maxUseCount", 10}, {"initialCooldownDuration", 60.0}},
         {{"healChancePercent", 30.0}, {"maxUseCount", 4}, {"initialCooldownDuration", 12.0}},
         [](const game::ItemBase& i) {
             // The initial cooldown is a field apart from cooldownDuration, which the loop below
             // adds to the entry on its own.
             const auto& p = dynamic_cast<const game::ActiveItem_BaoZi&>(i);
             return json{{"healChancePercent", p.healChancePercent}, {"maxUseCount", p.maxUseCount},
                         {"initialCooldownDuration", p.initialCooldownDuration}};
         }},
        {"ActiveItem_DiLei", {{"landMineTemplate", ""}}, {{"landMineTemplate", "M"}},
         [](const game::ItemBase& i) { return json{{"landMineTemplate", dynamic_cast<const game::ActiveItem_DiLei&>(i).landMineTemplate}}; }},
        {"ActiveItem_YanTai",
         {{"brushDragVisualTemplate", ""}, {"inkSpawnEffectTemplate", ""}, {"inkSpawnAnimationName", "animation"},
          {"slowZoneTemplate", ""}, {"inkZoneAnimationName", "animation2"}, {"slowPercent", 10.0}, {"zoneDuration", 5.0},
          {"slowDuration", 3.0}},
         {{"brushDragVisualTemplate", "B"}, {"inkSpawnEffectTemplate", "I"}, {"inkSpawnAnimationName", "i"},
          {"slowZoneTemplate", "Z"}, {"inkZoneAnimationName", "z"}, {"slowPercent", 20.0}, {"zoneDuration", 6.0},
          {"slowDuration", 2.0}},
         [](const game::ItemBase& i) {
             // The two animation fields have different defaults, "animation" and "animation2", so
             // swapping them shows even with the bare entry.
             const auto& p = dynamic_cast<const game::ActiveItem_YanTai&>(i);
             return json{{"brushDragVisualTemplate", p.brushDragVisualTemplate}, {"inkSpawnEffectTemplate", p.inkSpawnEffectTemplate},
                         {"inkSpawnAnimationName", p.inkSpawnAnimationName}, {"slowZoneTemplate", p.slowZoneTemplate},
                         {"inkZoneAnimationName", p.inkZoneAnimationName}, {"slowPercent", p.slowPercent},
                         {"zoneDuration", p.zoneDuration}, {"slowDuration", p.slowDuration}};
         }},
        {"ActiveItem_LaJiTong", {{"storageBoxEffectTemplate", ""}, {"recycleAnimationName", "attack"}, {"coinPerLevel", 1}},
         {{"storageBoxEffectTemplate", "S"}, {"recycleAnimationName", "r"}, {"coinPerLevel", 3}},
         [](const game::ItemBase& i) {
             const auto& p = dynamic_cast<const game::ActiveItem_LaJiTong&>(i);
             return json{{"storageBoxEffectTemplate", p.storageBoxEffectTemplate},
                         {"recycleAnimationName", p.recycleAnimationName}, {"coinPerLevel", p.coinPerLevel}};
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // Only the type and an id are given, so whatever the extractor reports comes from the
        // class itself.
        const auto bare = ReadOne({{"type", row.type}, {"itemId", "x"}});
        // Stops the whole test, later rows included, because the next lines dereference the item.
        ASSERT_NE(bare, nullptr) << logs().Dump();
        // The entry names no quality, so this is the default one.
        EXPECT_EQ(bare->Quality(), game::ItemQuality::稀有);
        EXPECT_EQ(row.fields(*bare), row.defaults);
        // Works on a copy: the type, id and cooldown added below must not get into row.custom,
        // which is the expected value afterwards.
        json entry = row.custom;
        entry["type"] = row.type;
        entry["itemId"] = "y";
        // Keeps a cooldown the row sets itself and otherwise adds 2.5. The one row that sets it
        // also uses 2.5, so a single expected value serves below. The right side is evaluated
        // first (C++17 rules), so value() looks the key up before operator[] can insert a null for
        // it.
        entry["cooldownDuration"] = entry.value("cooldownDuration", 2.5);
        const auto read = ReadOne(entry);
        ASSERT_NE(read, nullptr) << logs().Dump();
        EXPECT_EQ(row.fields(*read), row.custom);
        // Covers the cooldown inherited from the base, which most extractors leave out. For a prop
        // that is not active the cast gives null and the check is skipped.
        if (const auto* active = dynamic_cast<const game::ActiveItemBase*>(read.get())) {
            EXPECT_EQ(active->cooldownDuration, 2.5f);
        }
    }
    // Counted once after the loop, so it covers both reads of every row.
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

// The shipped library loads without a warning, every entry complete: an id that is also its
// name, a description, an icon that exists, a price, and a cooldown for the active props.
TEST_F(PropContentTest, TheShippedLibraryLoadsCleanlyWithEveryEntryComplete) {
    const auto library = engine::Assets::Load<game::ItemLibrarySO>(game::ItemLibrarySO::PropLibraryPath);
    ASSERT_TRUE(library) << logs().Dump();
    std::set<std::string> ids;
    for (const auto& item : library->Items()) {
        // A null item ends the test here, since everything below dereferences it.
        ASSERT_NE(item, nullptr) << logs().Dump();
        SCOPED_TRACE(item->ItemId());
        // insert reports false in second when the id is already in the set, which is how a
        // duplicate is caught; the finished set is compared with the full list at the end.
        EXPECT_TRUE(ids.insert(item->ItemId()).second);
        EXPECT_EQ(item->ItemName(), item->ItemId());
        EXPECT_FALSE(item->ItemDescription().empty());
        EXPECT_TRUE(engine::Assets::Exists(item->Icon(), ".png")) << item->Icon();
        EXPECT_GT(item->Price(), 0);
        // This also catches a class derived from ActiveItemTest.
        EXPECT_EQ(dynamic_cast<const game::ActiveItemTest*>(item.get()), nullptr) << "the test prop is not shipped";
        if (const auto* active = dynamic_cast<const game::ActiveItemBase*>(item.get())) {
            EXPECT_GT(active->cooldownDuration, 0.0f);
            // A drag visual is optional, but one that is named must exist.
            if (!active->DragVisualTemplate().empty()) {
                EXPECT_TRUE(engine::Templates::Exists(active->DragVisualTemplate()));
            }
        }
    }
    // Every template an entry names exists.
    nlohmann::json file;
    // Raw JSON lets the loop below cover passive props' templates too, with no cast for each
    // class.
    ASSERT_TRUE(engine::Assets::ReadJson(game::ItemLibrarySO::PropLibraryPath, file));
    for (const auto& entry : file["items"]) {
        for (const auto& [key, value] : entry.items()) {
            // "Template" has 8 characters. For landMineTemplate, with 16, the comparison starts at
            // position 8 and matches. The length test must come first: size() is unsigned, so
            // subtracting from a shorter key would wrap round and compare would throw
            // std::out_of_range.
            if (key.size() < 8 || key.compare(key.size() - 8, 8, "Template") != 0) continue;
            // get throws for a value that is not a string, so a key with this ending must hold a
            // template path.
            EXPECT_TRUE(engine::Templates::Exists(value.get<std::string>())) << entry["itemId"] << " " << key;
        }
    }
    // An exact comparison of 23 ids in which order does not matter: adding, removing or renaming a
    // shipped prop means changing this list as well.
    EXPECT_EQ(ids, (std::set<std::string>{"神兵符", "练兵符", "毛笔", "御敌千里", "风火轮", "包子", "地雷", "砚台", "垃圾桶", "行军丸",
                                          "炼丹炉", "农民", "洛阳铲", "淤泥", "陨石", "大补丸", "续命丹", "全体攻速符",
                                          "齐头并进", "升职令", "升职令（概率）", "加金铲铲", "招贤榜"}));
    // Placed last so that it also covers messages logged by the lookups above, not just by the
    // load.
    EXPECT_EQ(logs().Count(LogLevel::Warning) + logs().Count(LogLevel::Error), 0) << logs().Dump();
}

}  // namespace
