/*
 * Tests how a player's loadout becomes one number and that number an AI difficulty. The fixture
 * fills a prop library and a weapon library with known qualities and grades, and each scoring test
 * writes ids into the shared PlayerGameInDataSO, where the score reads them. The expected total
 * has two shares: props give their quality points, times 1.2 for active ones, and weapons give 0.6
 * of the best grade score plus 0.4 of the mean. Since ids are plain text, the tests also cover ids
 * that are unknown or stand in the wrong list, and the log lines these cause.
 */
#include "game/ai/AILoadoutScore.h"

#include "game/heroes/PlayerGameInDataSO.h"
#include "game/match/GameManager.h"
#include "tests/game/ai/AITestSupport.h"
#include "tests/game/heroes/WeaponTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"

#include <cmath>
#include <limits>

using engine::LogLevel;
using game::AIDifficulty;
using game::ItemQuality;
using game::PlayerGameInDataSO;
using game::WeaponEquipEntry;
using game::WeaponGrade;
namespace score = game::AILoadoutScore;

namespace {

class AILoadoutScoreTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // Goes first, since the registrations and the Instance lookup below work in the engine
        // that the base fixture sets up.
        testsupport::EngineTest::SetUp();
        props = aitest::MakePropLibrary({
            {"史诗甲", ItemQuality::史诗, true},
            {"史诗乙", ItemQuality::史诗, true},
            {"传说被动", ItemQuality::传说, false},
            {"卓越主动", ItemQuality::卓越, true},
            {"普通被动", ItemQuality::普通, false},
        });
        weapontest::RegisterWeapon("Test/White", "白剑", WeaponGrade::白色);
        weapontest::RegisterWeapon("Test/Green", "绿剑", WeaponGrade::绿色);
        weapontest::RegisterWeapon("Test/Purple", "紫剑", WeaponGrade::紫色);
        weapontest::RegisterWeapon("Test/Gold", "金剑", WeaponGrade::金色);
        // The library is built from asset paths, while an equip entry names a weapon by its second
        // registered text, such as 紫剑.
        weapons = weapontest::MakeLibrary({"Test/White", "Test/Green", "Test/Purple", "Test/Gold"});
        loadout = PlayerGameInDataSO::Instance();
        ASSERT_NE(loadout, nullptr);
        // Empty lists to start with, so a score comes only from what the test itself adds.
        loadout->activeItemIds.clear();
        loadout->passiveItemIds.clear();
        loadout->equipList.clear();
    }

    // The last argument is a tag put in front of the score's own log lines.
    float Score() { return score::Calculate(props.get(), weapons.get(), "[测试]"); }

    std::shared_ptr<game::ItemLibrarySO> props;
    std::shared_ptr<game::WeaponLibrarySO> weapons;
    // The score is not handed the loadout but reads this same shared object, so changing its lists
    // here is enough.
    PlayerGameInDataSO* loadout = nullptr;
};

TEST_F(AILoadoutScoreTest, QualityAndGradeTablesScoreOnlyTheirFourUpperValues) {
    const struct {
        int value;
        float quality;
        float grade;
    } rows[] = {{-1, 0, 0}, {0, 0, 0}, {1, 1, 15}, {2, 4, 25}, {3, 7, 35}, {4, 2, 50}, {5, 0, 0}, {99, 0, 0}};
    // Values outside the tables, such as -1, 5 and 99, score 0 just as 0 does. Quality points do
    // not rise with the value: 3 gives 7 but 4 gives only 2, so they cannot be worked out from the
    // order of the enum.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(score::ItemQualityScore(static_cast<ItemQuality>(row.value)), row.quality);
        EXPECT_EQ(score::WeaponGradeScore(static_cast<WeaponGrade>(row.value)), row.grade);
    }
}

TEST_F(AILoadoutScoreTest, EachCutBelongsToTheLevelAboveIt) {
    const struct {
        float score;
        AIDifficulty difficulty;
    } rows[] = {
        {-5.0f, AIDifficulty::极简}, {0.0f, AIDifficulty::极简},    {19.99f, AIDifficulty::极简},
        {20.0f, AIDifficulty::简单}, {39.99f, AIDifficulty::简单},  {40.0f, AIDifficulty::中等},
        {59.99f, AIDifficulty::中等}, {60.0f, AIDifficulty::困难},  {79.99f, AIDifficulty::困难},
        {80.0f, AIDifficulty::极难}, {1000.0f, AIDifficulty::极难},
        {std::numeric_limits<float>::infinity(), AIDifficulty::极难},
    };
    // A level begins exactly at its cut: 20 is 简单 while 19.99 is still 极简. The outer levels are
    // open-ended, so a negative score is 极简 and infinity is 极难.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.score);
        EXPECT_EQ(score::DifficultyOf(row.score), row.difficulty);
    }
}

TEST_F(AILoadoutScoreTest, PropsByQualityAndKindPlusBestAndMeanWeapon) {
    // The first row traced: props give 2 * 4 * 1.2 + 7 = 16.6; the weapons score 35 and 15, so the
    // best is 35, the mean 25 and their share 21 + 10 = 31; the total is 47.6.
    const struct {
        const char* name;
        std::vector<std::string> active;
        std::vector<std::string> passive;
        std::vector<WeaponEquipEntry> equip;
        float expected;
    } rows[] = {
        {"two epic actives, a legendary passive, purple and green",
         {"史诗甲", "史诗乙"}, {"传说被动"}, {{"hero1", "紫剑"}, {"hero2", "绿剑"}}, 2 * 4 * 1.2f + 7 + 0.6f * 35 + 0.4f * 25},
        {"one gold weapon alone", {}, {}, {{"hero1", "金剑"}}, 50.0f},
        {"one white weapon alone", {}, {}, {{"hero1", "白剑"}}, 0.0f},
        {"a white weapon counts in the mean", {}, {}, {{"hero1", "白剑"}, {"hero2", "金剑"}}, 0.6f * 50 + 0.4f * 25},
        {"one weapon on two heroes counts twice", {}, {},
         {{"hero1", "绿剑"}, {"hero2", "绿剑"}, {"hero3", "金剑"}}, 0.6f * 50 + 0.4f * (80.0f / 3)},
        {"empty weapon ids and unknown weapons count nothing", {}, {},
         {{"hero1", ""}, {"hero2", "无名剑"}, {"hero3", "紫剑"}}, 35.0f},
        {"excellent scores 2, an active one 2.4", {"卓越主动"}, {"普通被动"}, {}, 2.4f},
        {"wrong kinds and unknown ids score nothing", {"传说被动", "无此道具"}, {"史诗甲"}, {}, 0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // All three lists are replaced on each pass, so no row inherits anything from the one
        // before. A white weapon stays in the mean with 0 points, but an empty or unknown id is
        // left out of it: counted as zeros, the two in the 紫剑 row would pull 35 down to about
        // 25.7.
        loadout->activeItemIds = row.active;
        loadout->passiveItemIds = row.passive;
        loadout->equipList = row.equip;
        EXPECT_NEAR(Score(), row.expected, 1e-4f);
    }
}

TEST_F(AILoadoutScoreTest, LogsEachPropAndTheTotalAndWarnsForWrongKinds) {
    // Only 史诗甲, with 4 * 1.2 = 4.8, and 传说被动 in the passive list, with 7, count here. The same
    // 传说被动 in the active list is of the wrong kind and adds nothing.
    loadout->activeItemIds = {"史诗甲", "传说被动", "无此道具"};
    loadout->passiveItemIds = {"史诗乙", "传说被动"};
    EXPECT_NEAR(Score(), 4 * 1.2f + 7, 1e-4f);
    // The line gives the points before and after the active factor, 4.0 and 4.80. For a passive
    // prop the two are equal.
    EXPECT_TRUE(logs().Contains(LogLevel::Info,
                                "[测试] 主动道具 ID=史诗甲，名称=名史诗甲，品质=史诗，品质分=4.0，计入=4.80。"))
        << logs().Dump();
    EXPECT_TRUE(logs().Contains(LogLevel::Info,
                                "[测试] 被动道具 ID=传说被动，名称=名传说被动，品质=传说，品质分=7.0，计入=7.00。"));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[测试] 主动道具 ID=传说被动 未找到或类型不正确，不计分。"));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[测试] 主动道具 ID=无此道具 未找到或类型不正确，不计分。"));
    // An unknown id is reported twice: by the library that cannot find it and by the score that
    // leaves it out.
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[ItemLibrarySO] 未找到 ItemId 为 无此道具 的道具。"));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[测试] 被动道具 ID=史诗乙 未找到或类型不正确，不计分。"));
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[测试] 道具合计=11.80。"));
}

TEST_F(AILoadoutScoreTest, AMissingLibraryZeroesItsShareAndTheTotalIsStillLogged) {
    loadout->activeItemIds = {"史诗甲"};
    loadout->equipList = {{"hero1", "金剑"}};
    // A single gold weapon is both best and mean, so 0.6 * 50 + 0.4 * 50 = 50. The prop is not
    // even logged, as there is no library to look it up in.
    EXPECT_NEAR(score::Calculate(nullptr, weapons.get(), "[测试]"), 50.0f, 1e-4f);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[测试] 道具合计=0.00。")) << logs().Dump();
    EXPECT_FALSE(logs().Contains("主动道具 ID="));
    logs().Clear();
    EXPECT_NEAR(score::Calculate(props.get(), nullptr, "[测试]"), 4.8f, 1e-4f);
    EXPECT_NEAR(score::Calculate(nullptr, nullptr, "[测试]"), 0.0f, 1e-6f);
}

TEST_F(AILoadoutScoreTest, TheMatchScoreUsesTheManagersLibrariesAndIsZeroWithoutOne) {
    loadout->activeItemIds = {"史诗甲"};
    loadout->equipList = {{"hero1", "金剑"}};
    EXPECT_EQ(score::CalculateForMatch(nullptr), 0.0f);
    // With no manager the result is 0 before any scoring starts, so not even a total is logged; a
    // null prop library still logs one.
    EXPECT_FALSE(logs().Contains("[AI评分]"));

    auto* manager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
    // The manager supplies only the two libraries; what the player carries still comes from the
    // shared loadout.
    manager->itemLibrary = props;
    manager->weaponLibrary = weapons;
    EXPECT_NEAR(score::CalculateForMatch(manager), 4.8f + 50.0f, 1e-4f);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[AI评分] 道具合计=4.80。")) << logs().Dump();
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[AI评分] 主动道具 ID=史诗甲，名称=名史诗甲，"));
}

}  // namespace
