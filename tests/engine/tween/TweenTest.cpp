/*
 * Checks single tweens from creation to their end: values over time, callbacks, killing, loops,
 * links, targets and the special kinds such as paths, jumps and punches. A Tween is a handle, and
 * the runner advances the tween behind it once per frame, so the tests create tweens, step frames
 * of 0.1 s and then look at objects, handles and traces. Tweens update in the order they were
 * made, which several expected traces depend on. A tween that completes reports start, complete
 * and kill in that order.
 */
#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"
#include "engine/tween/Sequence.h"

#include "tests/support/EngineFixture.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float FRAME = 0.1f;

class TweenTest : public testsupport::EngineTest {
protected:
    Transform* MakeObject(const std::string& name = "t", Vector3 at = {}) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        return go->transform();
    }
    std::vector<std::string> trace;
    // Fills the start, complete and kill callbacks of the tween. Setting one of them again
    // afterwards replaces the one from here, which some tests use on purpose.
    void Trace(Tween& t, const std::string& name) {
        t.OnStart([this, name] { trace.push_back(name + " start"); })
            .OnComplete([this, name] { trace.push_back(name + " complete"); })
            .OnKill([this, name] { trace.push_back(name + " kill"); });
    }
};

class Awaiter : public Component {
public:
    std::vector<std::string> trace;
    // The frame count is noted when the routine goes on, so the trace shows how long after the
    // tween's end that was.
    Routine AwaitTween(Tween t) {
        co_await WaitForCompletion(t);
        trace.push_back("done at " + std::to_string(Time::frameCount()));
    }
};

}  // namespace

TEST_F(TweenTest, MoveReachesItsEndExactlyAtItsDuration) {
    Transform* t = MakeObject();
    Tween tween = Tween::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    StepFrames(5, FRAME);
    EXPECT_NEAR(t->position().x, 5.0f, 1e-3f);
    EXPECT_TRUE(tween.IsActive());
    StepFrames(5, FRAME);
    // Compared exactly, so the last update has to write the target itself and not a value
    // interpolated close to it.
    EXPECT_EQ(t->position(), Vector3(10, 0, 0));
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Transform* t = MakeObject();
    Tween::Move(t, {10, 0, 0}, 1.0f);
    StepFrames(5, FRAME);
    // Half the time gives 0.75 of the way with out-quad, where linear would give 5.
    EXPECT_NEAR(t->position().x, 7.5f, 1e-3f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    Transform* t = MakeObject();
    Tween::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.3f);
    StepFrames(2, FRAME);
    EXPECT_EQ(t->position(), Vector3(0, 0, 0));   // still waiting
    t->SetPosition({4, 0, 0});
    StepFrames(1, FRAME);   // the delay ends here: starts from 4
    StepFrames(5, FRAME);
    // A start read at creation would be 0 and give 5 here. The frame that ends the delay adds no
    // movement, so five full frames follow it.
    EXPECT_NEAR(t->position().x, 7.0f, 1e-3f);   // half way from 4 to 10
}

TEST_F(TweenTest, CallbacksRunInOrderAndStartOnlyOnce) {
    Transform* t = MakeObject();
    int updates = 0;
    Tween tween = Tween::Move(t, {1, 0, 0}, 0.3f);
    Trace(tween, "move");
    tween.OnUpdate([&] { ++updates; });
    // Twice as many frames as the tween needs, to show that updates stop at three and that
    // completion and kill are not repeated.
    StepFrames(6, FRAME);
    EXPECT_EQ(trace, (std::vector<std::string>{"move start", "move complete", "move kill"}));
    EXPECT_EQ(updates, 3);
}

TEST_F(TweenTest, ZeroDurationTweenCompletesAtItsFirstUpdate) {
    Transform* t = MakeObject();
    // Even with no duration the tween waits for the runner, so callbacks can still be attached
    // after it is created.
    Tween tween = Tween::Move(t, {3, 0, 0}, 0.0f);
    Trace(tween, "snap");
    EXPECT_EQ(t->position(), Vector3(0, 0, 0));   // nothing before the first update
    StepFrames(1, FRAME);
    EXPECT_EQ(t->position(), Vector3(3, 0, 0));
    EXPECT_EQ(trace, (std::vector<std::string>{"snap start", "snap complete", "snap kill"}));
}

TEST_F(TweenTest, KilledTweenNeverCallsBackAgain) {
    Transform* t = MakeObject();
    Tween tween = Tween::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Trace(tween, "move");
    int updates = 0;
    tween.OnUpdate([&] { ++updates; });
    StepFrames(3, FRAME);
    tween.Kill();
    tween.Kill();   // twice is harmless
    const float stoppedAt = t->position().x;
    StepFrames(10, FRAME);
    EXPECT_EQ(updates, 3);
    EXPECT_FLOAT_EQ(t->position().x, stoppedAt);
    EXPECT_EQ(trace, (std::vector<std::string>{"move start", "move kill"}));
    EXPECT_FALSE(tween.IsActive());
    // Ending and completing are different states: a plain kill makes the tween inactive without
    // counting as complete.
    EXPECT_FALSE(tween.IsComplete());
}

TEST_F(TweenTest, KillFromItsOwnCallbacksIsSafe) {
    Transform* t = MakeObject();
    Tween a = Tween::Move(t, {10, 0, 0}, 1.0f);
    Trace(a, "a");
    // The kill happens in the first update, so the trace has no completion, and its kill entry
    // comes before b even starts.
    a.OnUpdate([&] { a.Kill(); });   // the handle kills its own tween mid-update
    Transform* u = MakeObject("u");
    Tween b = Tween::Move(u, {1, 0, 0}, 0.1f);
    Trace(b, "b");
    // Replaces the completion callback set by Trace, so it adds the trace entry itself. Kill(true)
    // asks for completion while completion is already under way, and this must not run the
    // callback a second time.
    b.OnComplete([&] {
        trace.push_back("b complete");
        b.Kill(true);   // killing on completion: OnKill still runs once
    });
    StepFrames(3, FRAME);
    EXPECT_EQ(trace, (std::vector<std::string>{"a start", "a kill", "b start", "b complete", "b kill"}));
}

TEST_F(TweenTest, KillingALaterTweenFromACallbackStopsItBeforeItsUpdate) {
    Transform* t = MakeObject();
    Tween later = Tween::Move(MakeObject("later"), {1, 0, 0}, 1.0f);
    Trace(later, "later");
    Tween first = Tween::Move(t, {1, 0, 0}, 1.0f);
    // By the time this runs, the earlier tween has had its update in the same frame, which is why
    // the trace holds its start as well as its kill.
    first.OnStart([&] { later.Kill(); });
    // `later` was made first, so it runs first in frame one; kill it before that frame instead.
    Tween blocker = Tween::Move(MakeObject("b"), {1, 0, 0}, 1.0f);
    Tween victim = Tween::Move(MakeObject("v"), {1, 0, 0}, 1.0f);
    Trace(victim, "victim");
    // The victim comes after the blocker in the same frame, so it is killed before its turn and
    // leaves no start entry.
    blocker.OnStart([&] { victim.Kill(); });
    StepFrames(2, FRAME);
    EXPECT_EQ(trace, (std::vector<std::string>{"later start", "later kill", "victim kill"}));
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    Transform* t = MakeObject();
    Tween tween = Tween::Move(t, {10, 0, 0}, 1.0f);
    Trace(tween, "move");
    StepFrames(2, FRAME);
    tween.Kill(true);
    EXPECT_EQ(t->position(), Vector3(10, 0, 0));
    EXPECT_TRUE(tween.IsComplete());
    EXPECT_EQ(trace, (std::vector<std::string>{"move start", "move complete", "move kill"}));

    // Completing one that never started reads its start first, then lands at the end.
    Transform* u = MakeObject("u", {2, 0, 0});
    Tween fresh = Tween::Move(u, {5, 0, 0}, 1.0f);
    // No frame has passed, so this single call has to do the work of starting as well as ending.
    fresh.Complete();
    EXPECT_EQ(u->position(), Vector3(5, 0, 0));
    EXPECT_TRUE(fresh.IsComplete());
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZeroAndScaledOnesDoNot) {
    Transform* scaled = MakeObject("scaled");
    Transform* unscaled = MakeObject("unscaled");
    Tween a = Tween::Move(scaled, {1, 0, 0}, 0.5f).SetEase(Ease::Linear);
    Tween b = Tween::Move(unscaled, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
    // Stops scaled game time, while the frames still bring 0.1 s of unscaled time each.
    SetTimeScale(0.0f);
    StepFrames(5, FRAME);
    EXPECT_EQ(scaled->position(), Vector3(0, 0, 0));
    EXPECT_EQ(unscaled->position(), Vector3(1, 0, 0));
    EXPECT_TRUE(b.IsComplete());
    SetTimeScale(1.0f);
    StepFrames(5, FRAME);
    // The scaled tween lost nothing at scale 0: it still needs its full five frames once time runs
    // again.
    EXPECT_EQ(scaled->position(), Vector3(1, 0, 0));
}

TEST_F(TweenTest, TimeScaleCanChangeWhileRunningAndPauseHoldsIt) {
    Transform* t = MakeObject();
    Tween tween = Tween::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    StepFrames(5, FRAME);   // 0.5 s of its time
    tween.SetTimeScale(2.0f);
    StepFrames(1, FRAME);   // 0.2 s of its time
    EXPECT_NEAR(t->position().x, 7.0f, 1e-3f);
    tween.Pause();
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_TRUE(tween.IsActive());
    StepFrames(3, FRAME);
    EXPECT_NEAR(t->position().x, 7.0f, 1e-3f);
    tween.Play();
    // The speed of 2 survives the pause: 0.3 s of the tween's time are left and two frames bring
    // 0.4 s, so it completes and stops at its end.
    StepFrames(2, FRAME);
    EXPECT_EQ(t->position(), Vector3(10, 0, 0));
    EXPECT_TRUE(tween.IsComplete());
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    Transform* restart = MakeObject("restart");
    Transform* yoyo = MakeObject("yoyo");
    Tween a = Tween::Move(restart, {1, 0, 0}, 0.4f).SetEase(Ease::Linear).SetLoops(2, LoopType::Restart);
    Tween b = Tween::Move(yoyo, {1, 0, 0}, 0.4f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    // The second loop is a quarter done. Restart has jumped back and reached 0.25, while yoyo has
    // come down from 1 to 0.75.
    StepFrames(5, FRAME);   // 0.1 s into the second loop
    EXPECT_NEAR(restart->position().x, 0.25f, 1e-3f);
    EXPECT_NEAR(yoyo->position().x, 0.75f, 1e-3f);
    EXPECT_EQ(a.CompletedLoops(), 1);
    StepFrames(3, FRAME);
    EXPECT_EQ(restart->position(), Vector3(1, 0, 0));
    EXPECT_EQ(yoyo->position(), Vector3(0, 0, 0));
    EXPECT_TRUE(a.IsComplete());
    EXPECT_TRUE(b.IsComplete());

    Tween endless = Tween::Move(MakeObject("endless"), {1, 0, 0}, 0.1f).SetLoops(-1);
    // A negative loop count means no end, and the total duration is reported as -1 instead of a
    // time.
    EXPECT_FLOAT_EQ(endless.Duration(), -1.0f);
    StepFrames(20, FRAME);
    EXPECT_TRUE(endless.IsActive());
    EXPECT_FALSE(endless.IsComplete());
}

TEST_F(TweenTest, LinkedTweensDieWithTheirObject) {
    GameObject* owner = GameObject::Create("owner");
    Transform* t = MakeObject();
    Tween onDestroy = Tween::Move(t, {10, 0, 0}, 1.0f).SetLink(owner);
    Tween onDisable = Tween::Move(MakeObject("u"), {10, 0, 0}, 1.0f).SetLink(owner, LinkBehaviour::KillOnDisable);
    Trace(onDestroy, "destroy-link");
    Trace(onDisable, "disable-link");
    StepFrames(1, FRAME);
    owner->SetActive(false);
    // Deactivation kills this tween at once, with no frame between the call and the check.
    EXPECT_FALSE(onDisable.IsActive());
    EXPECT_TRUE(onDestroy.IsActive());   // the default link ignores deactivation
    StepFrames(1, FRAME);
    Object::Destroy(owner);
    StepFrames(1, FRAME);   // destroyed at the end of this frame
    // The handle already reports the tween as ended after the frame in which its owner was
    // destroyed.
    EXPECT_FALSE(onDestroy.IsActive());
    const float stoppedAt = t->position().x;
    StepFrames(3, FRAME);
    EXPECT_FLOAT_EQ(t->position().x, stoppedAt);
    EXPECT_EQ(trace, (std::vector<std::string>{"destroy-link start", "disable-link start", "disable-link kill",
                                               "destroy-link kill"}));
}

TEST_F(TweenTest, TweenOfADestroyedTransformStopsSilently) {
    GameObject* go = GameObject::Create("gone");
    Tween tween = Tween::Move(go->transform(), {10, 0, 0}, 1.0f);
    Trace(tween, "move");
    StepFrames(1, FRAME);
    Object::DestroyImmediate(go);
    EXPECT_FALSE(tween.IsActive());
    StepFrames(3, FRAME);
    // Losing the transform being moved ends the tween with neither completion nor kill callback,
    // unlike losing a linked object, which does call OnKill.
    EXPECT_EQ(trace, (std::vector<std::string>{"move start"}));
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, KillTweensOfATargetLeavesOthersRunning) {
    Transform* t = MakeObject();
    Transform* other = MakeObject("other");
    Tween move = Tween::Move(t, {10, 0, 0}, 1.0f);
    Tween scale = Tween::Scale(t, 2.0f, 1.0f);
    Tween keep = Tween::Move(other, {10, 0, 0}, 1.0f);
    float alpha = 0.0f;
    // A tween made from a getter and a setter has no object of its own; SetTarget is what lets
    // KillTweensOf find it through t.
    Tween plugged = Tween::To([&] { return alpha; }, [&](float v) { alpha = v; }, 1.0f, 1.0f).SetTarget(t);
    EXPECT_TRUE(Tween::IsTweening(t));
    // The count covers the move, the scale and the plugged tween. Passing true also brings each of
    // them to its end value before it goes.
    EXPECT_EQ(Tween::KillTweensOf(t, true), 3);
    EXPECT_EQ(t->position(), Vector3(10, 0, 0));
    EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    EXPECT_FALSE(Tween::IsTweening(t));
    EXPECT_TRUE(keep.IsActive());
    EXPECT_EQ(Tween::KillAll(), 1);
    EXPECT_FALSE(keep.IsActive());
}

TEST_F(TweenTest, PathRunsAtConstantSpeedAndAnEmptyPathStillCompletes) {
    Transform* t = MakeObject();
    // From the start (0, 0): 1 unit right, then 3 up: 4 units in 1 s.
    Tween::Path(t, {{1, 0, 0}, {1, 3, 0}}, 1.0f).SetEase(Ease::Linear);
    StepFrames(1, FRAME);
    // A tenth of the time covers a tenth of the length, 0.4 units. If both segments took equal
    // time regardless of length, x would be only 0.2 here.
    EXPECT_NEAR(t->position().x, 0.4f, 1e-4f);
    StepFrames(1, FRAME);
    EXPECT_NEAR(t->position().x, 0.8f, 1e-4f);
    StepFrames(3, FRAME);   // 2 units along: past the corner
    EXPECT_NEAR(t->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(t->position().y, 1.0f, 1e-4f);
    StepFrames(5, FRAME);
    EXPECT_EQ(t->position(), Vector3(1, 3, 0));

    Transform* still = MakeObject("still", {5, 5, 0});
    // With no points there is nowhere to go, but the tween still takes its time and reports
    // completion, so code waiting for it is not stuck.
    Tween empty = Tween::Path(still, {}, 0.2f);
    bool completed = false;
    empty.OnComplete([&] { completed = true; });
    StepFrames(2, FRAME);
    EXPECT_TRUE(completed);
    EXPECT_EQ(still->position(), Vector3(5, 5, 0));
}

TEST_F(TweenTest, JumpArcsAboveTheLineAndLandsOnTheEnd) {
    Transform* t = MakeObject();
    // One jump of height 2: halfway along the line the object is at the full height.
    Tween::Jump(t, {4, 0, 0}, 2.0f, 1, 1.0f).SetEase(Ease::Linear);
    StepFrames(5, FRAME);
    EXPECT_NEAR(t->position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(t->position().y, 2.0f, 1e-3f);   // the top of the arc
    StepFrames(5, FRAME);
    EXPECT_EQ(t->position(), Vector3(4, 0, 0));

    Transform* twice = MakeObject("twice");
    Tween::Jump(twice, {4, 0, 0}, 1.0f, 2, 1.0f).SetEase(Ease::Linear);
    StepFrames(5, FRAME);   // between the two jumps: on the ground
    EXPECT_NEAR(twice->position().y, 0.0f, 1e-3f);
}

TEST_F(TweenTest, RotateAboutZTakesTheShortWay) {
    Transform* t = MakeObject();
    t->SetEulerAngles({0, 0, 350});
    Tween::Rotate(t, {0, 0, 10}, 1.0f).SetEase(Ease::Linear);
    StepFrames(5, FRAME);
    // DeltaAngle compares across the wrap, so 359.99 counts as close to 0. The short way from 350
    // to 10 is 20 degrees, with 0 in the middle.
    EXPECT_NEAR(Mathf::DeltaAngle(t->eulerAngles().z, 0.0f), 0.0f, 0.05f);   // through 0, not through 180
    StepFrames(5, FRAME);
    EXPECT_NEAR(Mathf::DeltaAngle(t->eulerAngles().z, 10.0f), 0.0f, 0.05f);

    Transform* q = MakeObject("q");
    Tween::LocalRotateQuaternion(q, Quaternion::Euler(0, 0, 90), 0.2f);
    StepFrames(2, FRAME);
    EXPECT_TRUE(q->localRotation() == Quaternion::Euler(0, 0, 90));
}

TEST_F(TweenTest, PunchScaleSwingsAndSettlesWhereItStarted) {
    Transform* t = MakeObject();
    t->SetLocalScale({2, 2, 2});
    Tween punch = Tween::PunchScale(t, {0.5f, 0.5f, 0.5f}, 0.5f, 8, 0.7f);
    // The extremes start on the far sides of the resting scale of 2, so the first sample replaces
    // both.
    float largest = 0.0f;
    float smallest = 10.0f;
    // Thirty frames of 1/60 s are the punch's 0.5 s. The limit keeps the loop from running on if
    // the punch does not end, and the check after it then fails.
    for (int i = 0; i < 30 && punch.IsActive(); ++i) {
        StepFrames(1, 1.0f / 60.0f);
        largest = std::max(largest, t->localScale().x);
        smallest = std::min(smallest, t->localScale().x);
    }
    EXPECT_FALSE(punch.IsActive());
    EXPECT_GT(largest, 2.3f);    // kicked out towards 2.5
    EXPECT_LE(largest, 2.5f + 1e-4f);
    EXPECT_LT(smallest, 2.0f);   // and swung back past the start
    // The end must be the exact start scale; a small rest would add up when punches are repeated.
    EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
}

TEST_F(TweenTest, GetterSetterTweensPlugAnyProperty) {
    Color color{1, 0, 0, 1};
    // The handles are dropped at once and the tweens run on without them. They write to locals
    // captured by reference, so they have to finish before the test returns, which the four frames
    // ensure.
    Tween::ToAlpha([&] { return color; }, [&](Color c) { color = c; }, 0.0f, 0.4f).SetEase(Ease::Linear);
    Vector2 anchored{0, 0};
    Tween::To([&] { return anchored; }, [&](Vector2 v) { anchored = v; }, Vector2(10, 20), 0.4f).SetEase(Ease::Linear);
    std::vector<float> seen;
    Tween::Virtual(0.0f, 1.0f, 0.4f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    StepFrames(2, FRAME);
    color.g = 1.0f;   // a change of another channel meanwhile is kept
    StepFrames(2, FRAME);
    // Green keeps the value written midway, which works because the tween reads the colour again
    // and changes just its alpha.
    EXPECT_EQ(color, Color(1, 1, 0, 0));
    EXPECT_EQ(anchored, Vector2(10, 20));
    // One value per frame: 0.25, 0.5, 0.75 and 1. The start value 0 is not reported.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[1], 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(seen.back(), 1.0f);
}

TEST_F(TweenTest, TweensMadeInACallbackStartInTheNextFrame) {
    Transform* t = MakeObject();
    // An empty handle until the callback fills it, and declared outside so that it can be checked
    // after the frame.
    Tween second;
    Tween first = Tween::Move(t, {1, 0, 0}, 0.1f).OnComplete([&] {
        second = Tween::Move(t, {1, 5, 0}, 0.2f).SetEase(Ease::Linear);
    });
    StepFrames(1, FRAME);
    EXPECT_EQ(t->position(), Vector3(1, 0, 0));
    EXPECT_TRUE(second.IsActive());
    EXPECT_FLOAT_EQ(second.Elapsed(), 0.0f);
    StepFrames(1, FRAME);
    // After one frame of its own the second tween is half done. Had it also been updated in the
    // frame that made it, it would be finished now.
    EXPECT_NEAR(t->position().y, 2.5f, 1e-3f);
}

TEST_F(TweenTest, ARoutineAwaitsCompletionOrKill) {
    auto* waiter = GameObject::Create("w")->AddComponent<Awaiter>();
    Tween done = Tween::Move(MakeObject(), {1, 0, 0}, 0.2f);
    Tween killed = Tween::Move(MakeObject("k"), {1, 0, 0}, 5.0f);
    waiter->StartRoutine(waiter->AwaitTween(done));
    waiter->StartRoutine(waiter->AwaitTween(killed));
    waiter->StartRoutine(waiter->AwaitTween(Tween()));   // nothing to wait for: goes on at once
    // StartRoutine runs a routine up to its first real wait, so the one with the empty handle is
    // done in frame 0, before any step.
    EXPECT_EQ(waiter->trace, (std::vector<std::string>{"done at 0"}));
    StepFrames(2, FRAME);   // completes in the tween stage of frame 2
    EXPECT_EQ(waiter->trace.size(), 1u);
    StepFrames(1, FRAME);   // the routine goes on in the next routine step
    EXPECT_EQ(waiter->trace.back(), "done at 3");
    killed.Kill();
    StepFrames(1, FRAME);
    // The wait ends for a killed tween as well, so a routine cannot hang on one that will not
    // complete.
    EXPECT_EQ(waiter->trace.back(), "done at 4");
}

TEST_F(TweenTest, MissingTransformGivesAnEmptyHandleAndAWarning) {
    // The setters are chained on an empty handle and have to accept it, so callers need no null
    // check between creation and setup.
    Tween t = Tween::Move(nullptr, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([] {});
    EXPECT_FALSE(t);
    EXPECT_FALSE(t.IsActive());
    t.Kill();
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "missing transform"));
}

TEST_F(TweenTest, AnEndlessOrBrokenDurationStandsStill) {
    // A road walk worked out from a speed of zero: the monster must stay where it is.
    Transform* endless = MakeObject("endless");
    Transform* broken = MakeObject("broken");
    Tween a = Tween::Move(endless, {5, 0, 0}, std::numeric_limits<float>::infinity());
    // NaN fails ordinary comparisons, so a test such as elapsed >= duration does not settle this
    // case by itself. The tween must neither jump to its end nor count as complete.
    Tween b = Tween::Move(broken, {5, 0, 0}, std::numeric_limits<float>::quiet_NaN());
    StepFrames(10, FRAME);
    EXPECT_EQ(endless->position(), Vector3(0, 0, 0));
    EXPECT_EQ(broken->position(), Vector3(0, 0, 0));
    EXPECT_TRUE(a.IsActive());
    EXPECT_FALSE(b.IsComplete());
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "no valid duration"));
}

TEST_F(TweenTest, EndedTweensLetGoOfTheirCallbacks) {
    // Whatever a callback captured is released once the runner drops the ended tween.
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing
        // themselves; the object and the shared value come in as arguments.
        void (*start)(Transform* t, const std::shared_ptr<int>& held);
        int frames;
    };
    const Case cases[] = {
        {"completed", [](Transform* t, const std::shared_ptr<int>& held) {
             Tween::MoveX(t, 1, 0.1f).OnUpdate([held] {});
         }, 1},
        {"killed between frames", [](Transform* t, const std::shared_ptr<int>& held) {
             Tween::MoveX(t, 1, 5.0f).OnUpdate([held] {}).Kill();
         }, 1},
        {"made and killed in a callback", [](Transform* t, const std::shared_ptr<int>& held) {
             // The outer move has no duration, so its completion runs in the first frame and the
             // inner tween is made and killed while the runner is at work. One more frame is
             // allowed for dropping it.
             Tween::MoveY(t, 1, 0.0f).OnComplete([t, held] { Tween::MoveX(t, 1, 5.0f).OnKill([held] {}).Kill(); });
         }, 2},
        {"made in a callback and killed the next frame", [](Transform* t, const std::shared_ptr<int>& held) {
             Tween::MoveY(t, 1, 0.0f).OnComplete([t, held] {
                 // Frame 1 makes this tween, frame 2 completes the short one that kills it, and
                 // frame 3 leaves room for its release. The inner lambda is mutable because it
                 // calls Kill on its own copy of the handle.
                 Tween later = Tween::MoveX(t, 1, 5.0f).OnUpdate([held] {});
                 Tween::MoveY(t, 2, 0.1f).OnComplete([later]() mutable { later.Kill(); });
             });
         }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = MakeObject();
        auto held = std::make_shared<int>(0);
        // A weak pointer watches the value without keeping it alive. Once the local reference is
        // reset, just the captured copies hold it, so expired means that the callbacks are gone.
        const std::weak_ptr<int> watch = held;
        c.start(t, held);
        held.reset();
        StepFrames(c.frames, FRAME);
        EXPECT_TRUE(watch.expired());
        // Comes after the check so that it cannot hide a callback still held, and clears the
        // runner before the next case.
        Tween::KillAll();
        StepFrames(1, FRAME);
    }
}
