/*
 * Checks how AI presets are read from JSON and how the ids and paths in them turn into props and
 * weapons. Text goes through Read into plain fields, prop ids are then looked up in an item
 * library passed by the caller, and weapon entries are matched to a unit through the id on its
 * registered template. Templates, presets and libraries have to be put in place before the lookup
 * that needs them. Bad references are expected to drop out, some with a logged warning, while JSON
 * of the wrong type throws.
 */
#include "game/ai/AIAttrSO.h"

#include "game/ai/AIWeaponEquipEntry.h"
#include "game/match/GameManager.h"
#include "game/match/PlacedItemBase.h"
#include "tests/game/ai/AITestSupport.h"
#include "tests/game/heroes/WeaponTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Templates.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using engine::LogLevel;
using game::AIAttrSO;
using game::AIWeaponEquipEntry;
using game::ItemQuality;
namespace props = game::AIPropTemplates;

namespace {

class AIAttrSOTest : public testsupport::EngineTest {
protected:
    // A template at path whose root is a placed item with this Id.
    static void RegisterUnit(const std::string& path, const std::string& id) {
        // Captured by value, so the builder owns its copy of the id and does not depend on the
        // caller's string still existing.
        engine::Templates::Register(path, [=](engine::GameObject& root) {
            root.AddComponent<game::PlacedItemBase>()->Id = id;
        });
    }

    // Prop is deduced from the argument, so the active and the passive results can both be
    // compared as id lists, order included.
    template <class Prop>
    static std::vector<std::string> Ids(const std::vector<const Prop*>& found) {
        std::vector<std::string> ids;
        for (const Prop* prop : found) ids.push_back(prop->ItemId());
        return ids;
    }
};

TEST_F(AIAttrSOTest, ReadsEveryFieldAndKeepsTheDefaultsOfAbsentOnes) {
    AIAttrSO preset;
    EXPECT_EQ(preset.aiBagSlotCount, 5);
    EXPECT_EQ(preset.activeItemCheckInterval, 3.0f);
    EXPECT_EQ(preset.aiPlaceIntervalMin, 2.0f);
    EXPECT_EQ(preset.aiPlaceIntervalMax, 5.0f);
    // Each number here differs from the default checked above, so a field that Read missed would
    // show.
    preset.Read(nlohmann::json::parse(R"({
        "aiBagSlotCount": 7,
        "aiBag": ["Soldiers/Dao", null, ""],
        "activeItemTemplates": ["地雷", null],
        "passiveItemTemplates": ["农民"],
        "activeItemCheckInterval": 0.5,
        "aiPlaceIntervalMin": 1.5,
        "aiPlaceIntervalMax": 4,
        "equipList": [{"character": "Heroes/A", "weapon": "Weapons/B"}, {}]
    })"));
    EXPECT_EQ(preset.aiBagSlotCount, 7);
    // A null becomes an empty string in its own place, so three JSON entries stay three and later
    // slots do not shift.
    EXPECT_EQ(preset.aiBag, (std::vector<std::string>{"Soldiers/Dao", "", ""}));
    EXPECT_EQ(preset.activeItemTemplates, (std::vector<std::string>{"地雷", ""}));
    EXPECT_EQ(preset.passiveItemTemplates, (std::vector<std::string>{"农民"}));
    EXPECT_EQ(preset.activeItemCheckInterval, 0.5f);
    EXPECT_EQ(preset.aiPlaceIntervalMin, 1.5f);
    EXPECT_EQ(preset.aiPlaceIntervalMax, 4.0f);
    ASSERT_EQ(preset.equipList.size(), 2u);
    EXPECT_EQ(preset.equipList[0].character, "Heroes/A");
    EXPECT_EQ(preset.equipList[0].weapon, "Weapons/B");
    EXPECT_TRUE(preset.equipList[1].character.empty());

    AIAttrSO partial;
    partial.Read(nlohmann::json::parse(R"({"aiPlaceIntervalMax": 9})"));
    EXPECT_EQ(partial.aiBagSlotCount, 5);
    EXPECT_EQ(partial.aiPlaceIntervalMin, 2.0f);
    EXPECT_EQ(partial.aiPlaceIntervalMax, 9.0f);
    // Null is accepted inside a list, but a bare string in place of the list, or a number inside
    // it, throws.
    EXPECT_THROW(partial.Read(nlohmann::json::parse(R"({"aiBag": "Soldiers/Dao"})")), engine::json::JsonReadError);
    EXPECT_THROW(partial.Read(nlohmann::json::parse(R"({"activeItemTemplates": [3]})")), engine::json::JsonReadError);
}

TEST_F(AIAttrSOTest, TheNameIsTheLastPartOfTheResourcePath) {
    const auto preset = aitest::PutPreset("Config/AIPresets/困难B");
    EXPECT_EQ(preset->Name(), "困难B");
    aitest::PutPreset("Flat");
    EXPECT_EQ(engine::Assets::Load<AIAttrSO>("Flat")->Name(), "Flat");
    // A preset that was never loaded from a path has an empty name.
    EXPECT_EQ(AIAttrSO().Name(), "");
}

TEST_F(AIAttrSOTest, PropIdsResolveToPropsOfTheirKindAndEverythingElseIsAnAbsentEntry) {
    const auto library = aitest::MakePropLibrary({
        {"地雷", ItemQuality::稀有, true},
        {"砚台", ItemQuality::史诗, true},
        {"农民", ItemQuality::稀有, false},
    });
    const std::vector<std::string> ids = {"砚台", "", "无此道具", "农民", "地雷"};
    // The result follows the order of the ids, not of the library, which lists 地雷 before 砚台.
    EXPECT_EQ(Ids(props::ActiveItems(ids, library.get())), (std::vector<std::string>{"砚台", "地雷"}));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[ItemLibrarySO] 未找到 ItemId 为 无此道具 的道具。"));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[AI] 道具 ID=农民 不是主动道具，已跳过。")) << logs().Dump();
    EXPECT_EQ(Ids(props::PassiveItems(ids, library.get())), (std::vector<std::string>{"农民"}));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[AI] 道具 ID=地雷 不是被动道具，已跳过。"));

    logs().Clear();
    EXPECT_TRUE(props::ActiveItems(ids, nullptr).empty());
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[AI] 未找到道具表，无法读取主动道具。"));
    logs().Clear();
    // Blank ids ask for nothing, so even a missing library is not worth a warning.
    EXPECT_TRUE(props::PassiveItems({"", ""}, nullptr).empty());
    EXPECT_TRUE(props::PassiveItems({}, library.get()).empty());
    EXPECT_EQ(logs().Count(LogLevel::Warning), 0) << logs().Dump();
}

TEST_F(AIAttrSOTest, ThePropLibraryIsTheManagersElseTheShippedAsset) {
    const auto shipped = engine::Assets::Load<game::ItemLibrarySO>(game::ItemLibrarySO::PropLibraryPath);
    // Stops here on null, since two null pointers would pass the next comparison.
    ASSERT_NE(shipped, nullptr);
    EXPECT_EQ(props::Library(), shipped);
    auto* manager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
    EXPECT_EQ(props::Library(), shipped);   // a manager without a library
    const auto own = aitest::MakePropLibrary({});
    manager->itemLibrary = own;
    // The manager's library wins even though it is empty; the shipped asset stands in only when
    // none is set.
    EXPECT_EQ(props::Library(), own);
}

TEST_F(AIAttrSOTest, TheFirstEntryWithTheUnitsIdAndAWeaponTemplateArmsIt) {
    RegisterUnit("Test/HeroA", "heroA");
    RegisterUnit("Test/HeroB", "heroB");
    weapontest::RegisterWeapon("Test/Spear", "火尖枪");
    weapontest::RegisterWeapon("Test/Whip", "打神鞭");
    const std::vector<AIWeaponEquipEntry> entries = {
        {"", "Test/Spear"},
        {"Test/HeroA", ""},
        {"Test/HeroA", "Test/NoSuchWeapon"},
        {"Test/NoSuchHero", "Test/Spear"},
        {"Test/HeroA", "Test/Whip"},
        {"Test/HeroA", "Test/Spear"},
        {"Test/HeroB", "Test/Spear"},
    };
    EXPECT_EQ(entries[0].CharacterId(), "");
    EXPECT_EQ(entries[4].CharacterId(), "heroA");
    EXPECT_FALSE(entries[2].HasWeapon());
    EXPECT_TRUE(entries[4].HasWeapon());
    // Entries 1 and 2 name heroA too but have no usable weapon, so 4 is the first match; 5 is
    // usable as well and loses by order. The result points into the vector itself.
    EXPECT_EQ(AIWeaponEquipEntry::FindFor(entries, "heroA"), &entries[4]);
    EXPECT_EQ(AIWeaponEquipEntry::FindFor(entries, "heroB"), &entries[6]);
    EXPECT_EQ(AIWeaponEquipEntry::FindFor(entries, "heroC"), nullptr);
    // Entry 0 has a blank id and a registered weapon, so plain comparison would match it; a blank
    // unit id must find nothing.
    EXPECT_EQ(AIWeaponEquipEntry::FindFor(entries, ""), nullptr);
    EXPECT_EQ(AIWeaponEquipEntry::FindFor({}, "heroA"), nullptr);
}

}  // namespace
