/*
 * Checks how a name becomes an avatar picture: a table row is found by its exact name, and a hero
 * is looked up by id, then by name, before its own icon is used. Small tables are parsed from
 * inline JSON, and each test unit carries PICTURE_C as its own icon, so the picture that comes
 * back tells which step answered. The shipped table is then checked row by row, and a missing one
 * has to load as null without a log line.
 */
#include "game/ui/AvatarConfigSO.h"

#include "game/match/PlacedItemBase.h"

#include "tests/support/EngineFixture.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/render/Sprite.h"

#include <nlohmann/json.hpp>

using namespace game;

namespace {

// Pictures that ship with the game, as stand-ins for any sprite.
constexpr const char* PICTURE_A = "Art/Board/Shovel";
constexpr const char* PICTURE_B = "Art/Board/PlayerBuildable";
constexpr const char* PICTURE_C = "Art/Board/EnemyBuildable";

class AvatarConfigSOTest : public testsupport::EngineTest {
protected:
    static AvatarConfigSO Table(const char* text) {
        AvatarConfigSO table;
        table.Read(nlohmann::json::parse(text));
        return table;
    }
    static PlacedItemBase& Unit(const std::string& id, const std::string& name) {
        // The component belongs to the created game object, so the returned reference is good only
        // while that object lives.
        auto* unit = engine::GameObject::Create(id)->AddComponent<PlacedItemBase>();
        unit->Id = id;
        unit->ItemName = name;
        unit->ItemIcon = engine::Sprites::Load(PICTURE_C);
        return *unit;
    }
};

TEST_F(AvatarConfigSOTest, TheFirstRowOfANameWins) {
    const AvatarConfigSO table = Table(R"({"avatars": [
        {"avatarName": "Dao", "sprite": "Art/Board/Shovel"},
        {"avatarName": "Dao", "sprite": "Art/Board/PlayerBuildable"},
        {"avatarName": "dao", "sprite": "Art/Board/EnemyBuildable"}]})");
    // Two rows share this name, so the address is compared to prove that the first one was found.
    EXPECT_EQ(table.GetByName("Dao"), &table.avatars[0]);
    EXPECT_EQ(table.GetSprite("Dao"), engine::Sprites::Load(PICTURE_A));
    // Names are case-sensitive: "dao" skips both "Dao" rows and finds the third.
    EXPECT_EQ(table.GetSprite("dao"), engine::Sprites::Load(PICTURE_C));
    EXPECT_EQ(table.GetByName(""), nullptr);
    EXPECT_EQ(table.GetByName("Gong"), nullptr);
    EXPECT_EQ(table.GetSprite("Gong"), nullptr);
}

TEST_F(AvatarConfigSOTest, TheHeroIconFallsBackFromIdToNameToTheUnitsOwnIcon) {
    const AvatarConfigSO table = Table(R"({"avatars": [
        {"avatarName": "Qiang", "sprite": "Art/Board/Shovel"},
        {"avatarName": "枪兵", "sprite": "Art/Board/PlayerBuildable"},
        {"avatarName": "Same", "sprite": "Art/Board/PlayerBuildable"}]})");
    // Both the id and the name have a row here, and the id wins with A. The next unit's id has
    // none, so its name gives B.
    EXPECT_EQ(AvatarConfigSO::HeroIcon(&table, Unit("Qiang", "枪兵")), engine::Sprites::Load(PICTURE_A));
    EXPECT_EQ(AvatarConfigSO::HeroIcon(&table, Unit("Qiang2", "枪兵")), engine::Sprites::Load(PICTURE_B));
    EXPECT_EQ(AvatarConfigSO::HeroIcon(&table, Unit("Gong", "弓兵")), engine::Sprites::Load(PICTURE_C));
    EXPECT_EQ(AvatarConfigSO::HeroIcon(nullptr, Unit("Qiang", "枪兵")), engine::Sprites::Load(PICTURE_C));
    // The weapon page skips the name step when the name is the id.
    EXPECT_EQ(AvatarConfigSO::HeroIcon(&table, Unit("Same", "Same"), true), engine::Sprites::Load(PICTURE_B));
    EXPECT_EQ(AvatarConfigSO::HeroIcon(&table, Unit("X", "X"), true), engine::Sprites::Load(PICTURE_C));
}

TEST_F(AvatarConfigSOTest, ShippedTableHasEveryPictureAndOneRowByName) {
    const auto table = AvatarConfigSO::TryLoad();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->avatars.size(), 16u);   // the four soldiers and the twelve heroes
    for (const AvatarConfigEntry& row : table->avatars) {
        SCOPED_TRACE(row.avatarName);
        EXPECT_NE(row.LoadSprite(), nullptr);
    }
    // The shipped table has no row for this id, as checked below, so the icon has to come through
    // the name. PICTURE_C would mean that both lookups failed.
    EXPECT_NE(AvatarConfigSO::HeroIcon(table.get(), Unit("Qiang", "枪兵")), engine::Sprites::Load(PICTURE_C));
    EXPECT_NE(table->GetByName("枪兵"), nullptr);
    EXPECT_EQ(table->GetByName("Qiang"), nullptr);
}

TEST_F(AvatarConfigSOTest, AMissingTableLogsNothing) {
    engine::Settings::Set("assets.root", tempDir());
    // The cache is cleared after the root is moved, or a table loaded earlier could still be
    // served.
    engine::Assets::ClearCache();
    EXPECT_EQ(AvatarConfigSO::TryLoad(), nullptr);
    EXPECT_EQ(logs().Count(engine::LogLevel::Error) + logs().Count(engine::LogLevel::Warning), 0);
}

}  // namespace
