/*
 * Exercises the lookup of weapon templates by id, from a list of template paths to a map keyed by
 * normalized ids. The first lookup builds the map, and later changes to the list count only after
 * RefreshDict. Bad entries are dropped with a warning while the rest stay usable. The last test
 * runs the same lookup over the shipped library and the registered game content.
 */
#include "game/heroes/WeaponLibrarySO.h"

#include "game/GameContent.h"
#include "game/heroes/WeaponBase.h"
#include "tests/game/heroes/WeaponTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/SceneManager.h"

#include <nlohmann/json.hpp>

#include <string>

using engine::LogLevel;
using game::WeaponBase;
using game::WeaponGrade;
using game::WeaponLibrarySO;

namespace {

class WeaponLibrarySOTest : public testsupport::EngineTest {
protected:
    // The template a successful lookup gives, or nullptr; checks the two results agree.
    static const WeaponBase* Find(const WeaponLibrarySO& library, const std::string& id) {
        // Starts as null so that a failed lookup has to leave it null for the agreement check to
        // hold.
        const WeaponBase* weapon = nullptr;
        const bool found = library.TryGetWeaponById(id, weapon);
        EXPECT_EQ(found, weapon != nullptr) << id;
        return weapon;
    }
    static std::string PathOf(const WeaponBase* weapon) { return WeaponLibrarySO::TemplatePathOf(weapon); }
};

TEST_F(WeaponLibrarySOTest, TheMapSkipsEmptyIdsAndLaterDuplicatesAndMatchesNormalizedIds) {
    weapontest::RegisterWeapon("Test/Spear", "火尖枪");
    weapontest::RegisterWeapon("Test/LegacySpear", "fire_tip_spear");
    weapontest::RegisterWeapon("Test/NoId", "");
    weapontest::RegisterWeapon("Test/Whip", "god_whip");
    // The order matters: Test/Spear stands before Test/LegacySpear, and both ids normalize to 火尖枪,
    // so the later one is dropped.
    const auto library = weapontest::MakeLibrary({"", "Test/NoId", "Test/Spear", "Test/LegacySpear", "Test/Whip"});

    const struct {
        const char* id;
        const char* templatePath;   // "" when nothing is found
    } rows[] = {
        {"火尖枪", "Test/Spear"},        // the first of two templates with one normalized id wins
        {"fire_tip_spear", "Test/Spear"},
        {"打神鞭", "Test/Whip"},         // a template's legacy id is normalized too
        {"god_whip", "Test/Whip"},
        {"", ""},
        {"火尖枪", "Test/Spear"},
        {"青云剑", ""},
        {"打神鞭", "Test/Whip"},
        {"Fire_Tip_Spear", ""},          // exact comparison
    };
    // One out value for every row: a miss must clear what the last hit left in it.
    const WeaponBase* weapon = nullptr;
    // Hits and misses alternate on purpose. 青云剑 follows a hit on 火尖枪, so a stale pointer would
    // show up as a wrong path.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const bool found = library->TryGetWeaponById(row.id, weapon);
        EXPECT_EQ(found, weapon != nullptr);
        EXPECT_EQ(PathOf(weapon), row.templatePath);
    }
    // Exactly one message after nine lookups also shows that the map is not rebuilt for each
    // lookup.
    EXPECT_EQ(logs().CountContaining("[WeaponLibrarySO] 武器 Test/NoId 的 WeaponId 为空，已跳过。"), 1);
    EXPECT_EQ(logs().CountContaining("[WeaponLibrarySO] WeaponId 重复：火尖枪，已跳过 Test/LegacySpear。"), 1);
    // The two warnings are the one for the template without an id and the one for the duplicate;
    // the empty path at the head of the list is passed over silently.
    EXPECT_EQ(logs().Count(LogLevel::Warning), 2) << "lookups that miss say nothing";
}

TEST_F(WeaponLibrarySOTest, GetWeaponByIdWarnsOnlyForAnIdItLacks) {
    weapontest::RegisterWeapon("Test/Sword", "青云剑");
    const auto library = weapontest::MakeLibrary({"Test/Sword"});

    EXPECT_EQ(PathOf(library->GetWeaponById("qing_yun_sword")), "Test/Sword");
    // An empty id gives null without a warning, which is why the count is checked before the
    // lookup of an unknown id.
    EXPECT_EQ(library->GetWeaponById(""), nullptr);
    EXPECT_EQ(logs().Count(LogLevel::Warning), 0);
    EXPECT_EQ(library->GetWeaponById("追风剑"), nullptr);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[WeaponLibrarySO] 未找到 WeaponId 为 追风剑 的武器。"));
}

TEST_F(WeaponLibrarySOTest, AMissingOrWeaponlessTemplateIsSkippedWithAWarning) {
    // The builder adds nothing, so this template exists but carries no WeaponBase, unlike
    // Test/Gone, which is not registered at all.
    engine::Templates::Register("Test/Plain", [](engine::GameObject&) {});
    weapontest::RegisterWeapon("Test/Sword", "青云剑");
    // Both bad entries come before the good one, so finding 青云剑 proves that the build carries on
    // past them.
    const auto library = weapontest::MakeLibrary({"Test/Gone", "Test/Plain", "Test/Sword"});

    EXPECT_NE(Find(*library, "青云剑"), nullptr);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "Test/Gone"));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "Test/Plain"));
}

TEST_F(WeaponLibrarySOTest, TemplatesAreDormantCopiesThatOutliveTheScene) {
    int awakes = 0;
    weapontest::RegisterWeapon("Test/Sword", "青云剑", WeaponGrade::蓝色, &awakes);
    const auto library = weapontest::MakeLibrary({"Test/Sword"});
    const WeaponBase* weapon = Find(*library, "青云剑");
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->Grade(), WeaponGrade::蓝色);
    // The template stays inactive in the hierarchy, which keeps its components from waking while
    // its values, such as the grade, can still be read.
    EXPECT_FALSE(weapon->gameObject()->activeInHierarchy());

    // Switching scenes would destroy an ordinary scene object; the two frames give the load time
    // to finish before the pointer is compared.
    engine::SceneManager::Register("Other", [] {});
    engine::SceneManager::LoadScene("Other");
    StepFrames(2);
    EXPECT_EQ(Find(*library, "青云剑"), weapon);
    EXPECT_EQ(awakes, 0) << "a template never runs as a weapon";

    // Another library of the same world shares the built template.
    EXPECT_EQ(Find(*weapontest::MakeLibrary({"Test/Sword"}), "青云剑"), weapon);
}

TEST_F(WeaponLibrarySOTest, RefreshDictRebuildsTheMapFromTheCurrentList) {
    weapontest::RegisterWeapon("Test/Sword", "青云剑");
    weapontest::RegisterWeapon("Test/Whip", "打神鞭");
    const auto library = weapontest::MakeLibrary({"Test/Sword"});
    // This miss also builds the map from the one-entry list, which sets up the stale lookup after
    // the push below.
    EXPECT_EQ(Find(*library, "打神鞭"), nullptr);

    library->weapons.push_back("Test/Whip");
    EXPECT_EQ(Find(*library, "打神鞭"), nullptr) << "the map is built once";
    // The rebuild reads the whole list again, so the new entry appears and the old one is still
    // found.
    library->RefreshDict();
    EXPECT_EQ(PathOf(Find(*library, "打神鞭")), "Test/Whip");
    EXPECT_EQ(PathOf(Find(*library, "青云剑")), "Test/Sword");
}

TEST_F(WeaponLibrarySOTest, ReadsTemplatePathsWithNullAsAnEmptyEntry) {
    WeaponLibrarySO library;
    // A null keeps its place as an empty string, so the entries after it do not shift.
    library.Read(nlohmann::json::parse(R"({"weapons": ["Weapons/A", null, "Weapons/B"]})"));
    EXPECT_EQ(library.weapons, (std::vector<std::string>{"Weapons/A", "", "Weapons/B"}));
    // Only null is tolerated in place of a path: a number inside the array throws, and so does a
    // bare string where the array belongs.
    EXPECT_THROW(library.Read(nlohmann::json::parse(R"({"weapons": [3]})")), engine::json::JsonReadError);
    EXPECT_THROW(library.Read(nlohmann::json::parse(R"({"weapons": "Weapons/A"})")), engine::json::JsonReadError);
}

// Shipped data: every template the library names exists and is a weapon with an id.
TEST_F(WeaponLibrarySOTest, ShippedLibraryLoadsAndNamesOnlyWeaponTemplates) {
    // Registration comes first because the paths in the library are looked up among the registered
    // templates.
    game::RegisterGameContent();
    const auto library = engine::Assets::Load<WeaponLibrarySO>(WeaponLibrarySO::ResourcePath);
    ASSERT_TRUE(library) << logs().Dump();
    for (const std::string& path : library->weapons) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(engine::Templates::Exists(path));
        // The id is read from a fresh copy of the template and then sent through the library, so
        // an entry skipped for an empty id would fail here. A duplicate would still be found, and
        // is caught by the check below that the library logged nothing.
        engine::GameObject* copy = engine::Templates::Instantiate(path);
        const WeaponBase* weapon = copy->GetComponent<WeaponBase>();
        ASSERT_NE(weapon, nullptr);
        EXPECT_NE(library->GetWeaponById(weapon->WeaponId()), nullptr);
    }
    // A copy outside a unit warns that it has no owner; the library itself has nothing to report.
    EXPECT_EQ(logs().CountContaining("[WeaponLibrarySO]"), 0) << logs().Dump();
    EXPECT_EQ(logs().CountContaining("武器模板"), 0) << logs().Dump();
}

}  // namespace
