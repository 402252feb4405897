/*
 * Checks a limited-use gamble dropped on a hero: a low roll adds a heart, a high one takes a
 * heart, and either spends one of ten uses. SetUp takes the player's prop from the loaded battle,
 * while ReadyBun builds a separate copy for tests that should not sit through the initial
 * cooldown. ScriptRandom fixes the roll ahead of a use, and the outcome is read from health,
 * remaining uses and logs.
 */
#include "game/props/ActiveItem_BaoZi.h"

#include "game/match/ADouController.h"
#include "tests/game/props/PropTestSupport.h"

#include <string>
#include <vector>

using engine::LogLevel;
using game::GridFaction;

namespace {

class ActiveItem_BaoZiTest : public proptest::PropSceneTest {
protected:
    void SetUp() override {
        PropSceneTest::SetUp();
        LoadBattleScene({"包子"});
        prop = PlayerProp<game::ActiveItem_BaoZi>();
        ASSERT_NE(prop, nullptr);
    }
    // A player's bun whose initial cooldown is over.
    std::shared_ptr<game::ActiveItem_BaoZi> ReadyBun(GridFaction side = GridFaction::Player) {
        auto bun = CopyOf<game::ActiveItem_BaoZi>("包子");
        // Zeroed before OnInit so that this copy starts ready; the scene's own prop keeps its
        // 60-second wait.
        bun->initialCooldownDuration = 0.0f;
        bun->OnInit(side);
        return bun;
    }
    // Computed afresh on each call, so a drop still lands on the hero after it has walked on.
    engine::Vector2 OnHero() const { return Screen(manager->ADou()->transform()->position()); }
    game::ActiveItem_BaoZi* prop = nullptr;
};

TEST_F(ActiveItem_BaoZiTest, TheBunWaitsForItsInitialCooldownThenHealsPastTheMaximum) {
    StopWaves();
    game::ADouController* hero = manager->ADou();
    ASSERT_NE(hero, nullptr);
    EXPECT_LT(prop->CooldownProgress(), 0.01f);
    EXPECT_TRUE(prop->IsInitialCoolingDown());
    StepSeconds(30.0f, 0.1f);
    // Half after 30 seconds means a 60-second initial cooldown; the later 30.1 seconds bring the
    // total to 60.1, just past its end.
    EXPECT_NEAR(prop->CooldownProgress(), 0.5f, 0.01f);
    engine::Vector3 guide;
    EXPECT_FALSE(prop->TryGetDragGuideTarget(OnHero(), guide));
    // A roll of 0.0 would win, so health staying at 3 shows that the drop was refused, not lost.
    ScriptRandom({0.0});
    prop->TriggerDragEnd(OnHero());
    EXPECT_EQ(hero->CurrentHealth(), 3);
    EXPECT_EQ(prop->RemainingUseCount(), 10);

    StepSeconds(30.1f, 0.1f);
    ASSERT_TRUE(manager->IsBattleStarted()) << "the hero stands on its road's last cell";
    EXPECT_EQ(prop->CooldownProgress(), 1.0f);
    ASSERT_TRUE(prop->TryGetDragGuideTarget(OnHero(), guide));
    EXPECT_EQ(guide.x, hero->transform()->position().x);
    EXPECT_EQ(guide.z, 0.0f);
    // 54.9 lies just under the winning limit of 55; the losing test rolls 55.0 itself.
    ScriptRandom({54.9});
    prop->TriggerDragEnd(OnHero());
    EXPECT_EQ(hero->CurrentHealth(), 4);
    EXPECT_EQ(hero->MaxHealth(), 4);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[包子] 成功：阿斗恢复 1 点生命，剩余次数 9/10。"));
    EXPECT_FALSE(prop->IsCoolingDown()) << "the player's uses start no cooldown";
}

TEST_F(ActiveItem_BaoZiTest, TenQuickUsesAllApplyAndThenTheButtonShowsItSpent) {
    WalkHeroesToTheirEnds();
    auto bun = ReadyBun();
    game::ADouController* hero = manager->ADou();
    const engine::Vector2 elsewhere = Screen(manager->EnemyADou()->transform()->position());
    bun->TriggerDragEnd(elsewhere);
    EXPECT_EQ(bun->RemainingUseCount(), 10) << "not on the player's hero";
    for (int i = 0; i < 10; ++i) {
        // Scripted anew for each use. With no cooldown between a player's uses, all ten land in a
        // row: 3 + 10 = 13 hearts.
        ScriptRandom({10.0});
        bun->TriggerDragEnd(OnHero());
    }
    EXPECT_EQ(hero->CurrentHealth(), 13);
    EXPECT_EQ(bun->RemainingUseCount(), 0);
    EXPECT_EQ(bun->CooldownProgress(), 0.0f);
    engine::Vector3 guide;
    EXPECT_FALSE(bun->TryGetDragGuideTarget(OnHero(), guide));
    bun->TriggerDragEnd(OnHero());
    EXPECT_EQ(hero->CurrentHealth(), 13);
}

TEST_F(ActiveItem_BaoZiTest, LosingTheLastHeartLosesTheMatch) {
    WalkHeroesToTheirEnds();
    auto bun = ReadyBun();
    game::ADouController* hero = manager->ADou();
    hero->TakeDamage(2);
    StepSeconds(2.0f);
    ASSERT_EQ(hero->CurrentHealth(), 1);
    ScriptRandom({55.0});
    bun->TriggerDragEnd(OnHero());
    EXPECT_EQ(hero->CurrentHealth(), 0);
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "[包子] 失败：阿斗失去 1 点生命，剩余次数 9/10。"));
    // Game over need not come in the same frame as the last heart's loss, so up to 300 frames are
    // allowed.
    for (int i = 0; i < 300 && !manager->IsGameOver(); ++i) StepFrames(1);
    EXPECT_TRUE(manager->IsGameOver());
    ScriptRandom({0.0});
    bun->TriggerDragEnd(OnHero());
    EXPECT_EQ(bun->RemainingUseCount(), 9) << "a dead hero eats nothing";
}

// The AI eats for its own hero below 3 hearts, and its uses cool down.
TEST_F(ActiveItem_BaoZiTest, TheAIEatsForItsHeroBelowThreeHeartsAndCoolsDown) {
    WalkHeroesToTheirEnds();
    auto bun = ReadyBun(GridFaction::Enemy);
    game::ADouController* enemyHero = manager->EnemyADou();
    EXPECT_FALSE(bun->CanAIUse()) << "3 hearts";
    enemyHero->TakeDamage(1);
    ASSERT_EQ(enemyHero->CurrentHealth(), 2);
    ScriptRandom({0.0});
    EXPECT_TRUE(bun->AIUse());
    EXPECT_EQ(enemyHero->CurrentHealth(), 3);
    EXPECT_EQ(manager->ADou()->CurrentHealth(), 3);
    // No time is stepped after the use, so the full 10 seconds remain.
    EXPECT_FLOAT_EQ(bun->CooldownRemaining(), 10.0f);
    EXPECT_EQ(ShownTips(), (std::vector<std::string>{"敌方使用：包子"}));
    bun->TriggerDragEnd(Screen(enemyHero->transform()->position()));
    EXPECT_EQ(bun->RemainingUseCount(), 9) << "the AI's copy ignores drops";

    auto waiting = CopyOf<game::ActiveItem_BaoZi>("包子");
    waiting->OnInit(GridFaction::Enemy);
    EXPECT_FALSE(waiting->CanAIUse()) << "its initial cooldown runs";
}

}  // namespace
