/*
 * Checks the rules the prop base classes apply around the hooks of a derived prop: one
 * initialisation, cooldowns on scaled time, triggers that need an obtained copy, and the AI's
 * two-step use. Two small props count or record the hook calls, and the active one also lets a
 * test choose the hooks' answers. A test calls a public method and then reads the counters to see
 * whether the base let the call through. These props stand alone without a scene, except in the
 * last suite, which loads the battle scene to see the tip on screen.
 */
#include "game/props/ActiveItemBase.h"
#include "game/props/PassiveItemBase.h"

#include "game/heroes/CommonAndHeChengBase.h"
#include "tests/game/props/PropTestSupport.h"
#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using engine::LogLevel;
using game::GridFaction;

namespace {

// An active prop whose AI test and use a test sets, and which names a unit as its drag target.
class ScriptedActiveProp : public engine::ConfigAssetBase<ScriptedActiveProp, game::ActiveItemBase> {
public:
    // Answers the AI's question before a use, while the next flag answers whether the use did
    // anything. They are separate so that a test can pass the first step and fail the second.
    bool aiCanUse = true;
    bool aiUseTakesEffect = true;
    int activations = 0;
    int initialisations = 0;
    // Clicks and drops share one list, so their order can be checked as well.
    std::vector<std::string> clicks;
    engine::Ref<game::CommonAndHeChengBase> dragTarget;

    // The pointer position is ignored. Without a target the unit is set to null and the result is
    // false, which the guide line test relies on.
    bool TryGetDragTargetCharacter(engine::Vector2, game::CommonAndHeChengBase*& unit) override {
        unit = dragTarget.get();
        return unit != nullptr;
    }

protected:
    void OnInitialized() override { ++initialisations; }
    void OnActivate() override { ++activations; }
    bool CanAIUseInternal() override { return aiCanUse; }
    bool OnAIUse() override { return aiUseTakesEffect; }
    void OnItemClick(engine::Vector2) override { clicks.push_back("click"); }
    void OnItemDragEnd(engine::Vector2) override { clicks.push_back("drop"); }
};

// Counts the updates that get past the base's own check.
class CountingPassiveProp : public engine::ConfigAssetBase<CountingPassiveProp, game::PassiveItemBase> {
public:
    int ticks = 0;

protected:
    void OnPassiveUpdate() override { ++ticks; }
};

class PropContractTest : public testsupport::EngineTest {};

TEST_F(PropContractTest, AnItemIsInitialisedOnceAndKeepsItsFirstSide) {
    // An uninitialised prop already reports Player, so the first OnInit uses Enemy: a side that
    // was not stored would show.
    ScriptedActiveProp prop;
    EXPECT_FALSE(prop.IsObtained());
    EXPECT_EQ(prop.OwnerFaction(), GridFaction::Player);
    prop.OnInit(GridFaction::Enemy);
    prop.OnInit(GridFaction::Player);
    EXPECT_TRUE(prop.IsObtained());
    EXPECT_EQ(prop.OwnerFaction(), GridFaction::Enemy);
    EXPECT_EQ(prop.initialisations, 1);
}

TEST_F(PropContractTest, TheCooldownRunsOnTheMatchClockAndStandsStillWhilePaused) {
    ScriptedActiveProp prop;
    prop.Read(nlohmann::json::parse(R"({"itemId": "p", "cooldownDuration": 10})"));
    prop.OnInit(GridFaction::Player);
    EXPECT_FALSE(prop.IsCoolingDown());
    EXPECT_EQ(prop.CooldownProgress(), 1.0f);
    prop.StartCooldown();
    EXPECT_EQ(prop.CooldownProgress(), 0.0f);
    // 160 frames of 1/64 s make 2.5 s, a quarter of the 10 s cooldown. 1/64 is exact in binary, so
    // the frame times add up without rounding drift.
    StepFrames(160, 1.0f / 64.0f);   // 2.5 s
    EXPECT_FLOAT_EQ(prop.CooldownProgress(), 0.25f);
    SetTimeScale(0.0f);
    // At normal speed these frames would add a full second. With the scale at 0 the progress stays
    // at 0.25 and 10 - 2.5 = 7.5 s remain.
    StepFrames(64, 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(prop.CooldownProgress(), 0.25f);
    EXPECT_FLOAT_EQ(prop.CooldownRemaining(), 7.5f);
    prop.ResetCooldown();
    EXPECT_FALSE(prop.IsCoolingDown());
}

TEST_F(PropContractTest, APropWithoutACooldownIsNeverCoolingDown) {
    ScriptedActiveProp active;
    active.OnInit(GridFaction::Player);
    active.StartCooldown();
    EXPECT_FALSE(active.IsCoolingDown());
    EXPECT_EQ(active.CooldownProgress(), 1.0f);

    CountingPassiveProp passive;
    // Sets an end time 100 s ahead directly, without a duration, to show that the end time alone
    // does not count.
    passive.cooldownEndTime = engine::Time::time() + 100.0f;
    EXPECT_FALSE(passive.IsCoolingDown()) << "a passive prop without a duration ignores its end time";
    // A negative duration is stored as 0.
    passive.SetCooldownDuration(-4.0f);
    EXPECT_EQ(passive.CooldownDuration(), 0.0f);
    // The end time set above is still in place, so giving the prop a duration is enough to make it
    // cool down.
    passive.SetCooldownDuration(5.0f);
    EXPECT_TRUE(passive.IsCoolingDown());
}

TEST_F(PropContractTest, APlainActivationCoolsDownAndTwoClicksWithinItActivateOnce) {
    ScriptedActiveProp prop;
    prop.itemName = "测试道具";
    prop.cooldownDuration = 5.0f;
    // Before OnInit the trigger is refused with a warning and the hook does not run.
    prop.TriggerActivate();
    EXPECT_EQ(prop.activations, 0);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[主动道具] 测试道具 尚未获得，无法触发。"));
    prop.OnInit(GridFaction::Player);
    prop.TriggerActivate();
    // No frame passes between the two calls, so the second falls inside the 5 s cooldown.
    prop.TriggerActivate();
    EXPECT_EQ(prop.activations, 1);
    EXPECT_TRUE(prop.IsCoolingDown());
}

TEST_F(PropContractTest, TheHudsTriggersNeedAnObtainedCopy) {
    ScriptedActiveProp prop;
    prop.itemName = "砚台";
    // Each of the three triggers logs its own message, and none reaches a hook.
    prop.TriggerClick({});
    prop.TriggerDrag({});
    prop.TriggerDragEnd({});
    EXPECT_TRUE(prop.clicks.empty());
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[主动道具] 砚台 尚未获得，无法点击。"));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[主动道具] 砚台 尚未获得，无法拖拽。"));
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "[主动道具] 砚台 尚未获得，无法结束拖拽。"));
    prop.OnInit(GridFaction::Player);
    prop.TriggerClick({});
    prop.TriggerDragEnd({});
    EXPECT_EQ(prop.clicks, (std::vector<std::string>{"click", "drop"}));
}

TEST_F(PropContractTest, TheAiUsesOnlyItsOwnReadyPropsAndAUseWithoutEffectLeavesThePropReady) {
    ScriptedActiveProp prop;
    prop.cooldownDuration = 8.0f;
    // CanAIUse is refused on two separate grounds here, first the missing OnInit and then the
    // player's side, although the prop's own test answers true.
    EXPECT_FALSE(prop.CanAIUse()) << "not initialised";
    prop.OnInit(GridFaction::Player);
    EXPECT_FALSE(prop.CanAIUse()) << "the player's copy";

    ScriptedActiveProp aiProp;
    aiProp.cooldownDuration = 8.0f;
    aiProp.OnInit(GridFaction::Enemy);
    aiProp.aiCanUse = false;
    EXPECT_FALSE(aiProp.AIUse());
    aiProp.aiCanUse = true;
    aiProp.aiUseTakesEffect = false;
    // The use is attempted but reports no effect, so no cooldown starts and the next attempt can
    // succeed at once.
    EXPECT_FALSE(aiProp.AIUse());
    EXPECT_FALSE(aiProp.IsCoolingDown());
    aiProp.aiUseTakesEffect = true;
    EXPECT_TRUE(aiProp.AIUse());
    EXPECT_TRUE(aiProp.IsCoolingDown());
    EXPECT_FALSE(aiProp.CanAIUse());
}

TEST_F(PropContractTest, TheGuideLineEndsAtTheAcceptedUnit) {
    ScriptedActiveProp prop;
    // Starts away from zero so that the reset on failure can be seen.
    engine::Vector3 end{1.0f, 1.0f, 1.0f};
    EXPECT_FALSE(prop.TryGetDragGuideTarget({}, end));
    EXPECT_EQ(end, engine::Vector3::zero());
    auto* unit = engine::GameObject::Create("Unit")->AddComponent<game::CommonAndHeChengBase>();
    unit->transform()->SetPosition({2.0f, -3.0f, 0.0f});
    prop.dragTarget = unit;
    EXPECT_TRUE(prop.TryGetDragGuideTarget({}, end));
    EXPECT_EQ(end, engine::Vector3(2.0f, -3.0f, 0.0f));
}

TEST_F(PropContractTest, APassivePropTicksOnlyOnceInitialised) {
    CountingPassiveProp prop;
    // Updates before OnInit are dropped, not saved up: the count is 1 after the second call, not
    // 2.
    prop.TriggerPassiveUpdate();
    EXPECT_EQ(prop.ticks, 0);
    prop.OnInit(GridFaction::Enemy);
    prop.TriggerPassiveUpdate();
    EXPECT_EQ(prop.ticks, 1);
}


// ---- the AI's use as the player sees it ----

class AIUseTipTest : public proptest::PropSceneTest {};

TEST_F(AIUseTipTest, AUseThatTookEffectShowsTheOpponentsTipAndAFailedSecondStepShowsNone) {
    LoadBattleScene();
    ScriptedActiveProp prop;
    prop.itemName = "神兵符";
    prop.cooldownDuration = 4.0f;
    prop.OnInit(GridFaction::Enemy);
    // Runs the failing use first, while no tip is showing, so a tip shown too early cannot be
    // mistaken for the later one.
    prop.aiUseTakesEffect = false;
    EXPECT_FALSE(prop.AIUse());
    EXPECT_TRUE(ShownTips().empty());
    prop.aiUseTakesEffect = true;
    EXPECT_TRUE(prop.AIUse());
    EXPECT_EQ(ShownTips(), (std::vector<std::string>{"敌方使用：神兵符"}));
    EXPECT_FALSE(prop.AIUse()) << "cooling down";
    // The refused call adds no second tip; the one from the successful use is still there.
    EXPECT_EQ(ShownTips().size(), 1u);
}

}  // namespace
