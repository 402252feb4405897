/*
 * Checks the hub that links a GameEvent identifier to an ordered list of listeners sharing one
 * argument form. The fixture's listeners append their names to a shared list of strings, so a test
 * adds listeners, triggers, and reads back who ran and in what order. The returned bool separates
 * a refused call from one that merely found nothing to do. Later tests change the list during a
 * trigger, throw from a listener, clear the hub and restart the world.
 */
#include "game/match/EventCenter.h"

#include "tests/support/EngineFixture.h"

#include <stdexcept>
#include <string>
#include <vector>

using game::EventCenter;
using game::GameEvent;

namespace {

struct Slot {};   // stands in for the slots that travel with 可放置物移动

// Writes one string per call into the vector `out` points at, which must be set before a handler
// runs. OnMoved encodes its pointers after the name, `+` for set and `0` for null, so a set `from`
// with a null `to` gives "a+0".
struct Listener {
    std::vector<std::string>* out = nullptr;
    std::string name;
    void OnEvent() { out->push_back(name); }
    void OnOther() { out->push_back(name + "-other"); }
    void OnMoved(Slot* from, Slot* to) {
        out->push_back(name + (from != nullptr ? "+" : "0") + (to != nullptr ? "+" : "0"));
    }
};

class EventCenterTest : public testsupport::EngineTest {
protected:
    // Looked up anew on each call, so a test that restarts the world does not go on using a hub
    // from before.
    EventCenter& hub() { return *EventCenter::Instance(); }
    std::vector<std::string> calls;
    Listener a{&calls, "a"};
    Listener b{&calls, "b"};
};

TEST_F(EventCenterTest, TriggerWithoutEntryDoesNothing) {
    EXPECT_TRUE(hub().EventTrigger(GameEvent::怪物死亡));
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE((hub().EventTrigger<Slot*, Slot*>(GameEvent::可放置物移动, nullptr, nullptr)));
    EXPECT_EQ(logs().Count(engine::LogLevel::Error), 0);
}

TEST_F(EventCenterTest, ListenersRunInAddOrderAndATwiceAddedOneRunsTwice) {
    hub().AddEventListener(GameEvent::怪物死亡, &a, &Listener::OnEvent);
    hub().AddEventListener(GameEvent::怪物死亡, &b, &Listener::OnEvent);
    hub().AddEventListener(GameEvent::怪物死亡, &a, &Listener::OnEvent);
    hub().EventTrigger(GameEvent::怪物死亡);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));

    calls.clear();
    // The list is a, b, a here. Dropping the last match leaves a, b; dropping the first would
    // leave b, a.
    hub().RemoveEventListener(GameEvent::怪物死亡, &a, &Listener::OnEvent);
    hub().EventTrigger(GameEvent::怪物死亡);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"})) << "removal drops the last equal listener only";
}

TEST_F(EventCenterTest, RemovingWhatWasNeverAddedChangesNothing) {
    EXPECT_TRUE(hub().RemoveEventListener(GameEvent::波次变化, &a, &Listener::OnEvent));   // no entry
    hub().AddEventListener(GameEvent::波次变化, &a, &Listener::OnEvent);
    // A listener matches only when target and method are both equal, so neither of these two calls
    // may remove a's OnEvent.
    hub().RemoveEventListener(GameEvent::波次变化, &b, &Listener::OnEvent);       // other target
    hub().RemoveEventListener(GameEvent::波次变化, &a, &Listener::OnOther);       // other method
    hub().EventTrigger(GameEvent::波次变化);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(EventCenterTest, AnEntryWhoseListenersAreAllGoneStaysQuiet) {
    hub().AddEventListener(GameEvent::游戏失败, &a, &Listener::OnEvent);
    hub().RemoveEventListener(GameEvent::游戏失败, &a, &Listener::OnEvent);
    EXPECT_TRUE(hub().EventTrigger(GameEvent::游戏失败));
    EXPECT_TRUE(calls.empty());
    // The entry still holds the form it was made with.
    EXPECT_FALSE(hub().EventTrigger<int>(GameEvent::游戏失败, 3));
}

TEST_F(EventCenterTest, LambdaListenersAreRemovedThroughTheirDelegate) {
    int count = 0;
    const auto listener = engine::Delegate<void(int)>::Lambda([&](int v) { count += v; });
    hub().AddEventListener(GameEvent::金币变化, listener);
    hub().EventTrigger<int>(GameEvent::金币变化, 5);
    hub().RemoveEventListener(GameEvent::金币变化, listener);
    // A listener still in place would bring the sum to 10.
    hub().EventTrigger<int>(GameEvent::金币变化, 5);
    EXPECT_EQ(count, 5);
}

TEST_F(EventCenterTest, TwoArgumentsArriveInOrder) {
    Slot from;
    hub().AddEventListener(GameEvent::可放置物移动, &a, &Listener::OnMoved);
    hub().EventTrigger<Slot*, Slot*>(GameEvent::可放置物移动, &from, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"a+0"}));
}

// Once the item-moved identifier has its two-argument listener, every other form is refused and
// leaves the listeners as they were.
TEST_F(EventCenterTest, AnotherArgumentFormFailsAndChangesNothing) {
    hub().AddEventListener(GameEvent::可放置物移动, &a, &Listener::OnMoved);
    // Starts the error count from zero, so the 5 expected below is three refused triggers, one
    // refused add and one refused removal.
    logs().Clear();

    EXPECT_FALSE(hub().EventTrigger(GameEvent::可放置物移动));
    EXPECT_FALSE(hub().EventTrigger<Slot*>(GameEvent::可放置物移动, nullptr));
    // The number of arguments is right but the first type is wrong: the form is made of the types,
    // not just their count.
    EXPECT_FALSE((hub().EventTrigger<int, Slot*>(GameEvent::可放置物移动, 1, nullptr)));
    EXPECT_TRUE(calls.empty()) << "a refused trigger calls no listener";

    EXPECT_FALSE(hub().AddEventListener(GameEvent::可放置物移动, &b, &Listener::OnEvent));
    EXPECT_FALSE(hub().RemoveEventListener(GameEvent::可放置物移动, &a, &Listener::OnEvent));
    EXPECT_EQ(logs().Count(engine::LogLevel::Error), 5);
    EXPECT_TRUE(logs().Contains(engine::LogLevel::Error, "[EventCenter]"));

    hub().EventTrigger<Slot*, Slot*>(GameEvent::可放置物移动, nullptr, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"a00"})) << "the refused add did not land, the listener stayed";
}

TEST_F(EventCenterTest, ATriggerRunsOverTheListenersAsTheyWereWhenItBegan) {
    const auto second = engine::Delegate<void()>::Lambda([&] { calls.push_back("second"); });
    const auto late = engine::Delegate<void()>::Lambda([&] { calls.push_back("late"); });
    // Changes the list from inside a running trigger: `second` goes and `late` joins, yet this
    // round still calls `second` and skips `late`.
    const auto first = engine::Delegate<void()>::Lambda([&] {
        calls.push_back("first");
        hub().RemoveEventListener(GameEvent::怪物死亡, second);
        hub().AddEventListener(GameEvent::怪物死亡, late);
    });
    hub().AddEventListener(GameEvent::怪物死亡, first);
    hub().AddEventListener(GameEvent::怪物死亡, second);

    hub().EventTrigger(GameEvent::怪物死亡);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    hub().RemoveEventListener(GameEvent::怪物死亡, first);
    hub().EventTrigger(GameEvent::怪物死亡);
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

TEST_F(EventCenterTest, AFailingListenerStopsTheTriggerAndTheErrorReachesTheCaller) {
    hub().AddEventListener(GameEvent::体力变化, &a, &Listener::OnEvent);
    hub().AddEventListener(GameEvent::体力变化, engine::Delegate<void()>::Lambda([] { throw std::runtime_error("boom"); }));
    hub().AddEventListener(GameEvent::体力变化, &b, &Listener::OnEvent);
    EXPECT_THROW(hub().EventTrigger(GameEvent::体力变化), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(EventCenterTest, ClearEmptiesEveryEntryAndItsForm) {
    hub().AddEventListener(GameEvent::可放置物移动, &a, &Listener::OnMoved);
    hub().Clear();
    // The form without arguments is accepted although the entry last held a two-pointer listener,
    // since clearing drops the form too.
    EXPECT_TRUE(hub().AddEventListener(GameEvent::可放置物移动, &a, &Listener::OnEvent));
    hub().EventTrigger(GameEvent::可放置物移动);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(EventCenterTest, ANewWorldStartsWithAnEmptyHub) {
    hub().AddEventListener(GameEvent::怪物死亡, &a, &Listener::OnEvent);
    RestartWorld();
    hub().EventTrigger(GameEvent::怪物死亡);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
