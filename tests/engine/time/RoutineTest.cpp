#include "engine/core/GameObject.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

#include "tests/support/EngineFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

class Runner : public Component {
public:
    std::vector<std::string> trace;
    int ticks = 0;

    Routine Steps() {
        trace.push_back("first");
        co_await WaitSeconds(0.5f);
        trace.push_back("after 0.5");
        co_await NextFrame();
        trace.push_back("next frame");
    }
    Routine Ticker(float period) {
        while (true) {
            co_await WaitSeconds(period);
            ++ticks;
        }
    }
    Routine Inner() {
        trace.push_back("inner start");
        co_await WaitSeconds(0.1f);
        trace.push_back("inner end");
    }
    Routine Outer() {
        trace.push_back("outer start");
        co_await Inner();
        trace.push_back("outer end");
    }
    Routine Realtime() {
        co_await WaitRealtime(0.2f);
        trace.push_back("realtime");
    }
    Routine WaitOther(RoutineHandle other) {
        co_await other;
        trace.push_back("other done");
    }
    Routine StopsItself() {
        trace.push_back("before stop");
        StopAllRoutines();
        co_await NextFrame();
        trace.push_back("never");
    }
};

using RoutineTest = testsupport::EngineTest;

}  // namespace

TEST_F(RoutineTest, FirstStepRunsInsideStartRoutine) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartRoutine(r->Steps());
    EXPECT_EQ(r->trace, (std::vector<std::string>{"first"}));
    StepFrames(29, 1.0f / 60.0f);
    EXPECT_EQ(r->trace.size(), 1u);
    StepFrames(1, 1.0f / 60.0f);
    EXPECT_EQ(r->trace.back(), "after 0.5");
    StepFrames(1);
    EXPECT_EQ(r->trace.back(), "next frame");
}

TEST_F(RoutineTest, ChainedWaitsDoNotDrift) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartRoutine(r->Ticker(0.5f));
    // 0.3 s frames: deadlines at 0.5, 1.0, 1.5 ... measured from when each was due.
    StepFrames(10, 0.3f);   // 3.0 s
    EXPECT_EQ(r->ticks, 6);
}

TEST_F(RoutineTest, ScaledWaitsFreezeAtTimeScaleZeroRealtimeWaitsDoNot) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartRoutine(r->Ticker(0.1f));
    r->StartRoutine(r->Realtime());
    SetTimeScale(0.0f);
    StepFrames(30, 0.02f);
    EXPECT_EQ(r->ticks, 0);
    EXPECT_EQ(r->trace, (std::vector<std::string>{"realtime"}));
    SetTimeScale(1.0f);
    StepFrames(5, 0.02f);
    EXPECT_EQ(r->ticks, 1);
}

TEST_F(RoutineTest, DeactivationAndDestructionEndRoutines) {
    auto* go = GameObject::Create("r");
    auto* r = go->AddComponent<Runner>();
    RoutineHandle h = r->StartRoutine(r->Ticker(0.1f));
    EXPECT_TRUE(h.IsRunning());
    go->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    StepFrames(20, 0.02f);
    EXPECT_EQ(r->ticks, 0);
    go->SetActive(true);
    EXPECT_FALSE(r->StartRoutine(Routine()).IsRunning());
    RoutineHandle h2 = r->StartRoutine(r->Ticker(0.1f));
    Object::Destroy(go);
    StepFrames(1);
    EXPECT_FALSE(h2.IsRunning());
    StepFrames(20, 0.02f);   // nothing resumes on the dead owner
}

TEST_F(RoutineTest, InactiveObjectRefusesToStartARoutine) {
    auto* go = GameObject::Create("r");
    auto* r = go->AddComponent<Runner>();
    go->SetActive(false);
    EXPECT_FALSE(r->StartRoutine(r->Steps()).IsRunning());
    EXPECT_TRUE(r->trace.empty());
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "inactive"));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartRoutine(r->Outer());
    EXPECT_EQ(r->trace, (std::vector<std::string>{"outer start", "inner start"}));
    StepSeconds(0.2f);
    EXPECT_EQ(r->trace, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineAndStoppingOneself) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    RoutineHandle inner = r->StartRoutine(r->Inner());
    r->StartRoutine(r->WaitOther(inner));
    StepSeconds(0.3f);
    EXPECT_EQ(r->trace.back(), "other done");
    r->trace.clear();
    r->StartRoutine(r->StopsItself());
    StepFrames(3);
    EXPECT_EQ(r->trace, (std::vector<std::string>{"before stop"}));
    EXPECT_EQ(r->RunningRoutineCount(), 0);
}
