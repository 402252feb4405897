/*
 * Checks how a loadout keeps one weapon id per hero and lists of prop ids, and how its shared
 * runtime instance relates to the asset it comes from. The tests of weapon entries fill equipList
 * directly, so they can start from duplicates and legacy ids that SetWeaponId would have cleaned
 * up. The two tests around Instance() deal with state that outlives a call and lasts until
 * ResetRuntimeInstance drops it.
 */
#include "game/heroes/PlayerGameInDataSO.h"
#include "game/heroes/WeaponIdUtility.h"

#include "engine/core/Assets.h"

#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

class PlayerGameInDataSOTest : public testsupport::EngineTest {
protected:
    static std::vector<std::string> Describe(const PlayerGameInDataSO& loadout) {
        std::vector<std::string> out;
        for (const auto& e : loadout.equipList) out.push_back(e.characterId + "=" + e.weaponId);
        return out;
    }
};

TEST(WeaponIdUtility, NormalizesTheLegacyIdsOnly) {
    // The last row group must pass through unchanged: an id already in its new form, one that
    // differs from a legacy id only in case, and the empty id. So the lookup is case-sensitive,
    // and normalizing twice does no harm.
    const std::pair<const char*, const char*> rows[] = {
        {"god_whip", "打神鞭"},       {"open_heaven_pearl", "开天珠"}, {"flame_halberd", "烈焰戟"},
        {"qing_yun_sword", "青云剑"}, {"fire_tip_spear", "火尖枪"},    {"chase_wind_sword", "追风剑"},
        {"火尖枪", "火尖枪"},         {"God_Whip", "God_Whip"},        {"", ""},
    };
    for (const auto& [in, out] : rows) EXPECT_EQ(WeaponIdUtility::Normalize(in), out) << in;
}

TEST_F(PlayerGameInDataSOTest, InstanceIsOneRuntimeCopyOfTheAsset) {
    PlayerGameInDataSO* loadout = PlayerGameInDataSO::Instance();
    ASSERT_NE(loadout, nullptr);
    EXPECT_EQ(loadout, PlayerGameInDataSO::Instance());
    // The edit lands in the runtime copy. The asset loaded next must still have no active items,
    // and after the reset a new copy starts without "x" too.
    loadout->AddActiveItemId("x");
    const auto asset = engine::Assets::Load<PlayerGameInDataSO>(PlayerGameInDataSO::ResourcePath);
    ASSERT_TRUE(asset);
    EXPECT_TRUE(asset->activeItemIds.empty());
    PlayerGameInDataSO::ResetRuntimeInstance();
    EXPECT_TRUE(PlayerGameInDataSO::Instance()->activeItemIds.empty());
}

TEST_F(PlayerGameInDataSOTest, MissingAssetGivesAnEmptyLoadoutWithAnError) {
    // The null has to be in place before Instance() runs, because a runtime copy that already
    // exists is handed out again without another load.
    engine::Assets::Put(PlayerGameInDataSO::ResourcePath, nullptr);
    ASSERT_NE(PlayerGameInDataSO::Instance(), nullptr);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "未能加载玩家游戏内数据"));
}

TEST_F(PlayerGameInDataSOTest, SetWeaponIdKeepsTheLastEntryOfAHero) {
    PlayerGameInDataSO loadout;
    // Hero "a" sits at index 0 and index 2. Setting its weapon drops the first entry and rewrites
    // the last where it stands, which gives b, a. A new hero is appended, an empty weapon id
    // removes the hero's entry, and an empty hero id only warns and leaves the two entries alone.
    loadout.equipList = {{"a", "1"}, {"b", "2"}, {"a", "3"}};
    loadout.SetWeaponId("a", "fire_tip_spear");
    EXPECT_EQ(Describe(loadout), (std::vector<std::string>{"b=2", "a=火尖枪"}));
    loadout.SetWeaponId("c", "4");
    EXPECT_EQ(Describe(loadout), (std::vector<std::string>{"b=2", "a=火尖枪", "c=4"}));
    loadout.SetWeaponId("b", "");
    EXPECT_EQ(Describe(loadout), (std::vector<std::string>{"a=火尖枪", "c=4"}));
    loadout.SetWeaponId("", "5");
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "无法保存武器配置：英灵 characterId 为空。"));
    EXPECT_EQ(loadout.equipList.size(), 2u);
}

TEST_F(PlayerGameInDataSOTest, GetWeaponIdNormalizesInPlace) {
    PlayerGameInDataSO loadout;
    // With duplicates the getter reads the first entry, while SetWeaponId keeps the last. The
    // normalized id is also written back into the list, so a read can change the loadout.
    loadout.equipList = {{"a", "god_whip"}, {"a", "x"}};
    EXPECT_EQ(loadout.GetWeaponId("a"), "打神鞭");
    EXPECT_EQ(loadout.equipList[0].weaponId, "打神鞭");
    EXPECT_EQ(loadout.GetWeaponId("b"), "");
    EXPECT_EQ(loadout.GetWeaponId(""), "");
}

TEST_F(PlayerGameInDataSOTest, GetWeaponNeedsAnEntryAndTheMatchManagersLibrary) {
    PlayerGameInDataSO loadout;
    loadout.equipList = {{"a", "god_whip"}};
    EXPECT_EQ(loadout.GetWeapon("b"), nullptr);
    // A hero without an entry is a normal case and stays silent. This count has to come before the
    // next call, which finds an entry and then warns about the library.
    EXPECT_EQ(logs().Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(loadout.GetWeapon("a"), nullptr);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "[PlayerGameInDataSO] GameManager 上未配置 WeaponLibrary。"));
}

TEST_F(PlayerGameInDataSOTest, PropIdsAreUniqueAndCopiesAreDetached) {
    PlayerGameInDataSO loadout;
    loadout.AddActiveItemId("a");
    loadout.AddActiveItemId("a");
    // The repeated "a" and the empty id are both ignored, so one id remains.
    loadout.AddActiveItemId("");
    loadout.AddPassiveItemId("p");
    EXPECT_EQ(loadout.activeItemIds, std::vector<std::string>{"a"});
    auto copy = loadout.GetAllActiveItemIds();
    copy.push_back("b");
    EXPECT_EQ(loadout.activeItemIds.size(), 1u);
    EXPECT_TRUE(loadout.RemovePassiveItemId("p"));
    // Removal returns true only if the id was there, so the second call for "p" gives false.
    EXPECT_FALSE(loadout.RemovePassiveItemId("p"));
    EXPECT_FALSE(loadout.RemoveActiveItemId("zz"));
}

}  // namespace
