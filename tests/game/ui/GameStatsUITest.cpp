/*
 * Tests the statistics block, which shows win rate, daily wins, daily losses and their total as
 * formatted texts. Values reach it either through the shared GameStatsManager, which the block
 * reads at start and listens to afterwards, or by a direct call to UpdateDisplay. The manager is a
 * singleton, so tests that depend on its numbers set them first.
 */
#include "game/ui/GameStatsUI.h"

#include "tests/support/EngineFixture.h"

#include "game/online/GameStatsManager.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using game::GameStatsManager;
using game::GameStatsUI;

namespace {

class GameStatsUITest : public testsupport::EngineTest {
protected:
    // A block with all four texts, or without the one named in `missing`.
    GameStatsUI* MakeBlock(const std::string& missing = "") {
        engine::GameObject* root = engine::GameObject::CreateWith<engine::RectTransform>("Stats");
        auto* stats = root->AddComponent<GameStatsUI>();
        // Pairs each child's name with a pointer to the matching member, so one loop can create
        // and assign the texts and a test can leave one out by name.
        const std::pair<const char*, engine::Ref<engine::Text> GameStatsUI::*> fields[] = {
            {"winRateText", &GameStatsUI::winRateText},
            {"dailyWinsText", &GameStatsUI::dailyWinsText},
            {"dailyLossesText", &GameStatsUI::dailyLossesText},
            {"totalGamesText", &GameStatsUI::totalGamesText}};
        for (const auto& [name, field] : fields) {
            if (missing == name) continue;
            stats->*field = engine::GameObject::CreateWith<engine::RectTransform>(name, root)->AddComponent<engine::Text>();
        }
        return stats;
    }
};

TEST_F(GameStatsUITest, StartFillsTheTextsWithTheDefaultFormats) {
    // Set before the block exists, so its start must fetch the current values instead of waiting
    // for a change. The total is derived: 3 + 2 = 5.
    GameStatsManager::Instance()->UpdateStatsFromServer("0.00%", 3, 2);
    GameStatsUI* stats = MakeBlock();
    StepFrames(1);
    EXPECT_EQ(stats->winRateText->text(), "胜率: 0.00%");
    EXPECT_EQ(stats->dailyWinsText->text(), "今日胜: 3");
    EXPECT_EQ(stats->dailyLossesText->text(), "今日负: 2");
    EXPECT_EQ(stats->totalGamesText->text(), "今日总局: 5");
}

TEST_F(GameStatsUITest, ChangesAreShownUntilTheBlockIsGone) {
    GameStatsUI* stats = MakeBlock();
    StepFrames(1);
    // The texts are read without stepping a frame, so the manager has to notify the block during
    // this call.
    GameStatsManager::Instance()->UpdateStatsFromServer("60.00%", 6, 4);
    EXPECT_EQ(stats->winRateText->text(), "胜率: 60.00%");
    EXPECT_EQ(stats->totalGamesText->text(), "今日总局: 10");
    engine::Object::Destroy(stats->gameObject());
    StepFrames(1);
    // The destroyed block must have taken its handler off the manager, which outlives it.
    EXPECT_TRUE(GameStatsManager::Instance()->OnStatsUpdated.Empty());
    GameStatsManager::Instance()->UpdateStatsFromServer("1.00%", 1, 1);   // nobody to tell
}

TEST_F(GameStatsUITest, AMissingTextIsSkippedAndNegativeCountsShowAsTheyCome) {
    GameStatsUI* stats = MakeBlock("dailyLossesText");
    StepFrames(1);
    // The total still counts the losses although their label is missing: -3 + -2 = -5.
    stats->UpdateDisplay("12.50%", -3, -2);
    EXPECT_EQ(stats->winRateText->text(), "胜率: 12.50%");
    EXPECT_EQ(stats->dailyWinsText->text(), "今日胜: -3");
    EXPECT_EQ(stats->totalGamesText->text(), "今日总局: -5");
    EXPECT_FALSE(stats->dailyLossesText);
}

TEST_F(GameStatsUITest, TheFormatsCanBeChanged) {
    GameStatsUI* stats = MakeBlock();
    // Changed after the component was added, so the format must be read when the display is
    // updated.
    stats->winsFormat = "胜 {0} 场";
    stats->UpdateDisplay("0.00%", 7, 0);
    EXPECT_EQ(stats->dailyWinsText->text(), "胜 7 场");
}

}  // namespace
