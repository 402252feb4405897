/*
 * Checks how the character library turns JSON lists of template paths into heroes and soldiers.
 * SetUp registers small test templates beside the game's own, Library() parses a text, and the
 * tests query the result by list, by id or at random. Bad entries are reported while reading, but
 * problems with ids show up later, when the first lookup builds the id map, so the log is checked
 * and cleared at chosen points. The last test loads the roster the game ships.
 */
#include "game/match/CharacterLibrarySO.h"

#include "game/heroes/CommonCharacter.h"
#include "game/heroes/SoldierTemplates.h"
#include "game/heroes/YingLing.h"
#include "tests/game/match/BoardTestSupport.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

#include <nlohmann/json.hpp>

#include <string>

using engine::GameObject;
using engine::LogLevel;
using game::CharacterLibrarySO;

namespace {

// Adds nothing to YingLing; being one is what lets a template pass the library's hero check.
class TestHero : public game::YingLing {};

class CharacterLibrarySOTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        const auto hero = [](const std::string& id) {
            // The id is copied into the builder because the builder outlives this call, and with
            // it the temporary string that the parameter refers to.
            return [id](GameObject& root) { root.AddComponent<TestHero>()->Id = id; };
        };
        engine::Templates::Register("Test/NeZha", hero("NeZha"));
        // Shares its id with Test/NeZha to produce a duplicate.
        engine::Templates::Register("Test/NeZhaAgain", hero("NeZha"));
        engine::Templates::Register("Test/AoBing", hero("AoBing"));
        engine::Templates::Register("Test/Nameless", hero(""));
        engine::Templates::Register("Test/Plain", [](GameObject& root) { root.AddComponent<boardtest::TestItem>(); });
    }

    // A library read from JSON text, as the loader reads it.
    static std::shared_ptr<CharacterLibrarySO> Library(const std::string& text) {
        auto library = std::make_shared<CharacterLibrarySO>();
        library->Read(nlohmann::json::parse(text));
        return library;
    }
};

TEST_F(CharacterLibrarySOTest, EntriesNamingNoTemplateOrTheWrongKindAreReportedAtLoadAndCountAsEmpty) {
    const auto library = Library(R"({
        "characters": ["Test/NeZha", null, "Test/Missing", "Characters/Dao", "Test/AoBing"],
        "maoBiCommonCharacters": ["Characters/Qi", "Test/NeZha", "Test/Plain"]})");
    // A refused entry becomes an empty string in its place instead of being removed, so
    // Test/AoBing keeps index 4.
    EXPECT_EQ(library->characters, (std::vector<std::string>{"Test/NeZha", "", "", "", "Test/AoBing"}));
    EXPECT_EQ(library->maoBiCommonCharacters, (std::vector<std::string>{"Characters/Qi", "", ""}));
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "[CharacterLibrarySO] characters 的第 3 个角色 Test/Missing 不存在，已视为空。"));
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "第 4 个角色 Characters/Dao 不是神话英雄"));
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "maoBiCommonCharacters 的第 2 个角色 Test/NeZha 不是普通士兵"));
    // Four errors for five empty entries: Test/Missing, Characters/Dao, Test/NeZha among the
    // soldiers, and Test/Plain. The null entry is passed over in silence.
    EXPECT_EQ(logs().Count(LogLevel::Error), 4) << logs().Dump();

    const std::vector<const game::YingLing*> heroes = library->Characters();
    ASSERT_EQ(heroes.size(), 5u);
    ASSERT_NE(heroes[0], nullptr);
    EXPECT_EQ(heroes[0]->Id, "NeZha");
    EXPECT_EQ(heroes[1], nullptr);
    EXPECT_EQ(heroes[3], nullptr);
    EXPECT_EQ(CharacterLibrarySO::TemplatePathOf(heroes[4]), "Test/AoBing");
    EXPECT_FALSE(heroes[0]->gameObject()->activeInHierarchy()) << "templates are dormant copies";
}

TEST_F(CharacterLibrarySOTest, HeroesAreFoundByIdTheFirstOfAnIdWinning) {
    const auto library = Library(R"({"characters": ["Test/Nameless", "Test/NeZha", "Test/NeZhaAgain", "Test/AoBing"],
                                     "maoBiCommonCharacters": ["Characters/Dao", "Characters/Qiang"]})");
    const game::YingLing* neZha = library->GetCharacterById("NeZha");
    ASSERT_NE(neZha, nullptr);
    EXPECT_EQ(CharacterLibrarySO::TemplatePathOf(neZha), "Test/NeZha");
    // These warnings come from the lookup above, which built the map: the entry without an id is
    // skipped, and the second NeZha loses to the first.
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[CharacterLibrarySO] 角色 Nameless 的 Id 为空，已跳过。"));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[CharacterLibrarySO] Id 重复：NeZha，已跳过 NeZhaAgain。"));
    EXPECT_EQ(logs().Count(LogLevel::Warning), 2);

    logs().Clear();
    EXPECT_EQ(library->GetCharacterById(""), nullptr);
    EXPECT_EQ(library->GetAnyCharacterById(""), nullptr);
    EXPECT_EQ(logs().Count(LogLevel::Warning), 0) << "an empty id is no lookup";
    // Dao is listed as a soldier, so this lookup misses, while GetAnyCharacterById finds it
    // further down.
    EXPECT_EQ(library->GetCharacterById("Dao"), nullptr) << "soldiers are no heroes";
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[CharacterLibrarySO] 未找到 Id 为 Dao 的角色。"));

    EXPECT_EQ(library->GetAnyCharacterById("AoBing"), library->GetCharacterById("AoBing"));
    const game::CommonAndHeChengBase* dao = library->GetAnyCharacterById("Dao");
    ASSERT_NE(dao, nullptr);
    EXPECT_EQ(CharacterLibrarySO::TemplatePathOf(dao), game::SoldierTemplates::DaoSoldier);
    logs().Clear();
    EXPECT_EQ(library->GetAnyCharacterById("Nobody"), nullptr);
    // GetAnyCharacterById covers heroes and soldiers, yet reports a miss once and not once per
    // group.
    EXPECT_EQ(logs().CountContaining("未找到 Id 为 Nobody 的角色。"), 1);

    // The map is built once, so its warnings come once, until it is forgotten.
    logs().Clear();
    library->GetCharacterById("NeZha");
    EXPECT_EQ(logs().Count(LogLevel::Warning), 0);
    library->RefreshDict();
    library->GetCharacterById("NeZha");
    EXPECT_EQ(logs().Count(LogLevel::Warning), 2);
}

TEST_F(CharacterLibrarySOTest, RandomPicksAreUniformOverTheirCandidates) {
    const auto library = Library(R"({"characters": ["Test/NeZha", "Test/NeZhaAgain", "Test/AoBing"],
                                     "maoBiCommonCharacters": ["Characters/Dao", null, "Characters/Gong"]})");
    // Distinct heroes by Id (AoBing, NeZha); the brush list holds every hero entry, then the soldiers.
    ScriptRandom({1, 0});
    // Each scripted roll is the index picked: 1 is NeZha, 0 is AoBing. NeZhaAgain is no candidate
    // of its own, as that would double the chance of its id.
    EXPECT_EQ(library->GetRandomCharacter()->Id, "NeZha");
    EXPECT_EQ(library->GetRandomCharacter()->Id, "AoBing");
    struct Case {
        double roll;
        const char* path;
    };
    // Brush candidates by index: 0 Test/NeZha, 1 Test/NeZhaAgain, 2 Test/AoBing, 3 Characters/Dao,
    // 4 Characters/Gong. Duplicate ids stay in, while the null between the soldiers is left out;
    // if it counted, roll 4 would hit it instead of Gong.
    for (const Case& c : {Case{1, "Test/NeZhaAgain"}, Case{3, "Characters/Dao"}, Case{4, "Characters/Gong"}}) {
        ScriptRandom({c.roll});
        EXPECT_EQ(CharacterLibrarySO::TemplatePathOf(library->GetRandomMaoBiCharacter()), c.path) << c.roll;
    }
    EXPECT_TRUE(library->HasMaoBiCharacterCandidates());
}

TEST_F(CharacterLibrarySOTest, AnEmptyRosterWarnsOnRandomPicks) {
    const auto empty = Library(R"({"characters": [], "maoBiCommonCharacters": []})");
    EXPECT_EQ(empty->GetRandomCharacter(), nullptr);
    EXPECT_EQ(empty->GetRandomMaoBiCharacter(), nullptr);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[CharacterLibrarySO] 角色配置表为空。"));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[CharacterLibrarySO] 毛笔角色配置为空。"));
    EXPECT_FALSE(empty->HasMaoBiCharacterCandidates());
    // An element that counts as empty is still an element.
    EXPECT_TRUE(Library(R"({"maoBiCommonCharacters": [null]})")->HasMaoBiCharacterCandidates());
}

TEST_F(CharacterLibrarySOTest, TheShippedRosterHoldsTheMythHeroesAndTheFourSoldiersForTheBrush) {
    const auto library = engine::Assets::Load<CharacterLibrarySO>(CharacterLibrarySO::ResourcePath);
    ASSERT_NE(library, nullptr);
    EXPECT_GE(library->Characters().size(), 7u);
    for (const char* id : {"敖丙", "姜子牙", "雷震子", "女娲", "申公豹", "太上老君", "闻仲", "魔礼青", "魔礼寿", "哪吒", "托塔天王", "杨戬"}) {
        EXPECT_NE(library->GetCharacterById(id), nullptr) << id;
    }
    ASSERT_EQ(library->maoBiCommonCharacters.size(), 4u);
    for (const char* id : {"Dao", "Qi", "Gong", "Qiang"}) {
        // The cast fails for a hero and passes a null through, so one check covers both a missing
        // id and the wrong kind.
        const auto* soldier = dynamic_cast<const game::CommonCharacter*>(library->GetAnyCharacterById(id));
        EXPECT_NE(soldier, nullptr) << id;
    }
    // A bad entry does not stop the load; it is logged as an error and emptied, so the error count
    // is what exposes one.
    EXPECT_EQ(logs().Count(LogLevel::Error), 0) << logs().Dump();
}

}  // namespace
