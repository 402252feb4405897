/*
 * Checks that a lazily made singleton gives competing threads one instance and that a constructor
 * that throws leaves nothing behind. The first test races two threads on a restarted world in each
 * round; the second steers a helper type's constructor through two file-level variables.
 */
#include "game/match/Singleton.h"

#include "game/match/EventCenter.h"
#include "tests/support/EngineFixture.h"

#include <stdexcept>
#include <thread>

namespace {

int g_constructions = 0;
bool g_failNext = false;

struct Flaky : game::Singleton<Flaky> {
    Flaky() {
        if (g_failNext) {
            // Cleared before the throw, so one construction fails and the next attempt gets
            // through.
            g_failNext = false;
            throw std::runtime_error("not yet");
        }
        ++g_constructions;
    }
};

class SingletonTest : public testsupport::EngineTest {};

TEST_F(SingletonTest, TwoThreadsAskingAtOnceGetTheSameInstance) {
    for (int round = 0; round < 20; ++round) {
        RestartWorld();
        game::EventCenter* first = nullptr;
        game::EventCenter* second = nullptr;
        std::thread t1([&] { first = game::EventCenter::Instance(); });
        std::thread t2([&] { second = game::EventCenter::Instance(); });
        t1.join();
        t2.join();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first, second);
        EXPECT_EQ(first, game::EventCenter::Instance());
    }
}

TEST_F(SingletonTest, AFailedConstructionLeavesItUnsetAndTheNextCallTriesAgain) {
    g_constructions = 0;
    g_failNext = true;
    EXPECT_THROW(Flaky::Instance(), std::runtime_error);
    Flaky* made = Flaky::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Flaky::Instance(), made);
    // Counting starts past the throw, so the failed attempt adds 0 and the later calls add 1
    // together.
    EXPECT_EQ(g_constructions, 1);
}

}  // namespace
