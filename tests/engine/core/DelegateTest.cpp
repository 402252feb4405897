/*
 * Compares the exact order and number of callback runs by having small listeners append to a local
 * vector. The CallbackList tests cover duplicate entries, changes made while an invocation is
 * under way, and removal through the delegate that Add returns. The HookChain test follows a value
 * handed from link to link until the end of the chain or a null result.
 */
#include "engine/core/Delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {
struct Listener {
    std::vector<std::string>* out;
    std::string name;
    void On(int v) { out->push_back(name + std::to_string(v)); }
    void Other(int v) { out->push_back(name + "other" + std::to_string(v)); }
};
}  // namespace

TEST(CallbackList, AddedTwiceRunsTwiceAndRemovalDropsTheLastEqualOne) {
    std::vector<std::string> out;
    Listener a{&out, "a"};
    Listener b{&out, "b"};
    CallbackList<int> list;
    list.Add(&a, &Listener::On);
    list.Add(&b, &Listener::On);
    list.Add(&a, &Listener::On);
    list.Invoke(1);
    EXPECT_EQ(out, (std::vector<std::string>{"a1", "b1", "a1"}));
    out.clear();
    // Removal searches from the back: a, b, a becomes a, b. Dropping the first match instead would
    // leave b, a and turn the second run into b2, a2.
    EXPECT_TRUE(list.Remove(&a, &Listener::On));
    EXPECT_FALSE(list.Remove(&a, &Listener::Other));   // same target, other method
    list.Invoke(2);
    EXPECT_EQ(out, (std::vector<std::string>{"a2", "b2"}));
}

TEST(CallbackList, TriggerRunsOverTheListAsItWasWhenItBegan) {
    std::vector<std::string> out;
    CallbackList<> list;
    CallbackList<>::Callback second;
    second = CallbackList<>::Callback::Lambda([&] { out.push_back("second"); });
    list.Add([&] {
        out.push_back("first");
        list.Remove(second);
        // The running Invoke still calls the removed callback and does not reach this new one.
        // Both changes show only in the second Invoke.
        list.Add([&] { out.push_back("late"); });
    });
    list.Add(second);
    list.Invoke();
    EXPECT_EQ(out, (std::vector<std::string>{"first", "second"}));
    out.clear();
    list.Invoke();
    EXPECT_EQ(out, (std::vector<std::string>{"first", "late"}));
}

TEST(CallbackList, LambdasAreRemovedByTheDelegateAddReturned) {
    int n = 0;
    CallbackList<> list;
    auto token = list.Add([&] { ++n; });
    list.Add([&] { n += 10; });
    EXPECT_TRUE(list.Remove(token));
    list.Invoke();
    EXPECT_EQ(n, 10);
}

TEST(HookChain, EachLinkReplacesTheValueAndAnEmptyResultVetoes) {
    HookChain<const char*, int> chain;
    std::vector<std::string> seen;
    chain.Add([&](const char* v, int side) -> const char* {
        seen.push_back(v);
        return side == 0 ? "replaced" : v;
    });
    chain.Add([&](const char* v, int) -> const char* {
        seen.push_back(v);
        return std::string(v) == "veto" ? nullptr : v;
    });
    chain.Add([&](const char* v, int) -> const char* {
        seen.push_back(std::string("third:") + v);
        return v;
    });
    EXPECT_STREQ(chain.Run("item", 0), "replaced");
    EXPECT_EQ(seen, (std::vector<std::string>{"item", "replaced", "third:replaced"}));
    seen.clear();
    EXPECT_EQ(chain.Run("veto", 1), nullptr);
    // With side 1 the first link passes the text on unchanged. The null from the second link ends
    // the run, so no "third:" entry appears.
    EXPECT_EQ(seen, (std::vector<std::string>{"veto", "veto"}));
}
