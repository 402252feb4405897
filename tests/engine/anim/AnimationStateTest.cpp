/*
 * Tests the playback of AnimationState on clips that have a name and a duration but no movement.
 * The fixture writes the state's start, complete and end events into a trace, and its tests
 * advance time in small steps, then compare the trace, the current entry and the entry's times.
 * The AnimationStateLoops tests do without the fixture and hold loop counts and loop times against
 * std::floor and std::fmod, with exact float comparison. Several tests depend on how float steps
 * add up, so step sizes and step counts are part of what they check.
 */
#include "engine/anim/AnimationState.h"

#include "engine/anim/SkeletonData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// One part and four empty clips: idle 1.0 s, atk 0.5 s, hit 0.3 s, run 0.4 s. The lengths are
// multiples of the default 0.1 s step, so the tests can stop right at an end.
std::shared_ptr<SkeletonData> MakeData() {
    auto data = std::make_shared<SkeletonData>();
    SkeletonPart body;
    body.name = "body";
    data->AddPart(body);
    struct Named {
        const char* name;
        float seconds;
    };
    for (const Named& n : {Named{"idle", 1.0f}, Named{"atk", 0.5f}, Named{"hit", 0.3f}, Named{"run", 0.4f}}) {
        SkeletonClip clip;
        clip.name = n.name;
        clip.duration = n.seconds;
        data->AddAnimation(clip);
    }
    data->Finish();
    return data;
}

// Records "<event> <animation>" for every state event.
class AnimationStateTest : public ::testing::Test {
protected:
    // The handlers hang on the state, not on one entry, so the trace mixes the events of all
    // tracks in the order they are raised.
    AnimationStateTest() : state(MakeData()) {
        state.Start.Add([this](TrackEntry* e) { trace.push_back("start " + e->animationName()); });
        state.Complete.Add([this](TrackEntry* e) { trace.push_back("complete " + e->animationName()); });
        state.End.Add([this](TrackEntry* e) { trace.push_back("end " + e->animationName()); });
    }
    // Makes n separate updates rather than one of n * seconds, as a game's frames would, so
    // rounding builds up in the track time.
    void Steps(int n, float seconds = 0.1f) {
        for (int i = 0; i < n; ++i) state.Update(seconds);
    }

    AnimationState state;
    std::vector<std::string> trace;
    using Lines = std::vector<std::string>;
};

}  // namespace

TEST_F(AnimationStateTest, SetAnimationStartsAtOnceAndAMissingNameChangesNothing) {
    TrackEntryPtr idle = state.SetAnimation(0, "idle", true);
    ASSERT_TRUE(idle);
    EXPECT_EQ(idle->animationName(), "idle");
    EXPECT_FLOAT_EQ(idle->animationDuration(), 1.0f);
    EXPECT_TRUE(idle->loop());
    EXPECT_EQ(state.GetCurrent(0), idle);
    EXPECT_EQ(trace, (Lines{"start idle"}));

    // An unknown name gives a null entry for both set and queue. The running idle stays current
    // and no event is raised.
    EXPECT_EQ(state.SetAnimation(0, "dance", false), nullptr);
    EXPECT_EQ(state.AddAnimation(0, "dance", false, 0.0f), nullptr);
    EXPECT_EQ(state.GetCurrent(0), idle);
    EXPECT_EQ(trace, (Lines{"start idle"}));
    // Asking for a track that was never used gives null.
    EXPECT_EQ(state.GetCurrent(3), nullptr);
}

TEST_F(AnimationStateTest, OneShotCompletesOnceAndHoldsItsLastPose) {
    TrackEntryPtr hit = state.SetAnimation(0, "hit", false);
    Steps(2);
    EXPECT_FALSE(hit->IsComplete());
    Steps(1);   // 0.3 s: the end
    EXPECT_TRUE(hit->IsComplete());
    // Another second past the end must raise neither a second complete nor an end. A one-shot with
    // nothing queued stays current, its time held at the 0.3 s duration.
    Steps(10);
    EXPECT_EQ(trace, (Lines{"start hit", "complete hit"}));
    EXPECT_EQ(state.GetCurrent(0), hit);
    EXPECT_FLOAT_EQ(hit->animationTime(), 0.3f);
}

TEST_F(AnimationStateTest, LoopCompletesEveryCycle) {
    TrackEntryPtr run = state.SetAnimation(0, "run", true);
    Steps(12);   // 1.2 s of a 0.4 s loop
    EXPECT_EQ(run->completeCount(), 3);
    EXPECT_EQ(trace, (Lines{"start run", "complete run", "complete run", "complete run"}));
    // At 1.2 s the time has wrapped to the start of the fourth cycle; it does not rest at 0.4.
    EXPECT_NEAR(run->animationTime(), 0.0f, 1e-4f);
    // The track goes from 1.2 s to 2.1 s and passes the ends at 1.6 and 2.0, so the count rises
    // from 3 to 5.
    state.Update(0.9f);   // one big step over two ends reports both
    EXPECT_EQ(run->completeCount(), 5);
}

TEST_F(AnimationStateTest, QueuedEntryFollowsAtTheEndWithCompleteThenEndThenStart) {
    TrackEntryPtr atk = state.SetAnimation(0, "atk", false);
    TrackEntryPtr idle = state.AddAnimation(0, "idle", true, 0.0f);
    EXPECT_EQ(atk->next(), idle);
    // A delay of 0 means "after the previous entry" and is turned into that entry's length, here
    // 0.5 s, when it is queued.
    EXPECT_FLOAT_EQ(idle->delay(), 0.5f);
    Steps(4);
    EXPECT_EQ(state.GetCurrent(0), atk);
    // The step overshoots the attack's end by 0.15 s. That remainder goes to the idle, so a switch
    // in the middle of a step loses no time.
    state.Update(0.25f);   // 0.65 s: the attack ended at 0.5, the idle has played 0.15 s
    EXPECT_EQ(trace, (Lines{"start atk", "complete atk", "end atk", "start idle"}));
    EXPECT_EQ(state.GetCurrent(0), idle);
    EXPECT_NEAR(idle->trackTime(), 0.15f, 1e-5f);
    EXPECT_TRUE(atk->hasEnded());
}

// A game speeds an animation up to fill a period of whole frames; its follower must take over in
// the frame that ends the period, however many frame steps were summed to get there.
TEST_F(AnimationStateTest, AFollowerTakesOverInTheStepThatSumsToTheEndDespiteRounding) {
    // Uses its own data because it needs a 40 s clip. MakeData has already called Finish, so it is
    // called again after the clip is added.
    auto data = MakeData();
    SkeletonClip longClip;
    longClip.name = "long";
    longClip.duration = 40.0f;
    data->AddAnimation(longClip);
    data->Finish();
    for (const float step : {1.0f / 60.0f, 1.0f / 30.0f}) {
        // Gives 25 step counts for each of the two frame lengths, from 30 to 2358, so that many
        // different rounding sums are tried.
        for (int steps = 30; steps <= 2400; steps += 97) {
            SCOPED_TRACE(::testing::Message() << "step " << step << ", " << steps << " steps");
            AnimationState fresh(data);
            TrackEntryPtr atk = fresh.SetAnimation(0, "long", false);
            // Scales the clip so that it fills exactly this many frames. With 30 steps of 1/30 s
            // the scale is 40, and each update moves the clip on by about 1.33 s.
            atk->SetTimeScale(40.0f / (static_cast<float>(steps) * step));
            TrackEntryPtr idle = fresh.AddAnimation(0, "idle", true, 0.0f);
            for (int i = 0; i < steps - 1; ++i) fresh.Update(step);
            // Pins the switch from both sides: one frame earlier the attack must still be current,
            // and the last frame must bring the idle. A tolerance in the switch has to stay well
            // below one frame.
            EXPECT_EQ(fresh.GetCurrent(0), atk) << "not before its end";
            fresh.Update(step);
            EXPECT_EQ(fresh.GetCurrent(0), idle);
            EXPECT_TRUE(atk->IsComplete());
        }
    }
}

TEST_F(AnimationStateTest, QueueAfterALoopWaitsForTheEndOfTheRunningLoop) {
    state.SetAnimation(0, "run", true);
    Steps(5);   // 0.5 s: in the second loop
    TrackEntryPtr atk = state.AddAnimation(0, "atk", false, 0.0f);
    // The loop ends at 0.4, 0.8, 1.2 and so on. At 0.5 s the first end has passed, so the delay,
    // counted from the start of the run, becomes 0.8.
    EXPECT_NEAR(atk->delay(), 0.8f, 1e-5f);
    // This reaches 0.7 s, still inside the second loop; the next step reaches 0.8.
    Steps(2);
    EXPECT_NE(state.GetCurrent(0), atk);
    Steps(1);
    EXPECT_EQ(state.GetCurrent(0), atk);
}

TEST_F(AnimationStateTest, PositiveDelayCountsFromThePreviousEntrysStart) {
    TrackEntryPtr idle = state.SetAnimation(0, "idle", false);
    TrackEntryPtr hit = state.AddAnimation(0, "hit", false, 0.3f);
    Steps(3);
    EXPECT_EQ(state.GetCurrent(0), hit);
    EXPECT_FALSE(idle->IsComplete());   // cut off before its end
    // There is no "complete idle", because the switch at 0.3 s comes long before the idle's end at
    // 1.0. An entry that is cut off ends without completing.
    EXPECT_EQ(trace, (Lines{"start idle", "end idle", "start hit"}));

    // On an empty track a delayed entry is current at once but waits before it plays.
    TrackEntryPtr later = state.AddAnimation(1, "atk", false, 0.2f);
    EXPECT_EQ(state.GetCurrent(1), later);
    // These two steps use up the 0.2 s delay, and the track time stays at 0 until it is over. The
    // third step is the first to play.
    Steps(2);
    EXPECT_FLOAT_EQ(later->trackTime(), 0.0f);
    Steps(1);
    EXPECT_NEAR(later->trackTime(), 0.1f, 1e-5f);
}

TEST_F(AnimationStateTest, SetAnimationReplacesTheCurrentAndDropsItsQueue) {
    TrackEntryPtr idle = state.SetAnimation(0, "idle", true);
    TrackEntryPtr queued = state.AddAnimation(0, "atk", false, 0.0f);
    TrackEntryPtr hit = state.SetAnimation(0, "hit", false);
    // The old entry ends before the new one starts. The queued attack leaves no line, since it was
    // dropped before it ever started.
    EXPECT_EQ(trace, (Lines{"start idle", "end idle", "start hit"}));
    EXPECT_FALSE(queued->IsActive());
    // Two seconds is far beyond the end of the 0.3 s hit, so an attack still in the queue would
    // have taken over by now.
    Steps(20);
    EXPECT_EQ(state.GetCurrent(0), hit);
    EXPECT_EQ(trace.back(), "complete hit");
}

TEST_F(AnimationStateTest, ClearingEndsTheEntries) {
    state.SetAnimation(0, "idle", true);
    state.SetAnimation(1, "hit", false);
    state.ClearTrack(0);
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    state.ClearTrack(0);   // nothing left: nothing happens
    // Track 0 is already empty, so just the hit on track 1 ends here and the idle does not end a
    // second time.
    state.ClearTracks();
    EXPECT_EQ(trace, (Lines{"start idle", "start hit", "end idle", "end hit"}));
    EXPECT_EQ(state.GetCurrent(1), nullptr);
}

TEST_F(AnimationStateTest, TimeScalesOfEntryAndStateMultiply) {
    TrackEntryPtr atk = state.SetAnimation(0, "atk", false);
    atk->SetTimeScale(2.0f);
    // 0.2 s at double speed is 0.4 s of the clip, short of its 0.5.
    Steps(2);
    EXPECT_FALSE(atk->IsComplete());
    Steps(1);   // 0.3 s × 2 > 0.5
    EXPECT_TRUE(atk->IsComplete());

    // The scale of 2 belonged to the attack's entry. The new entry begins at 1, so from here the
    // state's scale of 0.5 acts alone: five steps give 0.25 s, six give 0.3.
    TrackEntryPtr hit = state.SetAnimation(0, "hit", false);
    state.SetTimeScale(0.5f);
    Steps(5);
    EXPECT_FALSE(hit->IsComplete());
    Steps(1);   // 0.6 s × 0.5 = 0.3
    EXPECT_TRUE(hit->IsComplete());
    state.SetTimeScale(0.0f);
    TrackEntryPtr run = state.SetAnimation(0, "run", true);
    Steps(10);
    EXPECT_FLOAT_EQ(run->trackTime(), 0.0f);   // frozen
}

TEST_F(AnimationStateTest, HandlersMayChangeTheTrackFromTheirEvents) {
    TrackEntryPtr hit = state.SetAnimation(0, "hit", false);
    std::vector<std::string> own;
    hit->Complete.Add([&](TrackEntry* e) {
        own.push_back("hit's own complete");
        EXPECT_EQ(e, hit.get());
        // Replaces the entry while its own complete event is still being raised. The trace below
        // must still read complete, end, start, so the nested change may not push its events in
        // front of the one in progress.
        state.SetAnimation(0, "idle", true);   // from inside the event
    });
    hit->End.Add([&](TrackEntry*) { own.push_back("hit's own end"); });
    Steps(3);
    EXPECT_EQ(own, (Lines{"hit's own complete", "hit's own end"}));
    EXPECT_EQ(trace, (Lines{"start hit", "complete hit", "end hit", "start idle"}));
    EXPECT_EQ(state.GetCurrent(0)->animationName(), "idle");
}

TEST_F(AnimationStateTest, EmptyAnimationIsAnEntryWithoutContent) {
    state.SetAnimation(0, "idle", true);
    TrackEntryPtr empty = state.SetEmptyAnimation(0, 0.2f);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->IsEmptyAnimation());
    EXPECT_EQ(empty->animationName(), "<empty>");
    // The 0.2 passed in does not become the animation's duration, which is 0. One step is
    // therefore enough to complete the entry.
    EXPECT_FLOAT_EQ(empty->animationDuration(), 0.0f);
    Steps(1);
    EXPECT_TRUE(empty->IsComplete());
}

TEST(AnimationStateLoops, LoopsAreCountedAsTheDivisionOfEachStepCountsThemAfterJumpsInTrackTimeToo) {
    // Each step's loop ends are those floor((t + 1e-5) / d) counts between its start and its end;
    // the track time is also set back and forth in between, as game code may.
    struct Case {
        float duration;
        float step;
    };
    // Mixes steps that divide the duration evenly on paper, such as 0.1 into 0.4, with one that
    // does not, 0.013 into 0.7, so loop ends fall both on and inside steps.
    for (const Case& c : {Case{0.4f, 0.1f}, Case{1.0f / 3.0f, 1.0f / 60.0f}, Case{0.25f, 0.05f}, Case{0.7f, 0.013f},
                          Case{2.0f, 1.0f / 30.0f}}) {
        auto data = std::make_shared<SkeletonData>();
        SkeletonClip clip;
        clip.name = "loop";
        clip.duration = c.duration;
        data->AddAnimation(clip);
        data->Finish();
        AnimationState state(data);
        TrackEntryPtr e = state.SetAnimation(0, "loop", true);
        // The reference count. The 1e-5 lets a step that stops a hair short of an end count it:
        // for a duration of 0.4, going from 0.3 to 0.4 gives floor(1.00002) - floor(0.75002) = 1.
        const auto counted = [&](float from, float to) {
            return static_cast<int>(std::floor((to + 1e-5f) / c.duration) - std::floor((from + 1e-5f) / c.duration));
        };
        int expected = 0;
        float t = 0.0f;
        for (int frame = 0; frame < 600; ++frame) {
            if (frame == 200) {
                // A jump moves the time but not the count, so expected keeps its value while t
                // goes back. Loops played again are counted again.
                e->SetTrackTime(0.0f);   // back to an earlier loop
                t = 0.0f;
            } else if (frame == 400) {
                // Lands in the middle of a loop, away from any end. The loops jumped over must not
                // be counted as completed.
                e->SetTrackTime(7.5f * c.duration);   // on into a later one
                t = 7.5f * c.duration;
            }
            const float to = t + c.step;
            expected += counted(t, to);
            // Sums the steps in float just as the track does, because the time is compared exactly
            // below. A t computed as frame * step would round differently.
            t = to;
            state.Update(c.step);
            ASSERT_EQ(e->completeCount(), expected) << "duration " << c.duration << " frame " << frame;
            ASSERT_EQ(e->animationTime(), std::fmod(t, c.duration)) << "duration " << c.duration << " frame " << frame;
        }
    }
}

TEST(AnimationStateLoops, AnimationTimeOfALoopIsFmodToTheBit) {
    auto data = std::make_shared<SkeletonData>();
    for (float seconds : {0.1f, 1.0f / 3.0f, 0.4f, 1.7f, 3.0f}) {
        SkeletonClip clip;
        // The clip's name is its duration as text, for example "0.333333" for a third. The lookups
        // below build the same text to find it.
        clip.name = std::to_string(seconds);
        clip.duration = seconds;
        data->AddAnimation(clip);
    }
    data->Finish();
    AnimationState state(data);
    // A fixed seed gives the same times on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    for (const SkeletonClip* clip : {data->FindAnimation(std::to_string(0.1f)), data->FindAnimation(std::to_string(1.0f / 3.0f)),
                                     data->FindAnimation(std::to_string(0.4f)), data->FindAnimation(std::to_string(1.7f)),
                                     data->FindAnimation(std::to_string(3.0f))}) {
        ASSERT_NE(clip, nullptr);
        TrackEntryPtr e = state.SetAnimation(0, clip, true);
        const float d = clip->duration;
        // Exact multiples and their neighbours, where a rounded quotient lands on the wrong loop,
        // and times spread far out.
        std::vector<float> times{0.0f, d, 2.0f * d, 10.0f * d, 1000.0f * d, 1e6f, 3e7f};
        for (float k : {1.0f, 3.0f, 7.0f, 100.0f, 12345.0f}) {
            const float m = k * d;
            // The closest floats on either side of a multiple. The one below belongs near the end
            // of its loop and the one above near the start of the next, so a slip in the loop
            // number shows as an error of almost a whole duration.
            times.push_back(std::nextafter(m, 0.0f));
            times.push_back(std::nextafter(m, INFINITY));
        }
        for (int i = 0; i < 2000; ++i) {
            // The unsigned product wraps, which is well defined. The top 24 bits fit a float
            // exactly, and dividing by 2^24 and multiplying by 500 spreads the times from 0 to
            // about 500.
            seed = seed * 1664525u + 1013904223u;
            times.push_back(static_cast<float>(seed >> 8) * (1.0f / 16777216.0f) * 500.0f);
        }
        for (float t : times) {
            // Sets the time directly, without an update, so the wrapping of the time is tested
            // apart from stepping and events.
            e->SetTrackTime(t);
            ASSERT_EQ(e->animationTime(), std::fmod(t, d)) << "t " << t << " d " << d;
        }
    }
}

TEST(AnimationStateLoops, AStepEndingWhereTheDivisionRoundsOntoTheNextLoopCountsItsEnd) {
    // Times a hair short of a loop's end whose quotient rounds up to the next whole loop: the
    // step that reaches one reports the end, as the division says, not as the exact product would.
    int found = 0;
    for (float d : {0.1f, 1.0f / 3.0f, 0.7f, 1.1f, 2.3f}) {
        auto data = std::make_shared<SkeletonData>();
        SkeletonClip clip;
        clip.name = "loop";
        clip.duration = d;
        data->AddAnimation(clip);
        data->Finish();
        AnimationState state(data);
        TrackEntryPtr e = state.SetAnimation(0, "loop", true);
        // Found is shared by all durations, so the search stops after 40 cases in total.
        for (int k = 1; k < 3000 && found < 40; ++k) {
            const float end = static_cast<float>(k + 1) * d;
            float y = std::nextafter(end, 0.0f);
            // Y is the largest float below the loop's end. It is kept just when y / d nevertheless
            // rounds up to k + 1, the rare case this test is about.
            if (!(std::floor(y / d) == static_cast<float>(k + 1))) continue;
            const float step = 0.25f * d;
            // Takes off the 1e-5 that the count adds, so that the sum during the update comes out
            // at y again.
            const float to = y - 1e-5f;
            const float from = to - step;
            // Accepts a case if the float sums are exact, so that the update really lands on the
            // chosen value, and if the step starts in loop k. Otherwise the expected count of 1
            // would not be certain.
            if (from + step != to || to + 1e-5f != y || !(std::floor((from + 1e-5f) / d) == static_cast<float>(k))) {
                continue;
            }
            e->SetTrackTime(from - step);   // a step inside loop k first
            state.Update(step);
            e->SetTrackTime(from);
            // The count runs on across all cases of this entry, so only its change over the next
            // step is checked.
            const int before = e->completeCount();
            state.Update(step);
            ASSERT_EQ(e->completeCount() - before, 1) << "d " << d << " k " << k;
            ++found;
        }
    }
    // Guards against passing without testing anything: if the search found hardly any such times,
    // the check in the loop would seldom or never have run.
    EXPECT_GT(found, 5);
}
