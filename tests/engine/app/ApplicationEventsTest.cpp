/*
 * Checks that focus and pause changes reach their listeners in the order they are raised, that a
 * removed listener hears nothing more, and that listeners do not survive a restart of the world.
 */
#include "engine/app/ApplicationEvents.h"

#include "tests/support/EngineFixture.h"

#include <vector>

using engine::ApplicationEvents;

namespace {

class ApplicationEventsTest : public testsupport::EngineTest {};

TEST_F(ApplicationEventsTest, ListenersHearFocusAndPauseInOrderUntilTheyLeave) {
    std::vector<std::string> heard;
    // The handle returned by Add is kept because Remove needs it later to find this listener.
    const auto focus = ApplicationEvents::FocusChanged()->Add(
        std::function<void(bool)>([&](bool on) { heard.push_back(on ? "focus" : "blur"); }));
    ApplicationEvents::PauseChanged()->Add(
        std::function<void(bool)>([&](bool paused) { heard.push_back(paused ? "pause" : "resume"); }));
    EXPECT_TRUE(ApplicationEvents::HasFocus());
    ApplicationEvents::RaiseFocus(false);
    EXPECT_FALSE(ApplicationEvents::HasFocus());
    ApplicationEvents::RaisePause(true);
    ApplicationEvents::RaisePause(false);
    ApplicationEvents::RaiseFocus(true);
    EXPECT_TRUE(ApplicationEvents::HasFocus());
    EXPECT_EQ(heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    ApplicationEvents::FocusChanged()->Remove(focus);
    // The change is still raised, but with the listener gone the list stays at its four entries.
    ApplicationEvents::RaiseFocus(false);
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(ApplicationEventsTest, EachWorldHasItsOwnListeners) {
    int calls = 0;
    ApplicationEvents::FocusChanged()->Add(std::function<void(bool)>([&](bool) { ++calls; }));
    // The restart drops the listener with the old world, so the raise below finds an empty event
    // and `calls` stays at 0.
    RestartWorld();
    ApplicationEvents::RaiseFocus(true);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(ApplicationEvents::FocusChanged()->Empty());
}

}  // namespace
