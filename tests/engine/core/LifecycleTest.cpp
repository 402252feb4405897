/*
 * Records each hook call as a "label.Hook" string and compares the sequence after stepping frames
 * by hand. The test components write to one vector through g_trace, which the fixture sets up for
 * each test, so the order across several objects can be seen. The tests follow a component from
 * Awake and OnEnable through Start and the updates to OnDisable and OnDestroy, then change objects
 * in the middle of a frame. The last ones cover objects handed to a keeper instead of being
 * destroyed.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

#include "tests/support/EngineFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string>* g_trace = nullptr;   // the running test's call record

// Does nothing while g_trace is null, so a hook that runs with no record in place leaves no entry.
void Trace(const std::string& s) {
    if (g_trace) g_trace->push_back(s);
}

// Traces its hooks and can misbehave on request. The flags are read inside the hooks, so each must
// be set before its hook runs. On an active object Awake runs inside AddComponent, so
// deactivateInAwake has an effect only when a template factory sets it.
class Probe : public Component {
public:
    // Read at the time of each call, so a new label changes only later entries.
    std::string label = "p";
    bool deactivateInAwake = false;
    bool destroyInStart = false;
    bool spawnInUpdate = false;

protected:
    void Awake() override {
        Trace(label + ".Awake");
        if (deactivateInAwake) gameObject()->SetActive(false);
    }
    void OnEnable() override { Trace(label + ".OnEnable"); }
    void Start() override {
        Trace(label + ".Start");
        if (destroyInStart) Destroy(gameObject());
    }
    void Update() override {
        Trace(label + ".Update");
        if (spawnInUpdate) {
            // Cleared first so that later updates do not spawn again.
            spawnInUpdate = false;
            auto* child = GameObject::Create("spawned")->AddComponent<Probe>();
            child->label = "s";
        }
    }
    void OnDisable() override { Trace(label + ".OnDisable"); }
    void OnDestroy() override { Trace(label + ".OnDestroy"); }
};

class NoUpdate : public Component {};

// Destroys a component or its own object at once in its Awake.
class Destroyer : public Component {
public:
    Component* victim = nullptr;   // null: its own object

protected:
    void Awake() override {
        Trace("d.Awake");
        if (victim != nullptr) {
            DestroyImmediate(victim);
        } else {
            // The trace entry is written before this call, which takes the component down with its
            // object. No member is used afterwards.
            DestroyImmediate(gameObject());
        }
    }
    void OnEnable() override { Trace("d.OnEnable"); }
};

class LifecycleTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_trace = &trace;
    }
    void TearDown() override {
        // The base teardown runs while g_trace still points at the vector, so hooks it sets off
        // can still be recorded. The pointer is cleared before the vector goes away with the
        // fixture.
        EngineTest::TearDown();
        g_trace = nullptr;
    }
    // Starts empty in each test, because the test framework builds a new fixture object for each
    // one.
    std::vector<std::string> trace;
};

}  // namespace

TEST_F(LifecycleTest, AwakeAndOnEnableRunInsideAddComponentStartBeforeFirstUpdate) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Probe>();
    EXPECT_EQ(trace, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    StepFrames(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.Update"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    auto* p = GameObject::Create("a")->AddComponent<Probe>();
    // Setting the flag after AddComponent is early enough, since Update first runs in the next
    // stepped frame.
    p->spawnInUpdate = true;
    StepFrames(1);
    // The new probe is labelled after its Awake ran inside AddComponent.
    EXPECT_EQ(trace, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.Update", "p.Awake", "p.OnEnable"}));
    trace.clear();
    StepFrames(1);
    // The spawned probe's Start comes before the older probe's Update: pending starts run ahead of
    // the frame's updates.
    EXPECT_EQ(trace, (std::vector<std::string>{"s.Start", "p.Update", "s.Update"}));
}

TEST_F(LifecycleTest, DestroyedDuringStartGetsNoUpdateAndTearsDownAtFrameEnd) {
    auto* go = GameObject::Create("a");
    auto* p = go->AddComponent<Probe>();
    // Start has not run yet at this point, so the flag still takes effect.
    p->destroyInStart = true;
    Ref<GameObject> ref(go);
    StepFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start", "p.OnDisable", "p.OnDestroy"}));
    // The teardown at the end of that same frame has already emptied the Ref.
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DeactivatedInOwnAwakeGetsNoOnEnableUntilActivated) {
    auto* go = GameObject::Create("a");
    auto* p = go->AddComponent<Probe>();
    p->label = "p";
    // Awake already ran with deactivateInAwake false; use a fresh object built through a template.
    Templates::Register("T", [](GameObject& root) { root.AddComponent<Probe>()->deactivateInAwake = true; });
    trace.clear();
    GameObject* t = Templates::Instantiate("T");
    // The probe deactivates its object inside Awake, and the OnEnable that would normally follow
    // is held back.
    EXPECT_EQ(trace, (std::vector<std::string>{"p.Awake"}));
    EXPECT_FALSE(t->activeSelf());
    StepFrames(1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p.Start"), 1);   // only the first object started
    trace.clear();
    t->SetActive(true);
    // Activation brings only the missing OnEnable. Awake does not run a second time.
    EXPECT_EQ(trace, (std::vector<std::string>{"p.OnEnable"}));
}

// Components of one template build destroyed at once by an Awake of that build: the rest still
// wake in order, and nothing touches the destroyed ones (the sanitizer build catches a read).
TEST_F(LifecycleTest, ComponentsDestroyedByAnAwakeOfTheirBuildAreNotWoken) {
    Templates::Register("Doomed", [](GameObject& root) {
        root.AddComponent<Probe>()->label = "first";
        auto* destroyer = root.AddComponent<Destroyer>();
        auto* victim = root.AddComponent<Probe>();
        victim->label = "victim";
        destroyer->victim = victim;
        GameObject* child = GameObject::Create("Child");
        child->transform()->SetParent(root.transform(), false);
        child->AddComponent<Destroyer>();   // takes its own object
        root.AddComponent<Probe>()->label = "last";
    });
    trace.clear();
    GameObject* made = Templates::Instantiate("Doomed");
    ASSERT_NE(made, nullptr);
    // The root's destroyer removes the victim and is then enabled itself, giving the single
    // d.OnEnable. The child's destroyer removes its own object and gets none. No victim entry
    // appears.
    EXPECT_EQ(trace, (std::vector<std::string>{"first.Awake", "first.OnEnable", "d.Awake", "d.OnEnable", "d.Awake",
                                               "last.Awake", "last.OnEnable"}));
    EXPECT_EQ(made->ChildCount(), 0u);
    // Three probes were added to the root. The first and the last remain.
    EXPECT_EQ(made->GetComponents<Probe>().size(), 2u);
}

TEST_F(LifecycleTest, InactiveObjectsGetNoCallsAndWakeOnActivation) {
    auto* parent = GameObject::Create("parent");
    // The parent is switched off before the child exists, so AddComponent below wakes nothing.
    parent->SetActive(false);
    auto* child = GameObject::Create("child", parent);
    child->AddComponent<Probe>();
    StepFrames(2);
    EXPECT_TRUE(trace.empty());
    parent->SetActive(true);
    // Awake was postponed, not skipped: both calls run inside SetActive, and Start follows in the
    // next frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    StepFrames(1);
    EXPECT_EQ(trace.back(), "p.Update");
    trace.clear();
    parent->SetActive(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"p.OnDisable"}));
}

TEST_F(LifecycleTest, TemplateComponentsWakeAfterTheFactorySetsTheirFields) {
    Templates::Register("Units/Probe", [](GameObject& root) {
        auto* p = root.AddComponent<Probe>();
        p->label = "configured";
    });
    GameObject* go = Templates::Instantiate("Units/Probe", Vector3(1, 2, 0), Quaternion::identity());
    ASSERT_NE(go, nullptr);
    // The object is named after the last part of the template path.
    EXPECT_EQ(go->name(), "Probe");
    EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 0));
    // The label set by the factory already shows in Awake. Had the probe woken inside
    // AddComponent, the entry would read p.Awake.
    EXPECT_EQ(trace, (std::vector<std::string>{"configured.Awake", "configured.OnEnable"}));
    EXPECT_EQ(Templates::Instantiate("Units/Missing"), nullptr);
}

TEST_F(LifecycleTest, RefEmptiesAtEndOfFrameNotAtDestroyCall) {
    auto* go = GameObject::Create("a");
    auto* p = go->AddComponent<Probe>();
    Ref<GameObject> goRef(go);
    Ref<Probe> probeRef(p);
    Object::Destroy(go);
    // Destroy only marks the object, and Refs stay valid until the end of the frame.
    EXPECT_TRUE(goRef);
    EXPECT_TRUE(probeRef);
    StepFrames(1);
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(probeRef);
    // The object was marked before its first frame, so it never reached an update.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "p.Update"), 0);
}

TEST_F(LifecycleTest, ChildrenTearDownBeforeParents) {
    auto* parent = GameObject::Create("parent");
    parent->AddComponent<Probe>()->label = "parent";
    auto* child = GameObject::Create("child", parent);
    child->AddComponent<Probe>()->label = "child";
    trace.clear();
    Object::DestroyImmediate(parent);
    // Teardown makes two passes over the tree, children first in each: every OnDisable runs before
    // the first OnDestroy.
    EXPECT_EQ(trace, (std::vector<std::string>{"child.OnDisable", "parent.OnDisable", "child.OnDestroy", "parent.OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyCountsScaledTime) {
    auto* go = GameObject::Create("a");
    Ref<GameObject> ref(go);
    Object::Destroy(go, 0.5f);
    StepFrames(20, 0.02f);   // 0.4 s
    EXPECT_TRUE(ref);
    // At scale 0 the 100 frames add nothing to the 0.4 s already counted, although they would
    // otherwise be 2 s.
    SetTimeScale(0.0f);
    StepFrames(100, 0.02f);
    EXPECT_TRUE(ref);
    SetTimeScale(1.0f);
    // Five more frames of 0.02 s bring the count to the 0.5 s delay.
    StepFrames(5, 0.02f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, UpdateRunsInCreationOrderAndSkipsComponentsWithoutUpdate) {
    auto* a = GameObject::Create("a")->AddComponent<Probe>();
    a->label = "a";
    GameObject::Create("n")->AddComponent<NoUpdate>();
    auto* b = GameObject::Create("b")->AddComponent<Probe>();
    b->label = "b";
    trace.clear();
    StepFrames(2);
    // Both Starts run before the first Update, and each phase goes in creation order.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.Update", "b.Update"}));
    EXPECT_FALSE(HasUpdateHook<NoUpdate>());
    EXPECT_TRUE(HasUpdateHook<Probe>());
}

TEST_F(LifecycleTest, DisablingAComponentStopsItsUpdateButNotItsObject) {
    auto* p = GameObject::Create("a")->AddComponent<Probe>();
    StepFrames(1);
    trace.clear();
    p->SetEnabled(false);
    StepFrames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"p.OnDisable"}));
    p->SetEnabled(true);
    StepFrames(1);
    // Enabling again brings OnEnable and the updates back, but no second Start.
    EXPECT_EQ(trace, (std::vector<std::string>{"p.OnDisable", "p.OnEnable", "p.Update"}));
}

namespace {

// Runs `act` in its Update (once), to change the others mid-frame; traces every hook it gets.
class Actor : public Component {
public:
    std::string label = "x";
    std::function<void()> act;

protected:
    void Update() override {
        Trace(label + ".Update");
        // Emptying act before the call makes the action run once. The function lives in a
        // temporary until the call returns, even if the action assigns act anew.
        if (act) std::exchange(act, nullptr)();
    }
    void LateUpdate() override { Trace(label + ".LateUpdate"); }
    void FixedUpdate() override { Trace(label + ".FixedUpdate"); }
};

struct MidFrameCase {
    const char* name;
    // What the first actor does to the second during its Update.
    std::function<void(Actor& second, GameObject& secondObject)> act;
    std::vector<std::string> frame;       // the trace of that frame
    std::vector<std::string> nextFrame;   // and of the one after
};

// A keeper that takes what it is offered while `accepting`, and records what it got.
class Keeper : public Component {
public:
    bool accepting = true;
    GameObject* kept = nullptr;
    // Both flags start as true, so a false can only have been written by Keep.
    bool keptWasActive = true;
    bool keptWasPending = true;

    // The cast is unchecked, so these hooks may only be passed together with a keeper object that
    // really is a Keeper.
    static bool Accept(GameObject&, Object& keeper) { return static_cast<Keeper&>(keeper).accepting; }
    static void Keep(GameObject& object, Object& keeper) {
        auto& self = static_cast<Keeper&>(keeper);
        self.kept = &object;
        // Copies the state at the moment of the handover, since it may change before the test
        // looks at it.
        self.keptWasActive = object.activeSelf();
        self.keptWasPending = object.IsPendingDestroy();
    }
    static constexpr KeepHooks HOOKS{&Keeper::Accept, &Keeper::Keep};
};

}  // namespace

// A change made by an earlier component's Update is seen by the later components of the same frame.
TEST_F(LifecycleTest, ChangesDuringAFrameDecideWhoUpdatesLaterInThatFrame) {
    // In each row a has already updated when it acts on b. The change must silence b for the rest
    // of that frame and for the next one, except where b is switched off and on again and keeps
    // its place in both.
    const std::vector<MidFrameCase> cases = {
        {"disabled", [](Actor& b, GameObject&) { b.SetEnabled(false); },
         {"a.Update", "a.LateUpdate"}, {"a.Update", "a.LateUpdate"}},
        {"deactivated", [](Actor&, GameObject& go) { go.SetActive(false); },
         {"a.Update", "a.LateUpdate"}, {"a.Update", "a.LateUpdate"}},
        {"parent deactivated", [](Actor&, GameObject& go) { go.transform()->parent()->gameObject()->SetActive(false); },
         {"a.Update", "a.LateUpdate"}, {"a.Update", "a.LateUpdate"}},
        {"destroyed", [](Actor& b, GameObject&) { Object::Destroy(&b); },
         {"a.Update", "a.LateUpdate"}, {"a.Update", "a.LateUpdate"}},
        {"object destroyed", [](Actor&, GameObject& go) { Object::Destroy(&go); },
         {"a.Update", "a.LateUpdate"}, {"a.Update", "a.LateUpdate"}},
        {"parent destroyed", [](Actor&, GameObject& go) { Object::Destroy(go.transform()->parent()->gameObject()); },
         {"a.Update", "a.LateUpdate"}, {"a.Update", "a.LateUpdate"}},
        {"disabled and enabled again", [](Actor& b, GameObject&) { b.SetEnabled(false); b.SetEnabled(true); },
         {"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"},
         {"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
        {"moved under an inactive parent", [](Actor&, GameObject& go) {
             // The moved object stays active itself, so its new inactive parent alone must stop
             // it.
             GameObject* off = GameObject::Create("off");
             off->SetActive(false);
             go.transform()->SetParent(off->transform());
         },
         {"a.Update", "a.LateUpdate"}, {"a.Update", "a.LateUpdate"}},
    };
    // Only the variable frame's hooks are compared (a fixed step may fall into any frame).
    auto variableHooks = [this] {
        std::vector<std::string> out;
        for (const std::string& s : trace) {
            if (!s.ends_with(".FixedUpdate")) out.push_back(s);
        }
        return out;
    };
    for (const MidFrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* a = GameObject::Create("a")->AddComponent<Actor>();
        a->label = "a";
        GameObject* holder = GameObject::Create("holder");
        // A plain pointer could not tell whether the case has already destroyed the holder.
        const Ref<GameObject> holderRef(holder);   // some cases destroy it
        GameObject* bObject = GameObject::Create("b", holder);
        auto* b = bObject->AddComponent<Actor>();
        b->label = "b";
        // Both actors start here, so a missing b.Update later comes from the case's action and not
        // from a pending start.
        StepFrames(1, 0.001f);   // started
        // The reference to the row stays valid, because the table outlives the loop.
        a->act = [&c, b, bObject] { c.act(*b, *bObject); };
        trace.clear();
        StepFrames(1, 0.001f);
        EXPECT_EQ(variableHooks(), c.frame);
        trace.clear();
        StepFrames(1, 0.001f);
        EXPECT_EQ(variableHooks(), c.nextFrame);
        trace.clear();
        // Clears this case's actors away, so that they add no entries to the next case's trace.
        Object::DestroyImmediate(a->gameObject());
        if (holderRef) Object::DestroyImmediate(holderRef.get());
    }
}

// An object switched on again by an earlier component updates in the same frame; one that was
// never started waits for the next frame's start.
TEST_F(LifecycleTest, ReactivatedDuringAFrameUpdatesInThatFrameUnlessNotYetStarted) {
    auto* a = GameObject::Create("a")->AddComponent<Actor>();
    a->label = "a";
    GameObject* bObject = GameObject::Create("b");
    auto* b = bObject->AddComponent<Actor>();
    b->label = "b";
    GameObject* cObject = GameObject::Create("c");
    // Switched off before its component is added, so this actor neither wakes nor starts in the
    // first frame.
    cObject->SetActive(false);
    cObject->AddComponent<Actor>()->label = "c";
    StepFrames(1, 0.001f);
    // This actor has already started, which is what lets it update in the very frame that switches
    // it on again.
    bObject->SetActive(false);
    a->act = [bObject, cObject] {
        bObject->SetActive(true);
        cObject->SetActive(true);
    };
    trace.clear();
    StepFrames(1, 0.001f);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
    trace.clear();
    StepFrames(1, 0.001f);
    // Now the third actor has started as well and takes its place after b, in creation order.
    EXPECT_EQ(trace, (std::vector<std::string>{"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate",
                                               "c.LateUpdate"}));
}

// Fixed steps follow the same flags, and the lists keep them right after dead entries are dropped.
TEST_F(LifecycleTest, UpdateListsKeepWhoMayUpdateAcrossTheirCompaction) {
    std::vector<Actor*> actors;
    for (int i = 0; i < 300; ++i) {
        auto* actor = GameObject::Create("n" + std::to_string(i))->AddComponent<Actor>();
        actor->label = std::to_string(i);
        actors.push_back(actor);
    }
    StepFrames(1, 0.001f);
    // Most go; of the rest, every other one is switched off one way or another.
    std::vector<std::string> expected;
    for (int i = 0; i < 300; ++i) {
        // Of 300 actors 270 are destroyed and 30 stay. Of those, 8 are disabled (0, 40, ... 280),
        // 7 have their object deactivated (20, 60, ... 260), and 15 (10, 30, ... 290) should still
        // get their fixed step.
        if (i % 10 != 0) {
            Object::Destroy(actors[i]->gameObject());
        } else if (i % 20 == 0) {
            if (i % 40 == 0) {
                actors[i]->SetEnabled(false);
            } else {
                actors[i]->gameObject()->SetActive(false);
            }
        } else {
            expected.push_back(std::to_string(i) + ".FixedUpdate");
        }
    }
    StepFrames(1, 0.001f);   // the destroyed go at the end of this frame
    trace.clear();
    StepFrames(1, 1.0f / 50.0f);   // one fixed step
    std::vector<std::string> fixed;
    for (const std::string& s : trace) {
        // The same frame also runs Update and LateUpdate, so only the fixed entries are compared,
        // including their order.
        if (s.ends_with(".FixedUpdate")) fixed.push_back(s);
    }
    EXPECT_EQ(fixed, expected);
    trace.clear();
    // One of each kind is switched on again: 0 was disabled, and the object of 20 was inactive.
    // Actor 40 stays off and 10 was never off. A count of exactly 1 would also expose an actor
    // listed twice.
    actors[0]->SetEnabled(true);
    actors[20]->gameObject()->SetActive(true);
    StepFrames(1, 0.001f);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "0.Update"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "20.Update"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "40.Update"), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "10.Update"), 1);
}

TEST_F(LifecycleTest, AKeptObjectIsPendingUntilTheFrameEndsThenDisabledAndHandedOver) {
    auto* keeper = GameObject::Create("pool")->AddComponent<Keeper>();
    auto* go = GameObject::Create("a");
    go->AddComponent<Probe>();
    GameObject::Create("child", go)->AddComponent<Probe>()->label = "c";
    StepFrames(1);
    trace.clear();

    // The keeper takes the object only at the end of the frame. Until then it reads as pending,
    // and GetComponent skips its components.
    Object::DestroyOrKeep(go, keeper, Keeper::HOOKS);
    EXPECT_TRUE(go->IsPendingDestroy());
    EXPECT_TRUE(go->ComponentAt(1)->IsPendingDestroy()) << "its components read as on their way out too";
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    StepFrames(1);
    ASSERT_EQ(keeper->kept, go);
    // By the time Keep runs, the object has been deactivated and its pending mark removed, so the
    // keeper receives it ready to be switched on later.
    EXPECT_FALSE(keeper->keptWasActive);
    EXPECT_FALSE(keeper->keptWasPending);
    // The parent is disabled before the child here, unlike the teardown on destruction, where
    // children go first.
    EXPECT_EQ(trace, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"})) << "disabled, not destroyed";
    EXPECT_TRUE(go->IsAlive());

    const Ref<GameObject> before(go);
    const uint64_t id = go->GetInstanceID();
    // The object lives on under a new instance ID. Refs taken before no longer match, so holders
    // from its earlier use cannot reach it when it is used again.
    go->TakeNewIdentity();
    EXPECT_FALSE(before) << "old Refs read as empty";
    EXPECT_TRUE(go->IsAlive());
    EXPECT_NE(go->GetInstanceID(), id);
    EXPECT_TRUE(Ref<GameObject>(go)) << "new ones see it";
}

TEST_F(LifecycleTest, AnObjectTheKeeperRefusesOrOutlivesIsDestroyedAsUsual) {
    for (const bool keeperGone : {false, true}) {
        SCOPED_TRACE(keeperGone ? "keeper gone" : "keeper refuses");
        auto* keeper = GameObject::Create("pool")->AddComponent<Keeper>();
        keeper->accepting = false;
        auto* go = GameObject::Create("a");
        go->AddComponent<Probe>();
        StepFrames(1);
        trace.clear();
        const Ref<GameObject> ref(go);
        Object::DestroyOrKeep(go, keeper, Keeper::HOOKS);
        if (keeperGone) {
            // Accepting again rules out a refusal, so only the missing keeper can be why the
            // object is destroyed.
            keeper->accepting = true;
            // Takes the keeper away after the request but before the frame ends, when the handover
            // would happen.
            Object::DestroyImmediate(keeper->gameObject());
        }
        StepFrames(1);
        EXPECT_FALSE(ref);
        // Both passes end in the full teardown, with OnDestroy following OnDisable as after a
        // plain Destroy.
        EXPECT_EQ(trace, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy"}));
        if (!keeperGone) {
            EXPECT_EQ(keeper->kept, nullptr);
            Object::DestroyImmediate(keeper->gameObject());
        }
    }
}
