/*
 * Tests how the AI side of a match settles on its preset. TakeMatchSelection comes first and
 * adopts what was chosen before the match; when it returns false, ChooseByPlayerScore scores the
 * loadout itself and draws a preset. Both write to the same AIPresetChoice, whose preset field
 * starts with the scene's own preset and is replaced only on success, so it doubles as the
 * fallback. The second path takes the prop and weapon libraries from the match manager and scores
 * 0 when there is none.
 */
#include "game/ai/AIPresetChoice.h"

#include "game/ai/AIAttrSO.h"
#include "game/ai/AIDifficultyPresetLibrarySO.h"
#include "game/ai/AIMatchSelection.h"
#include "game/heroes/PlayerGameInDataSO.h"
#include "game/match/GameManager.h"
#include "tests/game/ai/AITestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"

using engine::LogLevel;
using game::AIDifficulty;
using game::AIDifficultyPresetLibrarySO;
using game::AIMatchSelection;
using game::AIPresetChoice;
using game::ItemQuality;

namespace {

class AIPresetChoiceTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        testsupport::EngineTest::SetUp();
        owner = engine::GameObject::Create("GameAIController");
        scenePreset = aitest::PutPreset("Test/ScenePreset");
        // Set before either call, so a test can see whether the preset in hand was replaced or
        // kept.
        choice.preset = scenePreset;
        // 2 × 4 × 1.2 + 7 = 16.6: 极简, with the match manager's library.
        props = aitest::MakePropLibrary({{"史诗甲", ItemQuality::史诗, true}, {"史诗乙", ItemQuality::史诗, true},
                                         {"传说被动", ItemQuality::传说, false}});
        game::PlayerGameInDataSO* loadout = game::PlayerGameInDataSO::Instance();
        loadout->activeItemIds = {"史诗甲", "史诗乙"};
        loadout->passiveItemIds = {"传说被动"};
        // Without weapons the score stays at the props' 16.6, below the cut at 20.
        loadout->equipList.clear();
    }

    // Kept out of SetUp because the manager's presence changes the result: ChooseByPlayerScore
    // finds it in the world without being handed it, and scores 16.6 with it but 0 without. No
    // weapon library is set, which costs nothing while the equip list is empty.
    game::GameManager* MakeManager() {
        auto* manager = engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        manager->itemLibrary = props;
        return manager;
    }

    engine::GameObject* owner = nullptr;
    std::shared_ptr<game::AIAttrSO> scenePreset;
    std::shared_ptr<game::ItemLibrarySO> props;
    AIPresetChoice choice;
};

TEST_F(AIPresetChoiceTest, WithoutASelectionNothingIsTaken) {
    EXPECT_FALSE(choice.TakeMatchSelection(owner));
    // A false return leaves all three fields as they were.
    EXPECT_EQ(choice.preset, scenePreset);
    EXPECT_EQ(choice.difficulty, AIDifficulty::极简);
    EXPECT_EQ(choice.playerLoadoutScore, 0.0f);
}

TEST_F(AIPresetChoiceTest, TheMatchSelectionIsTakenAndLeftInPlace) {
    const auto easyB = aitest::PutPreset("Config/AIPresets/极简B");
    AIDifficultyPresetLibrarySO library;
    library.groups = {aitest::Group(AIDifficulty::极简, {"Config/AIPresets/极简B"})};
    ASSERT_TRUE(AIMatchSelection::SelectForMatch(&library, props.get(), nullptr));

    // No manager exists in this test, so a fresh score would be 0. The 16.6 checked below can only
    // have come over from the selection.
    ASSERT_TRUE(choice.TakeMatchSelection(owner));
    EXPECT_EQ(choice.preset, easyB);
    EXPECT_EQ(choice.difficulty, AIDifficulty::极简);
    EXPECT_NEAR(choice.playerLoadoutScore, 16.6f, 1e-4f);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[AI] 使用匹配阶段选定的预设 极简B，玩家评分 16.6，难度 极简。"))
        << logs().Dump();
    // Taking the selection does not use it up; a later reader gets the same preset.
    EXPECT_TRUE(AIMatchSelection::HasSelection());
    EXPECT_EQ(AIMatchSelection::SelectedPreset(), easyB);
}

TEST_F(AIPresetChoiceTest, AFailedPreMatchSelectionLeavesTheControllersOwnDraw) {
    // Needed for the choice's own scoring further down; SelectForMatch gets its libraries as
    // arguments.
    MakeManager();
    const auto easyA = aitest::PutPreset("Test/EasyA");
    AIDifficultyPresetLibrarySO noEasy;
    noEasy.groups = {aitest::Group(AIDifficulty::中等, {"Test/EasyA"})};
    // The score of 16.6 means 极简, but only 中等 has a group. The failed selection still leaves a
    // difficulty behind, so TakeMatchSelection has to go by the missing preset and not by that
    // value.
    EXPECT_FALSE(AIMatchSelection::SelectForMatch(&noEasy, props.get(), nullptr));
    EXPECT_EQ(AIMatchSelection::SelectedDifficulty(), AIDifficulty::极简);

    ASSERT_FALSE(choice.TakeMatchSelection(owner));
    auto own = std::make_shared<AIDifficultyPresetLibrarySO>();
    own->groups = {aitest::Group(AIDifficulty::极简, {"Test/EasyA"})};
    std::shared_ptr<const AIDifficultyPresetLibrarySO> field = own;
    // Clears the lines of the failed selection, so the checks below see only the second path.
    logs().Clear();
    choice.ChooseByPlayerScore(field, owner);
    EXPECT_EQ(choice.preset, easyA);
    EXPECT_EQ(choice.difficulty, AIDifficulty::极简);
    EXPECT_NEAR(choice.playerLoadoutScore, 16.6f, 1e-4f);
    // A library already in the field is used and left there; only an empty field is filled.
    EXPECT_EQ(field, own);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[AI评分] 道具合计=16.60。")) << logs().Dump();
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[AI] 玩家开局评分 16.6，难度 极简，随机预设 EasyA。"));
}

TEST_F(AIPresetChoiceTest, AnEmptyLibraryFieldGetsTheShippedLibrary) {
    // Index 0 is the first preset of the level, 极简A.
    ScriptRandom({0});
    std::shared_ptr<const AIDifficultyPresetLibrarySO> field;
    choice.ChooseByPlayerScore(field, owner);   // no match manager: score 0
    const auto shipped = engine::Assets::Load<AIDifficultyPresetLibrarySO>(AIDifficultyPresetLibrarySO::ResourcePath);
    // Equal pointers show that the caller's field now holds the cached shipped library and not a
    // copy of it.
    EXPECT_EQ(field, shipped);
    ASSERT_NE(choice.preset, nullptr);
    EXPECT_EQ(choice.preset->Name(), "极简A");
    EXPECT_EQ(choice.playerLoadoutScore, 0.0f);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[AI] 玩家开局评分 0.0，难度 极简，随机预设 极简A。")) << logs().Dump();
}

TEST_F(AIPresetChoiceTest, WithoutALibraryOrAPresetOfTheLevelThePresetInHandStays) {
    // The empty field would normally be filled from this path, so a cached null leaves no library
    // at all.
    engine::Assets::Put(AIDifficultyPresetLibrarySO::ResourcePath, nullptr);
    std::shared_ptr<const AIDifficultyPresetLibrarySO> field;
    choice.ChooseByPlayerScore(field, owner);
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(choice.preset, scenePreset);
    EXPECT_EQ(choice.playerLoadoutScore, 0.0f);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[AI] 未找到 AI 难度预设表，继续使用 Inspector 中的 AIAttrSO。"));

    // From here a library is present but has no group for the level. The manager raises the score
    // from 0 to 16.6, which is still 极简.
    MakeManager();
    auto hardOnly = std::make_shared<AIDifficultyPresetLibrarySO>();
    hardOnly->groups = {aitest::Group(AIDifficulty::困难, {"Test/ScenePreset"})};
    field = hardOnly;
    // The fallback is whatever is in hand, null included. The 困难 group names a preset that loads,
    // so a null result also shows that no other level is used instead.
    choice.preset = nullptr;
    choice.ChooseByPlayerScore(field, owner);
    EXPECT_EQ(choice.preset, nullptr);
    // Difficulty and score are written even though no preset was found, so they describe the
    // player's loadout and not the preset in hand.
    EXPECT_EQ(choice.difficulty, AIDifficulty::极简);
    EXPECT_NEAR(choice.playerLoadoutScore, 16.6f, 1e-4f);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[AI] 难度 极简 没有可用预设，继续使用 Inspector 中的 AIAttrSO。"))
        << logs().Dump();
}

}  // namespace
