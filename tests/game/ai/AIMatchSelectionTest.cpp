/*
 * Tests the choice of an AI preset ahead of a match: the loadout is scored, the score gives a
 * difficulty, and a preset of that difficulty is drawn and kept for later reads. The result is
 * reached through static calls and lasts until the world restarts, so SelectForMatch has to run
 * before the getters have anything to report. Two failures are kept apart: a level without a
 * usable preset keeps the score and difficulty, while a missing preset table resets everything.
 */
#include "game/ai/AIMatchSelection.h"

#include "game/ai/AIAttrSO.h"
#include "game/ai/AIDifficultyPresetLibrarySO.h"
#include "game/heroes/PlayerGameInDataSO.h"
#include "tests/game/ai/AITestSupport.h"
#include "tests/game/heroes/WeaponTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/Assets.h"

using engine::LogLevel;
using game::AIDifficulty;
using game::AIDifficultyPresetLibrarySO;
using game::AIMatchSelection;
using game::ItemQuality;
using game::WeaponGrade;

namespace {

class AIMatchSelectionTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        props = aitest::MakePropLibrary({{"史诗甲", ItemQuality::史诗, true}, {"传说被动", ItemQuality::传说, false}});
        weapontest::RegisterWeapon("Test/Purple", "紫剑", WeaponGrade::紫色);
        weapons = weapontest::MakeLibrary({"Test/Purple"});
        mediumA = aitest::PutPreset("Config/AIPresets/中等A");
        // 中等 is the only level with a group, so a loadout scoring below 40 or from 60 up would
        // select nothing.
        library.groups = {aitest::Group(AIDifficulty::中等, {"Config/AIPresets/中等A"})};
        game::PlayerGameInDataSO* loadout = game::PlayerGameInDataSO::Instance();
        // 4 × 1.2 + 7 + 0.6 × 35 + 0.4 × 35 = 46.8: 中等.
        loadout->activeItemIds = {"史诗甲"};
        loadout->passiveItemIds = {"传说被动"};
        loadout->equipList = {{"hero1", "紫剑"}};
    }

    std::shared_ptr<game::ItemLibrarySO> props;
    std::shared_ptr<game::WeaponLibrarySO> weapons;
    std::shared_ptr<game::AIAttrSO> mediumA;
    AIDifficultyPresetLibrarySO library;
};

TEST_F(AIMatchSelectionTest, StartsEmptyInEveryWorld) {
    EXPECT_FALSE(AIMatchSelection::HasSelection());
    EXPECT_EQ(AIMatchSelection::SelectedPreset(), nullptr);
    // With nothing selected the difficulty reads 极简, the same as for a truly low score.
    // HasSelection is what tells the two apart.
    EXPECT_EQ(AIMatchSelection::SelectedDifficulty(), AIDifficulty::极简);
    EXPECT_EQ(AIMatchSelection::PlayerLoadoutScore(), 0.0f);
    ASSERT_TRUE(AIMatchSelection::SelectForMatch(&library, props.get(), weapons.get()));
    EXPECT_TRUE(AIMatchSelection::HasSelection());
    // A restart drops the selection, so a preset chosen in one world does not carry over into the
    // next.
    RestartWorld();
    EXPECT_FALSE(AIMatchSelection::HasSelection());
    EXPECT_EQ(AIMatchSelection::PlayerLoadoutScore(), 0.0f);
}

TEST_F(AIMatchSelectionTest, ScoresTheLoadoutAndDrawsAPresetOfItsDifficulty) {
    ASSERT_TRUE(AIMatchSelection::SelectForMatch(&library, props.get(), weapons.get()));
    EXPECT_EQ(AIMatchSelection::SelectedPreset(), mediumA);
    EXPECT_EQ(AIMatchSelection::SelectedDifficulty(), AIDifficulty::中等);
    EXPECT_NEAR(AIMatchSelection::PlayerLoadoutScore(), 46.8f, 1e-4f);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[AI匹配] 玩家开局评分 46.8，难度 中等，已提前选定预设 中等A。"))
        << logs().Dump();
    // Scoring for the selection has a log tag of its own. 11.80 is the prop share alone, 4.8 + 7;
    // the single purple weapon adds the other 35.
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[AI匹配评分] 道具合计=11.80。"));
    // The selection outlives the call and is the same on every read.
    EXPECT_EQ(AIMatchSelection::SelectedPreset(), mediumA);
}

TEST_F(AIMatchSelectionTest, ALevelWithoutAPresetKeepsScoreAndDifficultyButSelectsNothing) {
    // Succeeds first, so that the failing call has an earlier selection to clear.
    ASSERT_TRUE(AIMatchSelection::SelectForMatch(&library, props.get(), weapons.get()));
    AIDifficultyPresetLibrarySO easyOnly;
    // The 极简 group names a preset that does load. Selecting nothing therefore shows that the draw
    // does not fall back to another level.
    easyOnly.groups = {aitest::Group(AIDifficulty::极简, {"Config/AIPresets/中等A"}),
                       aitest::Group(AIDifficulty::中等, {"", ""})};
    EXPECT_FALSE(AIMatchSelection::SelectForMatch(&easyOnly, props.get(), weapons.get()));
    EXPECT_FALSE(AIMatchSelection::HasSelection());
    EXPECT_EQ(AIMatchSelection::SelectedPreset(), nullptr);
    // The score and its difficulty are known before the draw fails and stay readable; only the
    // preset is gone.
    EXPECT_EQ(AIMatchSelection::SelectedDifficulty(), AIDifficulty::中等);
    EXPECT_NEAR(AIMatchSelection::PlayerLoadoutScore(), 46.8f, 1e-4f);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[AI匹配] 难度 中等 没有可用预设。")) << logs().Dump();
}

TEST_F(AIMatchSelectionTest, WithoutAnyPresetLibraryTheSelectionIsClearedAndFalse) {
    ASSERT_TRUE(AIMatchSelection::SelectForMatch(&library, props.get(), weapons.get()));
    // A null library argument makes SelectForMatch load the shipped table from this path. Caching
    // null there makes that load come back empty too.
    engine::Assets::Put(AIDifficultyPresetLibrarySO::ResourcePath, nullptr);
    EXPECT_FALSE(AIMatchSelection::SelectForMatch(nullptr, props.get(), weapons.get()));
    EXPECT_FALSE(AIMatchSelection::HasSelection());
    // Here nothing of the earlier call survives: 中等 and 46.8 go back to 极简 and 0.
    EXPECT_EQ(AIMatchSelection::SelectedDifficulty(), AIDifficulty::极简);
    EXPECT_EQ(AIMatchSelection::PlayerLoadoutScore(), 0.0f);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[AI匹配] 未找到 AI 难度预设表，无法提前选择本局 AI 配置。"));
}

TEST_F(AIMatchSelectionTest, WithoutAGivenLibraryTheShippedOneIsUsed) {
    // An empty loadout scores 0: one of the two 极简 presets.
    game::PlayerGameInDataSO* loadout = game::PlayerGameInDataSO::Instance();
    loadout->activeItemIds.clear();
    loadout->passiveItemIds.clear();
    loadout->equipList.clear();
    // Index 1 is the second preset of the level, 极简B.
    ScriptRandom({1});
    // Null prop and weapon libraries are accepted: their shares are 0, and no warning is logged
    // for them.
    ASSERT_TRUE(AIMatchSelection::SelectForMatch(nullptr, nullptr, nullptr));
    EXPECT_EQ(AIMatchSelection::SelectedDifficulty(), AIDifficulty::极简);
    ASSERT_NE(AIMatchSelection::SelectedPreset(), nullptr);
    EXPECT_EQ(AIMatchSelection::SelectedPreset()->Name(), "极简B");
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[AI匹配] 玩家开局评分 0.0，难度 极简，已提前选定预设 极简B。"));
    EXPECT_EQ(logs().Count(LogLevel::Warning) + logs().Count(LogLevel::Error), 0) << logs().Dump();
}

TEST_F(AIMatchSelectionTest, TheScorePartsAreTheSharedTables) {
    // The bare quality points, before the factor of 1.2 that an active prop gets.
    EXPECT_EQ(AIMatchSelection::GetItemQualityScore(ItemQuality::卓越), 2.0f);
    EXPECT_EQ(AIMatchSelection::GetWeaponGradeScore(WeaponGrade::金色), 50.0f);
    EXPECT_EQ(AIMatchSelection::GetDifficulty(80.0f), AIDifficulty::极难);
    // Without a weapon library only the props count: 4 * 1.2 + 7 = 11.8.
    EXPECT_NEAR(AIMatchSelection::CalculatePlayerLoadoutScore(props.get(), nullptr), 11.8f, 1e-4f);
}

}  // namespace
