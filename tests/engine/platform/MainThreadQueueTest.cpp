/*
 * Checks the queue that brings callbacks onto the main thread: their order, real-time delays,
 * cancelling, and work handed over by another thread. Posted work runs inside a later frame, so
 * tests post, then step, and read what the callbacks wrote to local variables. RunOnMainThread
 * differs in that it runs at once when the caller is already on the main thread.
 */
#include "engine/platform/MainThreadQueue.h"

#include "tests/support/EngineFixture.h"

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using engine::MainThreadQueue;

namespace {
class MainThreadQueueTest : public testsupport::EngineTest {
protected:
    MainThreadQueue& queue() { return *MainThreadQueue::Current(); }
};
}  // namespace

TEST_F(MainThreadQueueTest, RunsInTheNextFrameInsideTheFrameInPostOrder) {
    std::vector<int> ran;
    bool insideFrame = false;
    queue().Post([&] {
        ran.push_back(1);
        insideFrame = world().InFrame();
    });
    queue().Post([&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());
    StepFrames(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(insideFrame);
}

TEST_F(MainThreadQueueTest, PostedDuringItsOwnRunWaitsForTheNextFrame) {
    int second = 0;
    // The inner post happens while the queue is working through its entries. If it ran in the same
    // pass, a callback that posts itself again would never let the frame end.
    queue().Post([&] { queue().Post([&] { ++second; }); });
    StepFrames(1);
    EXPECT_EQ(second, 0);
    StepFrames(1);
    EXPECT_EQ(second, 1);
}

TEST_F(MainThreadQueueTest, DelaysCountRealTimeEvenWhenTimeStands) {
    SetTimeScale(0.0f);
    int ran = 0;
    queue().Post([&] { ++ran; }, 0.5f);
    // The 25th step reaches 0.5 s.
    StepFrames(24, 0.02f);   // 0.48 s
    EXPECT_EQ(ran, 0);
    StepFrames(1, 0.02f);
    EXPECT_EQ(ran, 1);
}

TEST_F(MainThreadQueueTest, CancelledEntriesNeverRunAlsoWithinTheirBatch) {
    int ran = 0;
    // Only the address matters: it marks the entries that belong together.
    const int owner = 0;
    const auto a = queue().Post([&] { ++ran; });
    MainThreadQueue::Id c = 0;
    // Runs ahead of the two entries it cancels, in the same frame, so the queue must check again
    // just before each entry. The id is captured by reference because it is assigned only after
    // this post.
    queue().Post([&] {
        queue().Cancel(c);
        queue().CancelOwner(&owner);
    });
    c = queue().Post([&] { ran += 10; });
    queue().Post([&] { ran += 100; }, 0.0f, &owner);
    EXPECT_TRUE(queue().Cancel(a));
    EXPECT_FALSE(queue().Cancel(a));
    // Only the entry posted with this owner counts, not the two others still waiting.
    EXPECT_EQ(queue().PendingCount(&owner), 1u);
    StepFrames(2);
    EXPECT_EQ(ran, 0);
}

TEST_F(MainThreadQueueTest, AThrowingCallbackIsLoggedAndTheRestRun) {
    int ran = 0;
    queue().Post([] { throw std::runtime_error("broken"); });
    queue().Post([&] { ++ran; });
    StepFrames(1);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "broken"));
}

TEST_F(MainThreadQueueTest, WorkFromAnotherThreadRunsOnTheMainThreadAtTheNextFrame) {
    EXPECT_TRUE(queue().IsMainThread());
    std::vector<std::string> ran;
    queue().RunOnMainThread([&] { ran.push_back("here"); });   // on the main thread: at once
    EXPECT_EQ(ran, (std::vector<std::string>{"here"}));

    const std::thread::id mainThread = std::this_thread::get_id();
    bool onMain = false;
    bool offMainSeen = true;
    const int owner = 0;
    std::thread sdk([&] {
        offMainSeen = queue().IsMainThread();
        queue().RunOnMainThread([&] {
            onMain = std::this_thread::get_id() == mainThread;
            ran.push_back("handed over");
        });
        queue().RunOnMainThread([&] { ran.push_back("cancelled"); }, &owner);
    });
    // Joining first makes the plain variables written by the thread readable here, and ensures
    // that both entries are queued before the cancel.
    sdk.join();
    EXPECT_FALSE(offMainSeen);
    EXPECT_EQ(ran.size(), 1u);
    // Reaches work that another thread has handed over but no frame has run yet.
    queue().CancelOwner(&owner);
    StepFrames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"here", "handed over"}));
    EXPECT_TRUE(onMain);
}
