/*
 * Checks how JSON files beneath the asset root become typed config objects. Each type's Read()
 * hands its members to json::Read, which leaves a member alone when the file lacks it, so the
 * initialisers in the class are the defaults. Load() shares one cached object per path, while
 * LoadCopy() gives the caller one to change freely. Bad content, a missing file or a path that
 * leaves the root gives null.
 */
#include "engine/core/Assets.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Settings.h"

#include "tests/support/EngineFixture.h"

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// A plain record with no asset base: it is read only as an element of a list, for which its own
// Read() is enough.
struct Reward {
    int coins = 5;
    std::string label = "none";
    void Read(const nlohmann::json& j) {
        json::Read(j, "coins", coins);
        json::Read(j, "label", label);
    }
};

// The root of a family of types. CreateByType() picks the class from the file's "type" member, and
// the virtual Read() then fills in that class's own members.
class Effect : public ConfigAssetBase<Effect> {
public:
    static std::unique_ptr<Effect> CreateByType(const std::string& type);
    float strength = 1.0f;
    void Read(const nlohmann::json& j) override { json::Read(j, "strength", strength); }
};

class Burn : public ConfigAssetBase<Burn, Effect> {
public:
    float seconds = 3.0f;
    void Read(const nlohmann::json& j) override {
        // The base part is read first; without this call a Burn would ignore "strength" in its
        // file.
        Effect::Read(j);
        json::Read(j, "seconds", seconds);
    }
};

// Defined down here because make_unique needs Burn to be a complete type. A new kind of effect
// must be added to this list, as a name not found gives null and the load fails.
std::unique_ptr<Effect> Effect::CreateByType(const std::string& type) {
    if (type == "Burn") return std::make_unique<Burn>();
    if (type == "Effect") return std::make_unique<Effect>();
    return nullptr;
}

class LevelConfig : public ConfigAssetBase<LevelConfig> {
public:
    int waves = 10;
    float speed = 1.5f;
    Vector2 start{1, 1};
    Color tint = Color::white();
    std::vector<Reward> rewards;
    // Copying a ClonePtr copies the object behind it, so a copied config gets an effect of its own
    // that keeps its real class.
    ClonePtr<Effect> effect;
    void Read(const nlohmann::json& j) override {
        json::Read(j, "waves", waves);
        json::Read(j, "speed", speed);
        json::Read(j, "start", start);
        json::Read(j, "tint", tint);
        json::Read(j, "rewards", rewards);
        json::Read(j, "effect", effect);
    }
};

class AssetsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = tempDir() + "/assets";
        // Write() does not create folders, so the one used by the tests is made here.
        std::filesystem::create_directories(root + "/Config");
        Settings::Set("assets.root", root);
    }
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(root + "/" + rel) << text;
    }
    std::string root;
};

}  // namespace

TEST_F(AssetsTest, MissingMembersKeepTheirDefaults) {
    // The file leaves out speed and start, and each reward gives only one of its two members.
    Write("Config/Level.json", R"({"waves": 12, "tint": "#FF000080", "rewards": [{"coins": 20}, {"label": "x"}]})");
    auto level = Assets::Load<LevelConfig>("Config/Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->waves, 12);
    EXPECT_FLOAT_EQ(level->speed, 1.5f);
    EXPECT_EQ(level->start, Vector2(1, 1));
    // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.5.
    EXPECT_EQ(level->tint, Color(1, 0, 0, 128 / 255.0f));
    ASSERT_EQ(level->rewards.size(), 2u);
    EXPECT_EQ(level->rewards[0].coins, 20);
    EXPECT_EQ(level->rewards[0].label, "none");
    EXPECT_EQ(level->rewards[1].coins, 5);
    EXPECT_EQ(level->assetPath(), "Config/Level");
    EXPECT_EQ(Assets::Load<LevelConfig>("Config/Level"), level);   // cached, shared
}

TEST_F(AssetsTest, MalformedOrMissingFilesComeBackEmptyWithTheirPathLogged) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    // The cases fail at different depths: the JSON syntax, a member's type, the outermost value,
    // and a member inside a list element.
    const Case cases[] = {
        {"broken", R"({"waves": )", "not valid JSON"},
        {"wrongkind", R"({"waves": "many"})", "'waves': expected a whole number"},
        {"notobject", R"([1, 2])", "expected a JSON object"},
        {"nestedbad", R"({"rewards": [{"coins": 1}, {"coins": true}]})", "rewards[1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(std::string("Config/") + c.name + ".json", c.text);
        logs().Clear();
        EXPECT_EQ(Assets::Load<LevelConfig>(std::string("Config/") + c.name), nullptr);
        EXPECT_TRUE(logs().Contains(LogLevel::Error, std::string("Config/") + c.name)) << logs().Dump();
        // For the nested case the message must name the element: the bad coins are in the second
        // reward, so rewards[1].
        EXPECT_TRUE(logs().Contains(LogLevel::Error, c.expected)) << logs().Dump();
    }
    EXPECT_EQ(Assets::Load<LevelConfig>("Config/Absent"), nullptr);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "Asset not found: Config/Absent"));
}

TEST_F(AssetsTest, PathsThatLeaveTheAssetFolderAreRefused) {
    // Covers climbing out at the start, an absolute path, climbing out midway (one folder down,
    // then two up), a backslash and an empty path.
    for (const char* bad : {"../secret", "/etc/passwd", "Config/../../x", "a\\b", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Assets::FileFor(bad), "");
        EXPECT_EQ(Assets::Load<LevelConfig>(bad), nullptr);
    }
}

TEST_F(AssetsTest, PolymorphicRecordsAndDeepCopies) {
    Write("Config/Fire.json", R"({"type": "Burn", "strength": 2, "seconds": 7})");
    Write("Config/Level.json", R"({"effect": {"type": "Burn", "seconds": 9}})");
    auto fire = Assets::Load<Effect>("Config/Fire");
    ASSERT_NE(fire, nullptr);
    // The load asked for an Effect, but the file's "type" must decide the class, or "seconds"
    // would have nowhere to go.
    auto burn = std::dynamic_pointer_cast<const Burn>(fire);
    ASSERT_NE(burn, nullptr);
    EXPECT_FLOAT_EQ(burn->seconds, 7.0f);

    auto copy = Assets::LoadCopy<LevelConfig>("Config/Level");
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->effect);
    // If the copy shared its effect with the cached config, the check below would read 1 and not
    // 9.
    static_cast<Burn*>(copy->effect.get())->seconds = 1.0f;
    copy->waves = 99;
    auto shared = Assets::Load<LevelConfig>("Config/Level");
    // The file has no waves, so the shared config keeps the default of 10 whatever was done to the
    // copy.
    EXPECT_EQ(shared->waves, 10);
    EXPECT_FLOAT_EQ(static_cast<const Burn*>(shared->effect.get())->seconds, 9.0f);

    Write("Config/Odd.json", R"({"type": "Freeze"})");
    // CreateByType() has no entry for Freeze and returns null, which must become a logged error
    // and an empty result.
    EXPECT_EQ(Assets::Load<Effect>("Config/Odd"), nullptr);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "unknown type \"Freeze\""));
}
