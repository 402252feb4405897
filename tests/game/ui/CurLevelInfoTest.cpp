/*
 * Tests a player's rank, a level on the ladder plus a star count: how it is read from and written
 * to an eight-digit code, and how wins and losses move it. The fixture builds a ladder of six
 * levels and registers it as the asset that ranks use when no ladder is passed in. Expected levels
 * are compared as pointers into that ladder, so it must stay alive and its lists unchanged while
 * they are in use. Star offsets turn a rank into one number, which the last tests use to measure
 * the distance between two ranks.
 */
#include "game/ui/CurLevelInfo.h"
#include "game/ui/LevelData.h"
#include "game/ui/LevelInfoConfig.h"

#include "engine/core/Assets.h"

#include "tests/support/EngineFixture.h"

using namespace game;

namespace {

// Group 1: three levels of 3 stars; group 2: two levels of 4 stars; group 3: one unlimited level.
// Star offsets: 0, 3, 6 | 9, 13 | 17.
std::shared_ptr<LevelInfoConfig> MakeLadder(bool topUnlimited = true) {
    auto config = std::make_shared<LevelInfoConfig>();
    const std::vector<std::pair<const char*, std::vector<int>>> groups = {
        {"青铜", {3, 3, 3}}, {"白银", {4, 4}}, {"王者", {5}}};
    for (size_t g = 0; g < groups.size(); ++g) {
        LevelDataGroup group;
        for (size_t l = 0; l < groups[g].second.size(); ++l) {
            LevelData level;
            // The group index starts at 0 but rankLevel at 1, so the first level of the second
            // group has levelindex 1 and rankLevel 1.
            level.levelindex = static_cast<int>(g);
            level.rankName = groups[g].first;
            level.rankLevel = static_cast<int>(l) + 1;
            level.MaxStar = groups[g].second[l];
            group.levels.push_back(level);
        }
        config->levelInfos.push_back(group);
    }
    config->levelInfos[2].levels[0].unlimitedStars = topUnlimited;
    config->levelInfos[2].levels[0].hideRankLevel = true;
    return config;
}

class CurLevelInfoTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ladder = MakeLadder();
        // Ranks made without a ladder argument find this one by its path.
        engine::Assets::Put(LevelInfoConfig::ResourcePath, ladder);
    }
    // Takes group and place counted from 1, as in the rank codes, and returns a pointer into the
    // ladder. Values out of range are not checked.
    const LevelData* Level(int group, int place) const { return &ladder->levelInfos[group - 1].levels[place - 1]; }
    // Sets the level and the stars directly, after building from an empty code. A test can so
    // start from any state without going through the reading of codes and its corrections.
    CurLevelInfo At(int group, int place, int stars) const {
        CurLevelInfo info(ladder, "", 0);
        info.data = Level(group, place);
        info.CurStars = stars;
        return info;
    }
    std::shared_ptr<LevelInfoConfig> ladder;
};

TEST_F(CurLevelInfoTest, BuildsRanksFromCodes) {
    struct Row {
        const char* name;
        std::string code;
        int stars;
        int group, place, expectedStars;   // group 0: no level
        bool warns;
    };
    // The first four digits give the group and the last four the place, both counted from 1.
    // Numbers out of range are clamped, so 00090001 lands in group 3 and 00010009 on place 3. A
    // code that is not exactly eight digits gives the lowest level with 1 star, whatever star
    // count came with it.
    const Row rows[] = {
        {"lowest with 0 stars gets the 1-star floor", "00010001", 0, 1, 1, 1, false},
        {"middle of group 2", "00020002", 2, 2, 2, 2, false},
        {"negative stars become 0 off the lowest level", "00020001", -4, 2, 1, 0, false},
        {"stars above MaxStar are kept", "00010002", 9, 1, 2, 9, false},
        {"top of the ladder", "00030001", 40, 3, 1, 40, false},
        {"group past the end is clamped", "00090001", 1, 3, 1, 1, false},
        {"place past the group's end is clamped", "00010009", 2, 1, 3, 2, false},
        {"group 0 is clamped to the first", "00000002", 1, 1, 2, 1, false},
        {"empty code: default rank, quietly", "", 5, 1, 1, 1, false},
        {"7 characters: default rank", "0001000", 3, 1, 1, 1, true},
        {"9 characters: default rank", "000200021", 3, 1, 1, 1, true},
        {"a letter: default rank", "0002000a", 3, 1, 1, 1, true},
        {"a sign: default rank", "+0020002", 3, 1, 1, 1, true},
        {"a blank: default rank", " 0020002", 3, 1, 1, 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared for each row, so that the count below covers this row's warnings only.
        logs().Clear();
        const CurLevelInfo info(row.code, row.stars);
        ASSERT_EQ(info.data, Level(row.group, row.place));
        EXPECT_EQ(info.CurStars, row.expectedStars);
        EXPECT_EQ(logs().Count(engine::LogLevel::Warning), row.warns ? 1 : 0) << logs().Dump();
    }
}

// Writes each level's code and reads it back, which must lead to the same level object.
TEST_F(CurLevelInfoTest, RankCodeRoundTripsForEveryLevel) {
    for (int g = 1; g <= 3; ++g) {
        for (int l = 1; l <= static_cast<int>(ladder->levelInfos[g - 1].levels.size()); ++l) {
            const CurLevelInfo info = At(g, l, 1);
            const std::string code = info.CreateNetrankName();
            SCOPED_TRACE(code);
            EXPECT_EQ(code.size(), 8u);
            EXPECT_EQ(CurLevelInfo(code, 1).data, Level(g, l));
        }
    }
    EXPECT_EQ(At(2, 2, 2).CreateNetrankName(), "00020002");
    EXPECT_EQ(CurLevelInfo().CreateNetrankName(), "");
}

TEST_F(CurLevelInfoTest, MissingOrEmptyLadderGivesNoLevel) {
    auto empty = std::make_shared<LevelInfoConfig>();
    EXPECT_EQ(CurLevelInfo(empty, "00010001", 3).data, nullptr);
    EXPECT_EQ(CurLevelInfo::CreateDefault(empty).data, nullptr);
    EXPECT_EQ(CurLevelInfo::CreateDefault(empty).CurStars, 0);
    // A null ladder passed in explicitly is not replaced by the registered one.
    EXPECT_EQ(CurLevelInfo(nullptr, "00010001", 3).data, nullptr);

    auto firstGroupEmpty = MakeLadder();
    // The default rank is the first level of the first group; if that group is empty, the search
    // does not move on to the next one.
    firstGroupEmpty->levelInfos[0].levels.clear();
    EXPECT_EQ(CurLevelInfo::CreateDefault(firstGroupEmpty).data, nullptr);
    EXPECT_FALSE(CurLevelInfo(firstGroupEmpty, "00020001", 1).IsMinimumLevel());
}

TEST_F(CurLevelInfoTest, DefaultRankIsTheLowestLevelWithOneStar) {
    const CurLevelInfo info = CurLevelInfo::CreateDefault();
    EXPECT_EQ(info.data, Level(1, 1));
    EXPECT_EQ(info.CurStars, 1);
    EXPECT_TRUE(info.IsMinimumLevel());
    EXPECT_FALSE(At(1, 2, 1).IsMinimumLevel());
}

// Stars move one at a time. A win on a full level goes to the next level with 1 star; a loss at 0
// stars goes to the previous level with one star less than full. The unlimited level never counts
// as full, and the lowest level never falls below 1 star.
TEST_F(CurLevelInfoTest, AppliesWinsAndLosses) {
    struct Row {
        const char* name;
        int group, place, stars;
        bool victory;
        int starcount;
        int toGroup, toPlace, toStars;
    };
    // Crossing a group: place 3 of group 1 with 2 stars and a win of 2 first fills to 3, then
    // enters group 2 with 1. A surplus stays on the first new level even above its maximum, so a
    // win of 9 from a full level gives 9 stars where 4 are full. The big loss of 7 from 1 star in
    // 2/2: one step to 0, one to 3 stars in 2/1, three to 0, one to 2 stars in 1/3, and the last
    // to 1.
    const Row rows[] = {
        {"win inside a level", 1, 1, 1, true, 1, 1, 1, 2},
        {"win that fills a level stays", 1, 1, 2, true, 1, 1, 1, 3},
        {"win at a full level moves up", 1, 2, 3, true, 1, 1, 3, 1},
        {"win worth 2 crosses into the next group", 1, 3, 2, true, 2, 2, 1, 1},
        {"surplus is not carried past the new level", 1, 3, 3, true, 9, 2, 1, 9},
        {"win from above MaxStar moves up with n", 1, 2, 7, true, 2, 1, 3, 2},
        {"starcount below 1 counts as 1", 1, 1, 1, true, 0, 1, 1, 2},
        {"wins on the unlimited level accumulate", 3, 1, 40, true, 3, 3, 1, 43},
        {"loss inside a level", 2, 2, 3, false, 1, 2, 2, 2},
        {"loss to 0 stars stays on the level", 2, 1, 1, false, 1, 2, 1, 0},
        {"loss at 0 stars goes to the previous group, one below full", 2, 1, 0, false, 1, 1, 3, 2},
        {"loss worth 2 lands on the lowest level", 1, 2, 1, false, 2, 1, 1, 2},
        {"loss at the lowest level keeps the 1-star floor", 1, 1, 1, false, 3, 1, 1, 1},
        {"loss at the lowest level", 1, 1, 3, false, 1, 1, 1, 2},
        {"big loss walks down several levels", 2, 2, 1, false, 7, 1, 3, 1},
        {"loss from the unlimited level", 3, 1, 0, false, 1, 2, 2, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CurLevelInfo info = At(row.group, row.place, row.stars);
        info.Change(row.victory, row.starcount);
        EXPECT_EQ(info.data, Level(row.toGroup, row.toPlace));
        EXPECT_EQ(info.CurStars, row.toStars);
    }
}

TEST_F(CurLevelInfoTest, StarPositionMovesByExactlyTheStarsAwayFromTheEdges) {
    // Stars below the current level plus the stars on it. The offset takes a group counted from 1,
    // hence the + 1 on levelindex.
    auto position = [&](const CurLevelInfo& info) {
        return CurLevelInfo::GetRankStarOffset(ladder.get(), info.data->levelindex + 1, info.data->rankLevel) +
               info.CurStars;
    };
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        // Starts at position 3 + 2 = 5. For n = 4 the win fills the level with one star and takes
        // the other three into the next, 6 + 3 = 9. The loss of 4 uses those three and then lands
        // one below full on the old level, back at 5.
        CurLevelInfo info = At(1, 2, 2);
        const int before = position(info);
        info.Change(true, n);
        EXPECT_EQ(position(info), before + n);
        info.Change(false, n);
        EXPECT_EQ(position(info), before);
    }
}

TEST_F(CurLevelInfoTest, FullTopLevelOfALimitedLadderKeepsMaxStar) {
    // Only the fixture's pointer changes; the registered asset is still the first ladder. The rank
    // below is therefore given this one explicitly.
    ladder = MakeLadder(false);
    CurLevelInfo info(ladder, "00030001", 5);
    // There is no level above and this one is limited to 5 stars, so the win changes nothing.
    info.Change(true, 2);
    EXPECT_EQ(info.data, &ladder->levelInfos[2].levels[0]);
    EXPECT_EQ(info.CurStars, 5);
}

// A rank without a level must stay untouched by both ways of changing it.
TEST_F(CurLevelInfoTest, ChangeWithoutALevelDoesNothing) {
    CurLevelInfo info;
    info.Change(true, 3);
    info.ChangeSingleStar(false);
    EXPECT_EQ(info.data, nullptr);
    EXPECT_EQ(info.CurStars, 0);
}

TEST_F(CurLevelInfoTest, StarOffsets) {
    struct Row {
        int group, place, offset;
    };
    // An offset is the sum of MaxStar over all levels before the given one: for 2/2 it is 3 + 3 +
    // 3 + 4 = 13. Unlike rank codes, groups and places out of range are not clamped here but give
    // -1.
    const Row rows[] = {{1, 1, 0}, {1, 2, 3}, {1, 3, 6}, {2, 1, 9}, {2, 2, 13}, {3, 1, 17},
                        {0, 1, -1}, {4, 1, -1}, {1, 0, -1}, {1, 4, -1}, {3, 2, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.group) + "/" + std::to_string(row.place));
        EXPECT_EQ(CurLevelInfo::GetRankStarOffset(ladder.get(), row.group, row.place), row.offset);
    }
    EXPECT_EQ(CurLevelInfo::GetRankStarOffset(nullptr, 1, 1), -1);
    ladder->levelInfos[0].levels[0].MaxStar = -5;   // negative values count as nothing
    EXPECT_EQ(CurLevelInfo::GetRankStarOffset(ladder.get(), 1, 2), 0);
}

TEST_F(CurLevelInfoTest, ReckonsStarsBetweenTwoRanks) {
    // The first rank's position less the second's: (13 + 2) - (6 + 1) = 8. The result is positive
    // when the second rank is lower, and swapping the two only changes the sign.
    EXPECT_EQ(CurLevelInfo::ReckonChangeStarCount("00020002", 2, "00010003", 1), 8);
    EXPECT_EQ(CurLevelInfo::ReckonChangeStarCount("00010003", 1, "00020002", 2), -8);
    // Negative stars count as 0, so both ranks have the same position.
    EXPECT_EQ(CurLevelInfo::ReckonChangeStarCount("00020002", -3, "00020002", 0), 0);
    EXPECT_EQ(logs().Count(engine::LogLevel::Warning), 0);

    struct Row {
        const char* name;
        std::string from, to;
        const char* warning;
    };
    // Here a group past the end is an error, where reading a rank would clamp it. The last row
    // gives only part of the message, which is enough for the search in the log.
    const Row rows[] = {
        {"empty", "", "00010001", "赛季段位差计算失败：结算前或结算后段位为空。"},
        {"short", "0001001", "00010001", "赛季段位差计算失败：段位编码长度不足 8 位。 originalRankName=0001001，newRankName=00010001"},
        {"letter", "00010001", "0001x001", "赛季段位差计算失败：段位编码不是有效数字。"},
        {"out of range", "00050001", "00010001",
         "赛季段位差计算失败：段位不在运行时配置范围内。 配置品阶数=3，旧品阶=5，旧小段=1，新品阶=1，新小段=1，oldOffset=-1，newOffset=0"},
        {"out of range as new", "00010001", "00050001", "段位不在运行时配置范围内"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        logs().Clear();
        EXPECT_EQ(CurLevelInfo::ReckonChangeStarCount(row.from, 1, row.to, 1), -1);
        EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, row.warning)) << logs().Dump();
    }
}

TEST_F(CurLevelInfoTest, ReckonWithoutALadderWarns) {
    RestartWorld();
    // Puts null in the ladder's place after the restart, so the lookup by path finds nothing.
    engine::Assets::Put(LevelInfoConfig::ResourcePath, nullptr);
    EXPECT_EQ(CurLevelInfo::ReckonChangeStarCount("00010001", 1, "00010001", 1), -1);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Warning, "赛季段位差计算失败：LevelInfoConfig 未加载。"));
}

// Uses plain data only, so it needs no engine fixture.
TEST(LevelData, DisplayNames) {
    EXPECT_EQ(LevelData::ToChineseRankLevel(3), "三");
    EXPECT_EQ(LevelData::ToChineseRankLevel(1), "一");
    EXPECT_EQ(LevelData::ToChineseRankLevel(5), "五");
    // Numbers without a Chinese numeral in the table, such as 7 and 0, are written as digits.
    EXPECT_EQ(LevelData::ToChineseRankLevel(7), "7");
    EXPECT_EQ(LevelData::ToChineseRankLevel(0), "0");
    LevelData level;
    level.rankName = "黄金";
    level.rankLevel = 2;
    EXPECT_EQ(level.GetDisplayName(), "黄金.二");
    // Hiding the level also drops the dot between the name and the numeral.
    level.hideRankLevel = true;
    EXPECT_EQ(level.GetDisplayName(), "黄金");
}

}  // namespace
