/*
 * Checks the tables that map a character id to a picture, for portraits and for the weapon page.
 * Most tests read a small JSON text into a table and compare the sprites it returns with sprites
 * loaded by path. The portrait table builds its lookup map at the first query and keeps it, so the
 * tests also cover when that map exists and when it is dropped. The last portrait test uses the
 * shipped table instead.
 */
#include "game/ui/CharacterPortraitConfigSO.h"

#include "game/ui/UIWeaponAvatarConfigSO.h"

#include "tests/support/EngineFixture.h"

#include "engine/core/Assets.h"
#include "engine/render/Sprite.h"

#include <nlohmann/json.hpp>

using namespace game;

namespace {

// Two different pictures, so that the returned sprite tells which row was used. The JSON texts
// spell out the same paths.
constexpr const char* PICTURE_A = "Art/Board/Shovel";
constexpr const char* PICTURE_B = "Art/Board/PlayerBuildable";

class CharacterPortraitConfigSOTest : public testsupport::EngineTest {
protected:
    // A malformed text throws from parse, so the test fails at once instead of going on with an
    // empty table.
    static CharacterPortraitConfigSO Table(const char* text) {
        CharacterPortraitConfigSO table;
        table.Read(nlohmann::json::parse(text));
        return table;
    }
};

TEST_F(CharacterPortraitConfigSOTest, TheLastRowOfAnIdWinsAndUnusableRowsAreSkipped) {
    const CharacterPortraitConfigSO table = Table(R"({"portraits": [
        {"characterId": "Dao", "portrait": "Art/Board/Shovel"},
        {"characterId": "Dao", "portrait": "Art/Board/PlayerBuildable"},
        {"characterId": "", "portrait": "Art/Board/Shovel"},
        {"characterId": "Gong", "portrait": ""},
        {"characterId": "Qi"}]})");
    // Reading alone builds no map; the first lookup on the next line does, even on a const table.
    EXPECT_FALSE(table.HasMap());
    EXPECT_EQ(table.GetPortrait("Dao"), engine::Sprites::Load(PICTURE_B));
    EXPECT_TRUE(table.HasMap());
    EXPECT_EQ(table.GetPortrait("Gong"), nullptr);
    EXPECT_EQ(table.GetPortrait("Qi"), nullptr);
    EXPECT_EQ(table.GetPortrait(""), nullptr);
    // Ids are compared with their case, so dao does not find Dao.
    EXPECT_EQ(table.GetPortrait("dao"), nullptr);
    // The static form accepts a missing table and then returns no sprite.
    EXPECT_EQ(CharacterPortraitConfigSO::PortraitOf(nullptr, "Dao"), nullptr);
    EXPECT_EQ(CharacterPortraitConfigSO::PortraitOf(&table, "Dao"), engine::Sprites::Load(PICTURE_B));
}

TEST_F(CharacterPortraitConfigSOTest, AnEditedRowIsSeenAfterTheMapIsDropped) {
    CharacterPortraitConfigSO table = Table(R"({"portraits": [{"characterId": "Dao", "portrait": "Art/Board/Shovel"}]})");
    EXPECT_EQ(table.GetPortrait("Dao"), engine::Sprites::Load(PICTURE_A));
    // Changes the row behind the map's back; the map still answers with the old picture.
    table.portraits[0].portrait = PICTURE_B;
    EXPECT_EQ(table.GetPortrait("Dao"), engine::Sprites::Load(PICTURE_A));   // the map is kept until dropped
    table.InvalidateMap();
    EXPECT_EQ(table.GetPortrait("Dao"), engine::Sprites::Load(PICTURE_B));

    // Loading drops it too, and a copy builds its own.
    table.Read(nlohmann::json::parse(R"({"portraits": [{"characterId": "Gong", "portrait": "Art/Board/Shovel"}]})"));
    EXPECT_FALSE(table.HasMap());
    // Reading replaces the rows instead of adding to them, so Dao is gone. This lookup also builds
    // the map again, which makes the copy below a real check: the source has a map and the copy
    // must not.
    EXPECT_EQ(table.GetPortrait("Dao"), nullptr);
    const CharacterPortraitConfigSO copy(table);
    EXPECT_FALSE(copy.HasMap());
    EXPECT_EQ(copy.GetPortrait("Gong"), engine::Sprites::Load(PICTURE_A));
}

TEST_F(CharacterPortraitConfigSOTest, ShippedTableHasAPortraitForEachSoldier) {
    const auto table = CharacterPortraitConfigSO::TryLoad();
    ASSERT_NE(table, nullptr);
    for (const char* id : {"Dao", "Gong", "Qi", "Qiang"}) {
        SCOPED_TRACE(id);
        EXPECT_NE(table->GetPortrait(id), nullptr);
    }
    // Every id was found, and loading and looking up must not have logged a warning on the way.
    EXPECT_EQ(logs().Count(engine::LogLevel::Warning), 0);
}

TEST_F(CharacterPortraitConfigSOTest, TheWeaponPageTableLooksUpTheSameWay) {
    UIWeaponAvatarConfigSO table;
    table.Read(nlohmann::json::parse(R"({"avatars": [
        {"characterId": "NeZha", "avatar": "Art/Board/Shovel"},
        {"characterId": "NeZha", "avatar": "Art/Board/PlayerBuildable"},
        {"characterId": "", "avatar": "Art/Board/Shovel"}]})"));
    // As with portraits, the later row of the same id wins and the row with an empty id is
    // ignored.
    EXPECT_EQ(table.GetAvatar("NeZha"), engine::Sprites::Load(PICTURE_B));
    EXPECT_EQ(table.GetAvatar(""), nullptr);
    EXPECT_EQ(table.GetAvatar("YangJian"), nullptr);
}

}  // namespace
