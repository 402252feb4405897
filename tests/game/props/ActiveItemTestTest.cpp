/*
 * Drives one prop by clicks and by its AI entry point, and reads the result from the log lines it
 * leaves. OnInit runs before the first use, with the cooldown length set ahead of it.
 */
#include "game/props/ActiveItemTest.h"

#include "tests/support/EngineFixture.h"

using engine::LogLevel;
using game::GridFaction;

namespace {

class ActiveItemTestTest : public testsupport::EngineTest {};

TEST_F(ActiveItemTestTest, TwoClicksWithinItsCooldownActivateItOnce) {
    game::ActiveItemTest prop;
    prop.cooldownDuration = 3.0f;
    prop.OnInit(GridFaction::Player);
    prop.TriggerClick({10.0f, 10.0f});
    prop.TriggerClick({10.0f, 10.0f});
    EXPECT_EQ(logs().CountContaining("主动道具测试：玩家释放"), 1);
    EXPECT_TRUE(prop.IsCoolingDown());
    // 3.1 seconds pass the 3.0 set above, so the third click is accepted.
    StepSeconds(3.1f);
    prop.TriggerClick({10.0f, 10.0f});
    EXPECT_EQ(logs().CountContaining("主动道具测试：玩家释放"), 2);
}

TEST_F(ActiveItemTestTest, TheAICanAlwaysUseItsCopy) {
    game::ActiveItemTest prop;
    prop.OnInit(GridFaction::Enemy);
    EXPECT_TRUE(prop.CanAIUse());
    EXPECT_TRUE(prop.AIUse());
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "主动道具测试：玩家释放"));
    EXPECT_TRUE(logs().Contains(LogLevel::Info, "主动道具测试：AI释放"));
}

}  // namespace
