/*
 * Tests coroutines owned by components: when their steps run, how their waits are timed and what
 * ends them. The component classes below hold small routines that write to a trace or count ticks;
 * a test starts them, steps frames of known length and compares the trace. StartRoutine runs a
 * routine up to its first wait at once, so entries appear before any frame is stepped, and several
 * tests clear the trace for that reason. Later steps run during frames, in the order the running
 * routines are listed.
 */
#include "engine/core/GameObject.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

#include "tests/support/EngineFixture.h"

#include <functional>
#include <map>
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
    // Has no end of its own, so it runs until it is stopped or its owner ends it.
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
    // Waits on a handle, that is on a routine started separately, whereas Outer awaits a routine
    // that it creates itself.
    Routine WaitOther(RoutineHandle other) {
        co_await other;
        trace.push_back("other done");
    }
    Routine StopsItself() {
        trace.push_back("before stop");
        // The stop does not cut the current step short: the code goes on to the next co_await,
        // where it suspends and is not resumed.
        StopAllRoutines();
        co_await NextFrame();
        trace.push_back("never");
    }
};

// Notes its name in a shared trace every frame; a hook set for a name runs once inside that step.
class Stepper : public Component {
public:
    // Must be set before a routine is started, because the first step already writes through it.
    std::vector<std::string>* trace = nullptr;
    std::map<std::string, std::function<void()>> hooks;

    // The name is taken by value so that the coroutine keeps its own copy. A reference to the
    // caller's temporary would dangle after the first suspension.
    Routine EveryFrame(std::string name) {
        while (true) {
            trace->push_back(name);
            auto it = hooks.find(name);
            if (it != hooks.end()) {
                // Moved out and erased before the call, so it runs once, and the hook itself may
                // change the map.
                auto hook = std::move(it->second);
                hooks.erase(it);
                hook();
            }
            co_await NextFrame();
        }
    }
    Routine Slow(std::string name, float seconds) {
        trace->push_back(name + " start");
        co_await WaitSeconds(seconds);
        trace->push_back(name + " end");
    }
    // The inner StartRoutine runs the first step of Slow before this routine reaches its own wait.
    Routine StartsAnother() {
        trace->push_back("starter");
        StartRoutine(Slow("slow", 1.0f));
        co_await NextFrame();
        trace->push_back("starter next");
    }
};

using RoutineTest = testsupport::EngineTest;

}  // namespace

TEST_F(RoutineTest, FirstStepRunsInsideStartRoutine) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartRoutine(r->Steps());
    EXPECT_EQ(r->trace, (std::vector<std::string>{"first"}));
    // 29 frames of 1/60 s make about 0.483 s, short of the wait; the 30th reaches 0.5 s.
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
    // Frames end at 0.3, 0.6, 0.9 and so on, and the ticks fall at 0.6, 1.2, 1.5, 2.1, 2.7 and
    // 3.0. If each wait were counted from the frame that resumed it, the ticks would fall at 0.6,
    // 1.2, 1.8, 2.4 and 3.0, only five.
    EXPECT_EQ(r->ticks, 6);
}

TEST_F(RoutineTest, ScaledWaitsFreezeAtTimeScaleZeroRealtimeWaitsDoNot) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartRoutine(r->Ticker(0.1f));
    r->StartRoutine(r->Realtime());
    SetTimeScale(0.0f);
    // 0.6 s of real time pass, enough for the 0.2 s realtime wait, while scaled time stands still.
    // The five frames after the scale returns add 0.1 s, which is one period.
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
    // Deactivation ends the routine at once and does not just pause it, so the handle reports it
    // before any frame is stepped.
    go->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    StepFrames(20, 0.02f);
    EXPECT_EQ(r->ticks, 0);
    go->SetActive(true);
    // An empty Routine has nothing to run, and even an active owner returns a handle that is not
    // running.
    EXPECT_FALSE(r->StartRoutine(Routine()).IsRunning());
    RoutineHandle h2 = r->StartRoutine(r->Ticker(0.1f));
    // Destroy takes effect at the end of a frame, hence the step before the handle is checked.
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
    // Calling Steps only creates the routine. Its body runs when it is started, so a refused start
    // leaves no trace.
    EXPECT_TRUE(r->trace.empty());
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "inactive"));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
    auto* r = GameObject::Create("r")->AddComponent<Runner>();
    r->StartRoutine(r->Outer());
    // Awaiting a nested routine runs its first step immediately, without waiting for a frame.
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
    // The finished routines must be gone from the count as well as the stopped one.
    EXPECT_EQ(r->RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, StopsAndStartsDuringATickKeepTheOrderAndEveryHandle) {
    std::vector<std::string> trace;
    auto* s = GameObject::Create("s")->AddComponent<Stepper>();
    s->trace = &trace;
    s->StartRoutine(s->EveryFrame("a"));
    RoutineHandle b = s->StartRoutine(s->EveryFrame("b"));
    RoutineHandle c = s->StartRoutine(s->EveryFrame("c"));
    RoutineHandle d;
    // The hook is set after the first step of "a" has run, so it fires in the next frame, while
    // the list of routines is being stepped.
    s->hooks["a"] = [&] {
        s->StopRoutine(b);
        d = s->StartRoutine(s->EveryFrame("d"));   // its first step runs here, the next one next frame
    };
    trace.clear();
    StepFrames(1);
    // "b" is stopped before its turn and does not run. "d" appears right after "a" because its
    // first step runs inside the hook; from the next frame on it takes its place at the end, after
    // "c".
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "d", "c"}));
    trace.clear();
    StepFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "c", "d"}));
    // The stopped routine has left the list: stopping by handle still finds the right one.
    s->StopRoutine(c);
    EXPECT_FALSE(b.IsRunning());
    EXPECT_FALSE(c.IsRunning());
    EXPECT_TRUE(d.IsRunning());
    EXPECT_EQ(s->RunningRoutineCount(), 2);
    trace.clear();
    StepFrames(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "d", "a", "d"}));
    s->StopRoutine(b);   // stopping again changes nothing
    s->StopRoutine(c);
    EXPECT_EQ(s->RunningRoutineCount(), 2);
}

TEST_F(RoutineTest, AnOwnerEndedByAnEarlierRoutineIsNotResumedAfterIt) {
    enum class End { Deactivate, DestroyImmediate, DestroyAtFrameEnd, DisableComponent };
    struct Case {
        End end;
        std::vector<std::string> sameFrame;
        std::vector<std::string> nextFrame;
    };
    // Deactivating or destroying at once takes away the victim's turn in the same frame. Destroy
    // leaves it one more step, as the object lives until the frame ends.
    const std::vector<Case> cases = {
        {End::Deactivate, {"k", "z"}, {"k", "z"}},
        {End::DestroyImmediate, {"k", "z"}, {"k", "z"}},
        {End::DestroyAtFrameEnd, {"k", "v", "z"}, {"k", "z"}},
        // A disabled component keeps its routines.
        {End::DisableComponent, {"k", "v", "z"}, {"k", "v", "z"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(static_cast<int>(tc.end));
        std::vector<std::string> trace;
        auto* killer = GameObject::Create("killer")->AddComponent<Stepper>();
        GameObject* victimObject = GameObject::Create("victim");
        auto* victim = victimObject->AddComponent<Stepper>();
        auto* bystander = GameObject::Create("bystander")->AddComponent<Stepper>();
        for (Stepper* s : {killer, victim, bystander}) s->trace = &trace;
        // The start order sets the order of steps: the killer's hook runs before the victim's
        // turn, and the bystander shows that the routines after the victim still run.
        killer->StartRoutine(killer->EveryFrame("k"));
        victim->StartRoutine(victim->EveryFrame("v"));
        bystander->StartRoutine(bystander->EveryFrame("z"));
        killer->hooks["k"] = [&] {
            switch (tc.end) {
                case End::Deactivate: victimObject->SetActive(false); break;
                case End::DestroyImmediate: Object::DestroyImmediate(victimObject); break;
                case End::DestroyAtFrameEnd: Object::Destroy(victimObject); break;
                case End::DisableComponent: victim->SetEnabled(false); break;
            }
        };
        trace.clear();
        StepFrames(1);
        EXPECT_EQ(trace, tc.sameFrame);
        // The victim may be read here because deactivation leaves the object alive; after the two
        // destroying cases the pointer must not be used.
        if (tc.end == End::Deactivate) {
            EXPECT_EQ(victim->RunningRoutineCount(), 0);
            victimObject->SetActive(true);   // stopped routines stay stopped
        }
        trace.clear();
        StepFrames(1);
        EXPECT_EQ(trace, tc.nextFrame);
        // The trace is local to this pass of the loop and the steppers point to it, so they are
        // destroyed, and a frame stepped to carry that out, before it goes out of scope.
        Object::Destroy(killer->gameObject());
        Object::Destroy(bystander->gameObject());
        // In the other two cases the victim has already been destroyed.
        if (tc.end == End::Deactivate || tc.end == End::DisableComponent) Object::Destroy(victimObject);
        StepFrames(1);
    }
}

TEST_F(RoutineTest, ARoutineStartedInsideAStepKeepsItsOwnWaitAndLeavesTheStartersAlone) {
    std::vector<std::string> trace;
    auto* s = GameObject::Create("s")->AddComponent<Stepper>();
    s->trace = &trace;
    s->StartRoutine(s->StartsAnother());
    EXPECT_EQ(trace, (std::vector<std::string>{"starter", "slow start"}));
    StepFrames(1);
    EXPECT_EQ(trace.back(), "starter next");
    // The starter has finished after its one-frame wait, and the slow routine is the one left.
    EXPECT_EQ(s->RunningRoutineCount(), 1);
    StepFrames(58);
    // 59 frames have passed, one short of a second, so nothing has been added to the three
    // entries.
    EXPECT_EQ(trace.size(), 3u);
    StepFrames(1);   // 1 s after the start
    EXPECT_EQ(trace.back(), "slow end");
    EXPECT_EQ(s->RunningRoutineCount(), 0);
}
