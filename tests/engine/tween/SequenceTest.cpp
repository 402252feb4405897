/*
 * Checks how a Sequence places tweens, intervals, callbacks and other sequences on one timeline
 * and plays them frame by frame. A test builds a sequence, advances the world with StepFrames and
 * compares object positions and the recorded trace with times worked out by hand. At 0.1 s a
 * frame, something due at 0.7 s appears in frame 7, and something due between two frames appears
 * in the later one. Later tests cover loops, killing, pausing, links, ownership of steps and long
 * walks.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include "tests/support/EngineFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float FRAME = 0.1f;

class SequenceTest : public testsupport::EngineTest {
protected:
    Transform* MakeObject(const std::string& name = "t") { return GameObject::Create(name)->transform(); }

    // Records "<what> @<frame>" so timing reads as a list.
    std::vector<std::string> trace;
    // The frame number is read when the callback runs, not when it is made. The text is captured
    // by value, so temporaries can be passed, while the trace is reached through the fixture.
    std::function<void()> Mark(const std::string& what) {
        return [this, what] { trace.push_back(what + " @" + std::to_string(Time::frameCount())); };
    }
    // Takes and returns the handle by value so that it can wrap a tween right inside Append or
    // Join. The callbacks still reach the tween that the sequence plays.
    Tween Traced(Tween t, const std::string& name) {
        t.OnStart(Mark(name + " start")).OnComplete(Mark(name + " end"));
        return t;
    }
};

}  // namespace

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbackKeepTheirTimes) {
    Transform* a = MakeObject("a");
    Transform* b = MakeObject("b");
    Transform* c = MakeObject("c");
    Sequence s = Sequence::Create();
    s.Append(Traced(Tween::MoveX(a, 1, 0.2f), "a"))       // 0.0 .. 0.2
        .Join(Traced(Tween::MoveX(b, 1, 0.4f), "b"))       // 0.0 .. 0.4 (in one frame, steps end in start order)
        .AppendInterval(0.3f)                              // 0.4 .. 0.7
        .AppendCallback(Mark("callback"))                  // 0.7
        .Insert(0.25f, Traced(Tween::MoveX(c, 1, 0.1f), "c"))   // 0.25 .. 0.35
        .Append(Traced(Tween::MoveY(a, 1, 0.2f), "a2"));   // 0.7 .. 0.9
    s.OnComplete(Mark("sequence end"));
    EXPECT_NEAR(s.Duration(), 0.9f, 1e-5f);
    StepFrames(12, FRAME);
    // c ends at 0.35 s and b at 0.4 s, yet both are noticed in frame 4, where b is listed first
    // because it started first. The callback at 0.7 s likewise comes before a2, which starts at
    // the same moment but was added later.
    EXPECT_EQ(trace, (std::vector<std::string>{"a start @1", "b start @1", "a end @2", "c start @3", "b end @4",
                                               "c end @4", "callback @7", "a2 start @7", "a2 end @9",
                                               "sequence end @9"}));
    EXPECT_EQ(a->position(), Vector3(1, 1, 0));
    EXPECT_EQ(c->position(), Vector3(1, 0, 0));
}

TEST_F(SequenceTest, ASequenceOfNothingCompletesAtItsFirstUpdate) {
    Sequence s = Sequence::Create();
    s.OnComplete(Mark("empty done"));
    // A sequence without steps is still alive until the runner reaches it, so there is time to
    // attach callbacks after creating it.
    EXPECT_TRUE(s.IsActive());
    StepFrames(1, FRAME);
    EXPECT_EQ(trace, (std::vector<std::string>{"empty done @1"}));
    EXPECT_FALSE(s.IsActive());

    // A callback at time 0 gives the sequence no length, but it must still run before the sequence
    // completes.
    Sequence onlyCallback = Sequence::Create().AppendCallback(Mark("at zero"));
    StepFrames(1, FRAME);
    EXPECT_EQ(trace.back(), "at zero @2");
    EXPECT_TRUE(onlyCallback.IsComplete());
}

TEST_F(SequenceTest, EachStepStartsFromWhereThePreviousEnded) {
    // A road walk: one move per vertex, each from where the last one stopped.
    Transform* walker = MakeObject();
    Sequence walk = Sequence::Create();
    walk.Append(Tween::Move(walker, {2, 0, 0}, 0.2f).SetEase(Ease::Linear))
        .Append(Tween::Move(walker, {2, 4, 0}, 0.4f).SetEase(Ease::Linear));
    StepFrames(1, FRAME);
    EXPECT_NEAR(walker->position().x, 1.0f, 1e-4f);
    StepFrames(2, FRAME);
    // At 0.3 s the second step is a quarter through, so y is 1 and x stays 2. Had both steps read
    // their start when they were appended, the second would run from the origin and x would be 0.5
    // here.
    EXPECT_NEAR(walker->position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(walker->position().y, 1.0f, 1e-4f);
    StepFrames(3, FRAME);
    EXPECT_EQ(walker->position(), Vector3(2, 4, 0));
    EXPECT_TRUE(walk.IsComplete());
}

TEST_F(SequenceTest, PrependMovesEverythingLater) {
    Sequence s = Sequence::Create();
    // Both calls push back what is already there. The callback moves from 0 to 0.2 s and then to
    // 0.3 s, while the tween moves from 0 to 0.1 s. Being due exactly at the end of frame 1 is
    // enough for it to start in that frame.
    s.AppendCallback(Mark("was first"))
        .Prepend(Traced(Tween::MoveX(MakeObject(), 1, 0.2f), "prepended"))
        .PrependInterval(0.1f);
    EXPECT_NEAR(s.Duration(), 0.3f, 1e-5f);
    StepFrames(4, FRAME);
    EXPECT_EQ(trace, (std::vector<std::string>{"prepended start @1", "prepended end @3", "was first @3"}));
}

TEST_F(SequenceTest, NestedSequencesPlayInsideTheirParent) {
    Sequence inner = Sequence::Create();
    inner.AppendCallback(Mark("inner begin")).AppendInterval(0.2f).AppendCallback(Mark("inner end"));
    Sequence outer = Sequence::Create();
    // The inner sequence is shifted by 0.1 s, so its callbacks fall at 0.1 and 0.3 s. Each is
    // recorded once, which shows that the runner does not also play the inner sequence by itself.
    outer.AppendInterval(0.1f).Append(inner).AppendCallback(Mark("outer end"));
    EXPECT_NEAR(outer.Duration(), 0.3f, 1e-5f);
    StepFrames(4, FRAME);
    EXPECT_EQ(trace, (std::vector<std::string>{"inner begin @1", "inner end @3", "outer end @3"}));
    EXPECT_FALSE(inner.IsActive());   // it ended with its parent
}

TEST_F(SequenceTest, KillingTheSequenceFromANestedCallbackStopsEverything) {
    Transform* t = MakeObject();
    Sequence s = Sequence::Create();
    // The callback after this step is due at 0.2 s, the very moment the step ends. The sequence
    // therefore has to notice the kill before going on to the next item in the same update, not
    // just at the next frame.
    s.Append(Tween::MoveX(t, 1, 0.2f).OnComplete([&] {
         trace.push_back("first done");
         s.Kill();
     }))
        .AppendCallback(Mark("never"))
        .Append(Tween::MoveY(t, 1, 0.2f).OnStart(Mark("never either")));
    s.OnKill(Mark("killed")).OnComplete(Mark("no completion"));
    StepFrames(6, FRAME);
    EXPECT_EQ(trace, (std::vector<std::string>{"first done", "killed @2"}));
    EXPECT_EQ(t->position(), Vector3(1, 0, 0));
}

TEST_F(SequenceTest, KillWithCompletePlaysEveryStepToItsEnd) {
    Transform* t = MakeObject();
    Sequence s = Sequence::Create();
    s.Append(Tween::MoveX(t, 3, 1.0f)).AppendCallback(Mark("callback")).Append(Tween::MoveY(t, 4, 1.0f));
    s.OnComplete(Mark("complete"));
    StepFrames(1, FRAME);
    // Completing runs the remaining callback and lands both moves on their ends, in order. No
    // frame passes during the call, so both marks carry frame 1.
    s.Kill(true);
    EXPECT_EQ(t->position(), Vector3(3, 4, 0));
    EXPECT_EQ(trace, (std::vector<std::string>{"callback @1", "complete @1"}));
}

TEST_F(SequenceTest, RestartLoopsPutChildrenBackAndRunCallbacksAgain) {
    Transform* t = MakeObject();
    Sequence s = Sequence::Create();
    s.AppendCallback(Mark("loop begins")).Append(Tween::MoveX(t, 1, 0.2f).SetEase(Ease::Linear));
    s.SetLoops(2, LoopType::Restart);
    StepFrames(3, FRAME);   // 0.1 s into the second loop
    EXPECT_NEAR(t->position().x, 0.5f, 1e-4f);
    StepFrames(2, FRAME);
    // The second loop begins at 0.2 s, exactly when frame 2 ends, so its callback at time 0 runs
    // in that frame and not in frame 3.
    EXPECT_EQ(trace, (std::vector<std::string>{"loop begins @1", "loop begins @2"}));
    EXPECT_EQ(t->position(), Vector3(1, 0, 0));
    EXPECT_TRUE(s.IsComplete());
}

TEST_F(SequenceTest, YoyoSequenceComesBackToTheStart) {
    Transform* t = MakeObject();
    Sequence s = Sequence::Create();
    s.Append(Tween::MoveX(t, 1, 0.2f).SetEase(Ease::Linear)).Append(Tween::MoveY(t, 1, 0.2f).SetEase(Ease::Linear));
    s.SetLoops(2, LoopType::Yoyo);
    StepFrames(5, FRAME);   // forward to the end, then 0.1 s back
    // On the way back the last step is undone first: y has dropped to half while x is still at its
    // end.
    EXPECT_NEAR(t->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(t->position().y, 0.5f, 1e-4f);
    // Both loops take 0.8 s, or eight frames; the ninth shows that the object then stays at its
    // start.
    StepFrames(4, FRAME);
    EXPECT_EQ(t->position(), Vector3(0, 0, 0));
}

TEST_F(SequenceTest, UnscaledSequenceRunsWhileTheGameIsPaused) {
    Transform* t = MakeObject();
    Sequence s = Sequence::Create();
    s.Append(Tween::MoveX(t, 1, 0.2f)).SetUpdate(true).OnComplete(Mark("done"));
    SetTimeScale(0.0f);
    StepFrames(2, FRAME);
    EXPECT_EQ(trace, (std::vector<std::string>{"done @2"}));
}

TEST_F(SequenceTest, LinkedSequenceDiesWithItsObjectAndCallsOnKill) {
    GameObject* card = GameObject::Create("card");
    Sequence s = Sequence::Create();
    // The link is to the card, while the tween moves another object. The end of the card alone
    // must therefore stop the sequence.
    s.Append(Tween::MoveX(MakeObject(), 5, 1.0f)).SetLink(card).OnKill(Mark("killed"));
    StepFrames(1, FRAME);
    Object::Destroy(card);
    StepFrames(2, FRAME);   // destroyed at the end of frame 2, so the tween update of frame 3 kills it
    EXPECT_EQ(trace, (std::vector<std::string>{"killed @3"}));
}

TEST_F(SequenceTest, RefusesTweensThatStartedOrBelongElsewhere) {
    Tween started = Tween::MoveX(MakeObject(), 1, 1.0f);
    StepFrames(1, FRAME);
    Sequence s = Sequence::Create();
    s.Append(started);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "already started"));
    // A refused tween adds no time, so the sequence stays at length 0.
    EXPECT_FLOAT_EQ(s.Duration(), 0.0f);

    Tween owned = Tween::MoveX(MakeObject("o"), 1, 1.0f);
    // The first sequence to append a tween owns it. The second one refuses it and stays empty, and
    // a direct Kill on the tween is turned down with a warning while its sequence goes on.
    Sequence first = Sequence::Create().Append(owned);
    Sequence second = Sequence::Create().Append(owned);
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "one sequence only"));
    EXPECT_FLOAT_EQ(second.Duration(), 0.0f);

    owned.Kill();   // a tween of a sequence is controlled through its sequence
    EXPECT_TRUE(logs().Contains(LogLevel::Warning, "kill its sequence"));
    EXPECT_TRUE(first.IsActive());
}

TEST_F(SequenceTest, KillTweensOfFindsSequencesByTheirOwnTarget) {
    Transform* t = MakeObject();
    Sequence plain = Sequence::Create().Append(Tween::MoveX(t, 1, 1.0f));
    Sequence targeted = Sequence::Create().Append(Tween::MoveY(t, 1, 1.0f)).SetTarget(t);
    // Both sequences hold a tween of t, but just one has t as its own target. The count is 1 and
    // the plain sequence keeps running, so its nested tween is neither counted nor stopped.
    EXPECT_EQ(Tween::KillTweensOf(t), 1);   // nested tweens are the sequence's business
    EXPECT_TRUE(plain.IsActive());
    EXPECT_FALSE(targeted.IsActive());
}

TEST_F(SequenceTest, ALongWalkFollowsItsRoadEveryFrameAndEachStepRunsItsCallbacksOnce) {
    // Steps that end between frames, on frames and in the middle of one; callbacks between them.
    const std::vector<Vector3> road{{1, 0, 0}, {1, 2, 0}, {4, 2, 0}, {4, 2.5f, 0}, {-1, 2.5f, 0}, {-1, -3, 0}};
    // At 0.05 s a frame and a time scale of 0.7 the walk gains 0.035 s per frame. The step of 0.02
    // s is shorter than that, so one update may have to finish a step and carry the rest of its
    // time into the next.
    const std::vector<float> seconds{0.1f, 0.35f, 0.3f, 0.02f, 0.5f, 0.44f};
    Transform* walker = MakeObject();
    Sequence walk = Sequence::Create();
    std::vector<int> starts(road.size(), 0);
    std::vector<int> ends(road.size(), 0);
    for (size_t i = 0; i < road.size(); ++i) {
        walk.Append(Tween::Move(walker, road[i], seconds[i])
                        .SetEase(Ease::Linear)
                        .OnStart([&starts, i] { ++starts[i]; })
                        .OnComplete([&ends, i] { ++ends[i]; }));
        if (i == 2) walk.AppendCallback(Mark("halfway"));
    }
    walk.AppendCallback(Mark("arrived")).SetTimeScale(0.7f);

    // A separate model of the walk: it takes whole steps off the time until the rest falls inside
    // one, then interpolates there. It starts from zero because that is where the walker is
    // created.
    const auto expected = [&](double at) {
        Vector3 from = Vector3::zero();
        for (size_t i = 0; i < road.size(); ++i) {
            if (at <= seconds[i]) return Vector3::Lerp(from, road[i], static_cast<float>(at / seconds[i]));
            at -= seconds[i];
            from = road[i];
        }
        return road.back();
    };
    // Summed in double so that rounding over 50 frames stays far below the tolerance of 1e-3.
    double at = 0.0;
    for (int frame = 0; frame < 50; ++frame) {
        StepFrames(1, 0.05f);
        at += 0.05 * 0.7;
        const Vector3 want = expected(at);
        ASSERT_NEAR(walker->position().x, want.x, 1e-3f) << "frame " << frame;
        ASSERT_NEAR(walker->position().y, want.y, 1e-3f) << "frame " << frame;
    }
    EXPECT_EQ(walker->position(), road.back());
    EXPECT_EQ(starts, std::vector<int>(road.size(), 1));
    EXPECT_EQ(ends, std::vector<int>(road.size(), 1));
    // The first three steps last 0.75 s, and 0.75 / 0.035 is about 21.4, so the callback falls in
    // frame 22. The whole road lasts 1.71 s, about 48.9 frames, hence 49.
    EXPECT_EQ(trace, (std::vector<std::string>{"halfway @22", "arrived @49"}));
    EXPECT_FALSE(walk.IsActive());
}

TEST_F(SequenceTest, AYoyoSequencePlaysEveryStepAgainOnEachLoop) {
    Transform* t = MakeObject();
    Sequence s = Sequence::Create();
    s.Append(Tween::MoveX(t, 1, 0.2f).SetEase(Ease::Linear))
        .AppendCallback(Mark("middle"))
        .Append(Tween::MoveY(t, 1, 0.2f).SetEase(Ease::Linear));
    // A loop lasts 0.4 s, or four frames, with the callback in its middle: 0.2, 0.6 and 1.0 s,
    // which are frames 2, 6 and 10. An odd number of yoyo loops finishes at the far end, so the
    // final position is (1, 1, 0).
    s.SetLoops(3, LoopType::Yoyo);
    StepFrames(4, FRAME);   // forward to the end
    EXPECT_EQ(t->position(), Vector3(1, 1, 0));
    StepFrames(4, FRAME);   // and back
    EXPECT_EQ(t->position(), Vector3(0, 0, 0));
    StepFrames(1, FRAME);   // forward again: the first step moves
    EXPECT_NEAR(t->position().x, 0.5f, 1e-4f);
    StepFrames(2, FRAME);   // and the second one
    EXPECT_NEAR(t->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(t->position().y, 0.5f, 1e-4f);
    StepFrames(2, FRAME);
    EXPECT_EQ(t->position(), Vector3(1, 1, 0));
    EXPECT_EQ(trace, (std::vector<std::string>{"middle @2", "middle @6", "middle @10"}));
    EXPECT_TRUE(s.IsComplete());
}

TEST_F(SequenceTest, AWalkPausedKilledOrMovedByOtherCodeMidwayCarriesOnFromThere) {
    // Three copies of the same walk keep in step, so one frame count serves for pausing, killing
    // and pushing.
    const auto makeWalk = [this](Transform* t) {
        Sequence s = Sequence::Create();
        s.Append(Tween::Move(t, {1, 0, 0}, 0.2f).SetEase(Ease::Linear))
            .Append(Tween::Move(t, {1, 1, 0}, 0.2f).SetEase(Ease::Linear))
            .Append(Tween::Move(t, {0, 1, 0}, 0.2f).SetEase(Ease::Linear));
        return s;
    };
    Transform* paused = MakeObject("paused");
    Transform* killed = MakeObject("killed");
    Transform* pushed = MakeObject("pushed");
    Sequence pausedWalk = makeWalk(paused);
    Sequence killedWalk = makeWalk(killed);
    Sequence pushedWalk = makeWalk(pushed);
    StepFrames(3, FRAME);   // halfway through the second step
    pausedWalk.Pause();
    killedWalk.Kill();
    pushed->SetPosition({5, 5, 0});   // the step under way puts it back on its line
    StepFrames(1, FRAME);
    EXPECT_NEAR(paused->position().y, 0.5f, 1e-4f);
    EXPECT_NEAR(killed->position().y, 0.5f, 1e-4f);
    EXPECT_EQ(pushed->position(), Vector3(1, 1, 0));
    StepFrames(1, FRAME);
    // The third step is half done by now and has read its start already, so this push does not
    // change where it lands one frame later.
    pushed->SetPosition({3, 3, 0});
    StepFrames(1, FRAME);
    EXPECT_EQ(pushed->position(), Vector3(0, 1, 0));
    EXPECT_FALSE(pushedWalk.IsActive());
    pushed->SetPosition({7, 7, 0});   // the walk is over: nothing pulls it back
    pausedWalk.Play();
    StepFrames(1, FRAME);
    EXPECT_EQ(pushed->position(), Vector3(7, 7, 0));
    // The paused walk kept its time: one frame finishes the half step that was left, and two more
    // play the last step.
    EXPECT_NEAR(paused->position().y, 1.0f, 1e-4f);
    StepFrames(2, FRAME);
    EXPECT_EQ(paused->position(), Vector3(0, 1, 0));
    EXPECT_NEAR(killed->position().y, 0.5f, 1e-4f);
}
