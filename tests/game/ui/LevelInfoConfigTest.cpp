/*
 * Checks the ladder of ranks, which is a list of groups holding the levels of one rank each,
 * lowest first. The first test walks the ladder as loaded from the assets, the second feeds the
 * consistency check a small ladder built in memory, and the third takes the asset away to see what
 * its users get.
 */
#include "game/ui/CurLevelInfo.h"
#include "game/ui/LevelData.h"
#include "game/ui/LevelInfoConfig.h"

#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

class LevelInfoConfigTest : public testsupport::EngineTest {};

TEST_F(LevelInfoConfigTest, ShippedLadderIsConsistent) {
    const auto ladder = LevelInfoConfig::Instance();
    ASSERT_TRUE(ladder) << logs().Dump();
    ASSERT_GE(ladder->levelInfos.size(), 3u);
    ASSERT_NE(ladder->LowestLevel(), nullptr);
    EXPECT_TRUE(ladder->FindInconsistentLevels().empty());
    for (const LevelDataGroup& group : ladder->levelInfos) {
        ASSERT_FALSE(group.levels.empty());
        EXPECT_LE(group.levels.size(), 5u);
        for (const LevelData& level : group.levels) {
            SCOPED_TRACE(level.GetDisplayName());
            EXPECT_FALSE(level.rankName.empty());
            EXPECT_EQ(level.rankName, group.levels.front().rankName);
            EXPECT_GT(level.MaxStar, 0);
        }
    }
    // Only the very top accumulates stars without limit.
    const LevelData& top = ladder->levelInfos.back().levels.back();
    EXPECT_TRUE(top.unlimitedStars);
    EXPECT_EQ(top.GetDisplayName(), top.rankName);
    // Below the top a display name is the rank name plus a level suffix, here .一 for the lowest;
    // the unlimited top level shows its bare rank name.
    EXPECT_EQ(ladder->levelInfos.front().levels.front().GetDisplayName(), ladder->LowestLevel()->rankName + ".一");
}

TEST_F(LevelInfoConfigTest, ReportsLevelsOutOfPlace) {
    LevelInfoConfig config;
    config.levelInfos.resize(1);
    config.levelInfos[0].levels.resize(2);
    // Two neighbours that both claim level 1 must give one report, not one for each of them.
    config.levelInfos[0].levels[0].rankLevel = 1;
    config.levelInfos[0].levels[1].rankLevel = 1;
    EXPECT_EQ(config.FindInconsistentLevels().size(), 1u);
}

TEST_F(LevelInfoConfigTest, MissingLadderGivesRanksWithoutALevel) {
    // A null stored under the path acts as a missing asset. A CurLevelInfo can still be made then,
    // but its data is null, so code that reads it has to check first.
    engine::Assets::Put(LevelInfoConfig::ResourcePath, nullptr);
    EXPECT_FALSE(LevelInfoConfig::Instance());
    EXPECT_EQ(CurLevelInfo::CreateDefault().data, nullptr);
    EXPECT_EQ(CurLevelInfo("00010001", 2).data, nullptr);
}

}  // namespace
