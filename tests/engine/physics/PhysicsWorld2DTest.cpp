#include "engine/physics/PhysicsWorld2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TriggerHandler2D.h"
#include "engine/time/Time.h"

#include "tests/support/EngineFixture.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string>* g_log = nullptr;   // the running test's event list
// What a test's handlers do on a notification, kept outside them so a handler may destroy itself.
std::function<void(Component* self, const std::string& event, Collider2D* other)> g_react;

// Writes "<object> <event> <other collider's name>" for every notification.
class Recorder : public Component, public TriggerHandler2D {
protected:
    void OnTriggerEnter2D(Collider2D* other) override { Note("enter", other); }
    void OnTriggerStay2D(Collider2D* other) override { Note("stay", other); }
    void OnTriggerExit2D(Collider2D* other) override { Note("exit", other); }

private:
    void Note(const std::string& event, Collider2D* other) {
        g_log->push_back(gameObject()->name() + " " + event + " " + other->name());
        if (g_react) g_react(this, event, other);   // may destroy this object: nothing after it
    }
};

class TriggerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_log = &events;
    }
    void TearDown() override {
        EngineTest::TearDown();
        g_log = nullptr;
        g_react = nullptr;
    }

    // A static trigger zone: a box from x = -1 to 1.
    GameObject* Zone(const std::string& name = "zone") {
        GameObject* go = GameObject::Create(name);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->SetSize({2, 2});
        box->SetIsTrigger(true);
        go->AddComponent<Recorder>();
        return go;
    }
    // A kinematic walker with one circle collider of radius 0.25, standing at x.
    GameObject* Walker(const std::string& name, float x, bool withBody = true) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({x, 0, 0});
        if (withBody) go->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
        go->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
        go->AddComponent<Recorder>();
        return go;
    }
    void Step() { StepFrames(1, 0.02f); }   // one frame, one fixed step

    std::vector<std::string> events;
    using Lines = std::vector<std::string>;
};

}  // namespace

TEST_F(TriggerTest, EnterThenStayEveryStepThenExit) {
    Zone();
    GameObject* walker = Walker("walker", -2.0f);
    Step();
    EXPECT_TRUE(events.empty());
    walker->transform()->SetPosition({-1.2f, 0, 0});   // the circle reaches the zone's edge at -1
    Step();
    EXPECT_EQ(events, (Lines{"zone enter walker", "walker enter zone"}));
    events.clear();
    Step();
    Step();
    EXPECT_EQ(events, (Lines{"zone stay walker", "walker stay zone", "zone stay walker", "walker stay zone"}));
    events.clear();
    walker->transform()->SetPosition({1.3f, 0, 0});
    Step();
    EXPECT_EQ(events, (Lines{"zone exit walker", "walker exit zone"}));
    events.clear();
    Step();
    EXPECT_TRUE(events.empty());
}

TEST_F(TriggerTest, EachColliderPairReportsOnItsOwn) {
    Zone();
    GameObject* monster = Walker("monster", 0.0f);
    auto* feet = monster->AddComponent<BoxCollider2D>();
    feet->SetSize({0.5f, 0.5f});
    feet->SetOffset({3, 0});   // outside the zone at first
    Step();
    EXPECT_EQ(events, (Lines{"zone enter monster", "monster enter zone"}));
    events.clear();
    feet->SetOffset({0.5f, 0});
    Step();
    EXPECT_EQ(events, (Lines{"zone enter monster", "monster enter zone", "zone stay monster", "monster stay zone"}));
    events.clear();
    feet->SetEnabled(false);   // ends its pair at once; the circle stays
    EXPECT_EQ(events, (Lines{"zone exit monster", "monster exit zone"}));
}

TEST_F(TriggerTest, NeedsARigidbodyAndATrigger) {
    Zone();
    Walker("bodiless", 0.0f, false);
    GameObject* a = Walker("solid", 0.0f);
    a->GetComponent<CircleCollider2D>()->SetIsTrigger(false);
    GameObject* plainBox = GameObject::Create("plain");
    plainBox->AddComponent<BoxCollider2D>();   // not a trigger, at the same place as "solid"
    Step();
    // Only the zone pairs with the walker that has a body; two solid colliders raise no trigger events.
    EXPECT_EQ(events, (Lines{"zone enter solid", "solid enter zone"}));
}

TEST_F(TriggerTest, DisableDeactivateAndDestroyEndContactsWithAnExit) {
    GameObject* zone = Zone();
    GameObject* a = Walker("a", 0.0f);
    GameObject* b = Walker("b", 0.5f);
    GameObject* c = Walker("c", -0.5f);
    Step();
    events.clear();

    a->GetComponent<CircleCollider2D>()->SetEnabled(false);
    EXPECT_EQ(events, (Lines{"zone exit a", "a exit zone"}));   // a's own handler is still enabled
    events.clear();
    b->SetActive(false);
    EXPECT_EQ(events, (Lines{"zone exit b"}));   // b's components are inactive now
    events.clear();
    Object::DestroyImmediate(c);
    EXPECT_EQ(events, (Lines{"zone exit c"}));
    events.clear();

    Step();
    EXPECT_TRUE(events.empty());
    a->GetComponent<CircleCollider2D>()->SetEnabled(true);
    b->SetActive(true);
    EXPECT_TRUE(events.empty());   // contacts start at the next step
    Step();
    EXPECT_EQ(events, (Lines{"zone enter a", "a enter zone", "zone enter b", "b enter zone"}));
    events.clear();
    Object::Destroy(zone);
    Step();   // the step of this frame still sees the zone; it goes at the frame's end
    EXPECT_EQ(events, (Lines{"zone stay a", "a stay zone", "zone stay b", "b stay zone", "a exit zone",
                             "b exit zone"}));
    events.clear();
    Step();
    EXPECT_TRUE(events.empty());
}

// What changes between two steps is seen by the next one, and undoing it brings the pair back.
TEST_F(TriggerTest, ChangesBetweenStepsAreSeenByTheNextStep) {
    struct Case {
        const char* what;
        std::function<void(GameObject* zone, GameObject* w, bool undo)> change;
    };
    const Case cases[] = {
        {"body out of the simulation",
         [](GameObject*, GameObject* w, bool undo) { w->GetComponent<Rigidbody2D>()->SetSimulated(undo); }},
        {"zone no longer a trigger",
         [](GameObject* zone, GameObject*, bool undo) { zone->GetComponent<BoxCollider2D>()->SetIsTrigger(undo); }},
        {"walker teleported away",
         [](GameObject*, GameObject* w, bool undo) { w->transform()->SetPosition({undo ? 0.0f : 40.0f, 0, 0}); }},
        {"zone shrunk out of reach",
         [](GameObject* zone, GameObject*, bool undo) {
             zone->GetComponent<BoxCollider2D>()->SetSize(undo ? Vector2{2, 2} : Vector2{0.1f, 0.1f});
             zone->GetComponent<BoxCollider2D>()->SetOffset({undo ? 0.0f : 0.9f, 0});
         }},
        {"walker's collider disabled",
         [](GameObject*, GameObject* w, bool undo) { w->GetComponent<CircleCollider2D>()->SetEnabled(undo); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* zone = Zone();
        GameObject* w = Walker("w", 0.0f);
        for (int i = 0; i < 3; ++i) Step();
        events.clear();
        c.change(zone, w, false);
        Step();
        Step();
        const Lines ended{"zone exit w", "w exit zone"};
        EXPECT_EQ(events, ended);
        events.clear();
        c.change(zone, w, true);
        Step();
        EXPECT_EQ(events, (Lines{"zone enter w", "w enter zone"}));
        events.clear();
        Object::DestroyImmediate(zone);
        Object::DestroyImmediate(w);
        events.clear();
        Step();
    }
}

// A pair nobody listens to still stands: a listener that comes later hears it stay, and its end.
TEST_F(TriggerTest, AListenerAddedToAQuietPairHearsItStay) {
    GameObject* zone = Zone();
    Object::DestroyImmediate(zone->GetComponent<Recorder>());
    GameObject* w = Walker("w", 0.0f);
    Object::DestroyImmediate(w->GetComponent<Recorder>());
    Step();
    Step();
    EXPECT_TRUE(events.empty());
    zone->AddComponent<Recorder>();
    Step();
    EXPECT_EQ(events, (Lines{"zone stay w"}));
    events.clear();
    GameObject* late = Walker("late", 0.5f);   // added mid-run, quiet on its side until now
    Step();
    EXPECT_EQ(events, (Lines{"zone enter late", "late enter zone", "zone stay w"}));   // enters come before stays
    events.clear();
    w->transform()->SetPosition({5, 0, 0});
    late->GetComponent<Recorder>()->SetEnabled(false);
    Step();
    EXPECT_EQ(events, (Lines{"zone exit w", "zone stay late"}));
}

// A body that moved keeps its shape only while its whole pose stays: stopping and turning or
// scaling it where it stands is seen by the next step.
TEST_F(TriggerTest, ABodyTurnedOrScaledWhereItStoppedIsSeenByTheNextStep) {
    struct Case {
        const char* what;
        std::function<void(Transform*)> change;
    };
    const Case cases[] = {
        {"turned", [](Transform* t) { t->SetRotation(Quaternion::Euler(0, 0, 90)); }},
        {"scaled", [](Transform* t) { t->SetLocalScale({25, 1, 1}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* zone = Zone();
        // A thin upright bar beside the zone: along x it reaches the zone only turned or widened.
        GameObject* bar = GameObject::Create("bar");
        bar->transform()->SetPosition({3, 0, 0});
        auto* body = bar->AddComponent<Rigidbody2D>();
        body->SetBodyType(RigidbodyType2D::Kinematic);
        body->SetVelocity({0, 1});
        bar->AddComponent<BoxCollider2D>()->SetSize({0.2f, 4.2f});
        for (int i = 0; i < 3; ++i) Step();
        EXPECT_TRUE(events.empty());
        body->SetVelocity({0, 0});
        c.change(bar->transform());
        Step();
        EXPECT_EQ(events, (Lines{"zone enter bar"}));
        for (GameObject* go : {zone, bar}) Object::DestroyImmediate(go);
        Step();
        events.clear();
    }
}

TEST_F(TriggerTest, NoStepsAndNoEventsAtTimeScaleZero) {
    Zone();
    Walker("walker", 0.0f);
    SetTimeScale(0.0f);
    StepFrames(10, 0.02f);
    EXPECT_TRUE(events.empty());
    SetTimeScale(1.0f);
    StepFrames(1, 0.05f);   // 0.05 s: two whole fixed steps
    EXPECT_EQ(events, (Lines{"zone enter walker", "walker enter zone", "zone stay walker", "walker stay zone"}));
}

TEST_F(TriggerTest, TheBodysObjectHearsItsChildColliders) {
    Zone();
    GameObject* monster = GameObject::Create("monster");
    monster->AddComponent<Rigidbody2D>()->SetIsKinematic(true);
    monster->AddComponent<Recorder>();
    GameObject* part = GameObject::Create("hitbox", monster);
    part->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
    Step();
    EXPECT_EQ(events, (Lines{"zone enter hitbox", "monster enter zone"}));
}

TEST_F(TriggerTest, TouchingShapesPairAsTheShapeTestsSay) {
    // A walker (circle of radius 0.25 on a body) beside a trigger box from -1 to 1 or a trigger
    // circle of radius 0.5 at the origin: touching counts, a hair apart does not.
    struct Case {
        const char* name;
        bool box;              // the other side: the zone box, or a circle
        Vector2 walker;
        bool touching;
    };
    const Case cases[] = {
        {"circle on the box's right edge", true, {1.25f, 0.0f}, true},
        {"circle within the corner's rounding slack", true, {1.1767802f, 1.1767802f}, true},
        {"circle a hair right of the edge", true, {1.25003f, 0.0f}, false},
        {"circle on the box's top edge", true, {0.3f, 1.25f}, true},
        {"circle reaching the corner", true, {1.15f, 1.2f}, true},
        {"circle just off the corner", true, {1.2f, 1.2f}, false},
        {"circles touching", false, {0.75f, 0.0f}, true},
        {"circles a hair apart on a slant (no slack between circles)", false, {0.5303336f, 0.5303336f}, false},
        {"circles touching on a slant", false, {0.45f, 0.6f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* other = nullptr;
        if (c.box) {
            other = Zone("other");
        } else {
            other = GameObject::Create("other");
            auto* circle = other->AddComponent<CircleCollider2D>();
            circle->SetRadius(0.5f);
            circle->SetIsTrigger(true);
            other->AddComponent<Recorder>();
        }
        GameObject* walker = Walker("walker", 0.0f);
        walker->transform()->SetPosition(c.walker);
        const Collider2D* a = walker->GetComponent<Collider2D>();
        const Collider2D* b = other->GetComponent<Collider2D>();
        ASSERT_EQ(a->WorldShape().Overlaps(b->WorldShape()), c.touching);   // the cases mean what they say
        events.clear();
        Step();
        EXPECT_EQ(!events.empty(), c.touching);
        Object::DestroyImmediate(walker);
        Object::DestroyImmediate(other);
        events.clear();
    }
}

TEST_F(TriggerTest, CollidersOfOneBodyNeverPairWithEachOther) {
    Zone();
    GameObject* monster = GameObject::Create("monster");
    monster->AddComponent<Rigidbody2D>()->SetIsKinematic(true);
    for (const char* name : {"head", "feet"}) {   // two overlapping trigger parts on children
        GameObject* part = GameObject::Create(name, monster);
        part->AddComponent<Recorder>();
        auto* circle = part->AddComponent<CircleCollider2D>();
        circle->SetRadius(0.3f);
        circle->SetIsTrigger(true);
    }
    Step();
    EXPECT_EQ(events, (Lines{"zone enter head", "head enter zone", "zone enter feet", "feet enter zone"}));
}

// Two trigger circles on one object with its own body, over a zone: each pairs with the zone only,
// whether the step tests only what changed or searches everything.
TEST_F(TriggerTest, CollidersOfOneObjectNeverPairWithEachOther) {
    for (const bool carried : {true, false}) {
        SCOPED_TRACE(carried ? "carried" : "searched all");
        PhysicsWorld2D::AllowCarriedPairs(carried);
        GameObject* zone = Zone();
        GameObject* monster = Walker("monster", 0.5f);
        monster->GetComponent<CircleCollider2D>()->SetIsTrigger(true);
        auto* second = monster->AddComponent<CircleCollider2D>();
        second->SetRadius(0.25f);
        second->SetOffset({0.1f, 0.0f});
        Step();
        EXPECT_EQ(events, (Lines{"zone enter monster", "monster enter zone", "zone enter monster", "monster enter zone"}));
        events.clear();
        Step();
        EXPECT_EQ(events, (Lines{"zone stay monster", "monster stay zone", "zone stay monster", "monster stay zone"}));
        Object::DestroyImmediate(monster);
        Object::DestroyImmediate(zone);
        events.clear();
    }
    PhysicsWorld2D::AllowCarriedPairs(true);
}

// Two colliders that touch stop pairing once they belong to one body, as of the next step, whether
// the step tests only what changed or searches everything.
TEST_F(TriggerTest, CollidersThatComeUnderOneBodyStopPairing) {
    for (const bool carried : {true, false}) {
        SCOPED_TRACE(carried ? "carried" : "searched all");
        PhysicsWorld2D::AllowCarriedPairs(carried);
        GameObject* carrier = Walker("carrier", 3.0f);
        carrier->GetComponent<CircleCollider2D>()->SetIsTrigger(true);
        GameObject* part = Walker("part", 3.3f, false);
        Step();
        EXPECT_EQ(events, (Lines{"carrier enter part", "part enter carrier"}));
        events.clear();
        Step();
        events.clear();
        part->transform()->SetParent(carrier->transform());
        Step();
        EXPECT_EQ(events, (Lines{"carrier exit part", "part exit carrier", "carrier exit carrier"}));
        events.clear();
        Step();
        EXPECT_TRUE(events.empty());
        Object::DestroyImmediate(carrier);
        events.clear();
    }
    PhysicsWorld2D::AllowCarriedPairs(true);
}

TEST_F(TriggerTest, HandlersMayDisableOrDestroyDuringNotifications) {
    GameObject* zone = Zone();
    GameObject* a = Walker("a", 0.0f);
    Walker("b", 0.3f);
    // On its first contacts the zone switches a's collider off and destroys b at once.
    g_react = [&](Component* self, const std::string& event, Collider2D* other) {
        if (self->gameObject() != zone || event != "enter") return;
        if (other->name() == "a") {
            a->GetComponent<CircleCollider2D>()->SetEnabled(false);
        } else {
            Object::DestroyImmediate(other->gameObject());
        }
    };
    Step();
    // Each side hears its exit once; a pair that ended mid-way tells the other side nothing more.
    EXPECT_EQ(events, (Lines{"zone enter a", "zone exit a", "a exit zone", "zone enter b", "zone exit b"}));
    events.clear();
    Step();
    EXPECT_TRUE(events.empty());
}

TEST_F(TriggerTest, AZoneMayDestroyItselfOnContact) {
    GameObject* zone = Zone();
    Walker("d", 0.0f);
    Walker("e", 0.3f);
    g_react = [&](Component* self, const std::string& event, Collider2D*) {
        if (self->gameObject() == zone && event == "enter") Object::DestroyImmediate(zone);
    };
    Step();
    EXPECT_EQ(events, (Lines{"zone enter d", "d exit zone"}));   // e never touched a live zone
    events.clear();
    Step();
    EXPECT_TRUE(events.empty());
}

// A second listener, to see who hears what when handlers come, go or switch.
class Echo : public Component, public TriggerHandler2D {
protected:
    void OnTriggerStay2D(Collider2D* other) override { g_log->push_back(gameObject()->name() + " echo " + other->name()); }
};

TEST_F(TriggerTest, HandlersThatComeGoOrSwitchAreHeardAsTheyAreNow) {
    GameObject* zone = Zone();
    Walker("w", 0.0f);
    Step();
    events.clear();

    auto* echo = zone->AddComponent<Echo>();   // added between steps: heard at the next one
    Step();
    EXPECT_EQ(events, (Lines{"zone stay w", "zone echo w", "w stay zone"}));
    events.clear();
    echo->SetEnabled(false);
    zone->GetComponent<Recorder>()->SetEnabled(false);
    Step();
    EXPECT_EQ(events, (Lines{"w stay zone"}));
    events.clear();
    echo->SetEnabled(true);
    // The recorder destroys the echo when it hears its stay: the echo, next in line, is not called.
    zone->GetComponent<Recorder>()->SetEnabled(true);
    g_react = [&](Component* self, const std::string& event, Collider2D*) {
        if (self->gameObject() == zone && event == "stay") Object::DestroyImmediate(echo);
    };
    Step();
    EXPECT_EQ(events, (Lines{"zone stay w", "w stay zone"}));
    events.clear();
    g_react = nullptr;
    Step();
    EXPECT_EQ(events, (Lines{"zone stay w", "w stay zone"}));
}

// A listener that a handler adds is heard in the same step for the pairs still to come: the rest
// of the pair being heard, and pairs later in order, whether the handler ran for an exit (which
// comes before every stay) or for a stay.
TEST_F(TriggerTest, AListenerAddedByAHandlerHearsTheRestOfTheStep) {
    struct Case {
        const char* what;
        bool walkerLeaves;   // the zone's handler adds the listener on x's exit, else on its stay
        bool xListens;
        std::function<void(GameObject* zone, GameObject* quiet, GameObject* x)> add;
        Lines expected;
    };
    auto toQuiet = [](GameObject*, GameObject* quiet, GameObject*) { quiet->AddComponent<Recorder>(); };
    const Case cases[] = {
        {"to a quiet pair later in order, on a stay", false, false, toQuiet, {"zone stay x", "quiet stay w"}},
        {"to a quiet pair later in order, both sides of the first listening", false, true, toQuiet,
         {"zone stay x", "x stay zone", "quiet stay w"}},
        {"to a quiet pair, on an exit", true, false, toQuiet, {"zone exit x", "quiet stay w"}},
        {"to the other side of the pair", false, false,
         [](GameObject*, GameObject*, GameObject* x) { x->AddComponent<Recorder>(); }, {"zone stay x", "x stay zone"}},
        {"to the zone itself", false, false, [](GameObject* zone, GameObject*, GameObject*) { zone->AddComponent<Echo>(); },
         {"zone stay x", "zone echo x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* zone = Zone();
        GameObject* quiet = Zone("quiet");
        Object::DestroyImmediate(quiet->GetComponent<Recorder>());
        quiet->transform()->SetPosition({10, 0, 0});
        GameObject* w = Walker("w", 10.0f);
        Object::DestroyImmediate(w->GetComponent<Recorder>());
        GameObject* x = Walker("x", 0.0f);
        if (!c.xListens) Object::DestroyImmediate(x->GetComponent<Recorder>());
        Step();
        Step();
        events.clear();
        const std::string trigger = c.walkerLeaves ? "exit" : "stay";
        bool added = false;
        g_react = [&](Component* self, const std::string& event, Collider2D*) {
            if (self->gameObject() != zone || event != trigger || added) return;
            added = true;
            c.add(zone, quiet, x);
        };
        if (c.walkerLeaves) x->transform()->SetPosition({40, 0, 0});
        Step();
        EXPECT_EQ(events, c.expected);
        g_react = nullptr;
        for (GameObject* go : {zone, quiet, w, x}) Object::DestroyImmediate(go);
        Step();
        events.clear();
    }
}

TEST_F(TriggerTest, ABodyDestroyedInAHandlerEndsItsPairsAtTheNextStep) {
    Zone();
    GameObject* w = Walker("w", 0.0f);
    g_react = [&](Component* self, const std::string& event, Collider2D*) {
        if (self->gameObject() != w && event == "enter") Object::DestroyImmediate(w->GetComponent<Rigidbody2D>());
    };
    Step();   // the zone hears first and takes the walker's body away; the walker still hears its enter
    EXPECT_EQ(events, (Lines{"zone enter w", "w enter zone"}));
    events.clear();
    g_react = nullptr;
    Step();   // no body among the two any more
    EXPECT_EQ(events, (Lines{"zone exit w", "w exit zone"}));
}

TEST_F(TriggerTest, MovingUnderABodyMakesItsObjectHearTheCollider) {
    Zone();
    GameObject* carrier = GameObject::Create("carrier");
    carrier->transform()->SetPosition({5, 0, 0});
    carrier->AddComponent<Rigidbody2D>()->SetIsKinematic(true);
    carrier->AddComponent<Recorder>();
    GameObject* part = Walker("part", 0.0f, false);   // no body of its own: no contact yet
    Step();
    EXPECT_TRUE(events.empty());
    part->transform()->SetParent(carrier->transform());
    Step();
    EXPECT_EQ(events, (Lines{"zone enter part", "part enter zone", "carrier enter zone"}));
}

// A body may sit several objects above the collider: moving any object in between takes the
// collider away from its body or brings it under one, as of the next step.
TEST_F(TriggerTest, MovingAnObjectAboveTheParentChangesTheBodyAsOfTheNextStep) {
    struct Case {
        const char* what;
        bool startsUnderCarrier;   // part sits in carrier / mid / part, else in holder / mid / part
        Lines expected;
    };
    const Case cases[] = {
        {"the middle object moved to the root", true, {"zone exit part", "part exit zone"}},
        {"the top object moved under a body", false, {"zone enter part", "part enter zone", "carrier enter zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* zone = Zone();
        GameObject* carrier = GameObject::Create("carrier");
        carrier->AddComponent<Rigidbody2D>()->SetIsKinematic(true);
        carrier->AddComponent<Recorder>();
        GameObject* holder = GameObject::Create("holder");
        GameObject* mid = GameObject::Create("mid", c.startsUnderCarrier ? carrier : holder);
        GameObject* part = GameObject::Create("part", mid);
        part->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
        part->AddComponent<Recorder>();
        Step();
        Step();
        events.clear();
        if (c.startsUnderCarrier) {
            mid->transform()->SetParent(nullptr);
        } else {
            holder->transform()->SetParent(carrier->transform());
        }
        Step();
        EXPECT_EQ(events, c.expected);
        for (GameObject* go : {zone, holder, carrier}) Object::DestroyImmediate(go);   // the holder may sit in the carrier
        if (c.startsUnderCarrier) Object::DestroyImmediate(mid);
        Step();
        events.clear();
    }
}

namespace {

// Brute force over every pair, from the rules alone: what one step must report, in order.
struct ReferenceCollider {
    Collider2D* collider;
    std::vector<GameObject*> listeners;   // its object, then its body's object when that is another
};

struct ReferenceState {
    Shape2D shape;
    Rigidbody2D* body;
};

bool ReferenceTouch(const ReferenceCollider& a, const ReferenceState& sa, const ReferenceCollider& b,
                    const ReferenceState& sb) {
    if (sa.body == nullptr && sb.body == nullptr) return false;
    if ((sa.body != nullptr && !sa.body->simulated()) || (sb.body != nullptr && !sb.body->simulated())) return false;
    if (sa.body != nullptr && sa.body == sb.body) return false;
    if (a.collider->gameObject() == b.collider->gameObject()) return false;
    if (!a.collider->isTrigger() && !b.collider->isTrigger()) return false;
    return sa.shape.Overlaps(sb.shape);
}

}  // namespace

// Run with the pair search the processor would use, and with the four-wide one of other processors.
class ManyCollidersTest : public TriggerTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        BroadPhase2D::AllowWideSweep(GetParam());
    }
    void TearDown() override {
        BroadPhase2D::AllowWideSweep(true);
        TriggerTest::TearDown();
    }
};

INSTANTIATE_TEST_SUITE_P(Sweeps, ManyCollidersTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Widest" : "FourWide"; });

TEST_P(ManyCollidersTest, MovingOnesReportWhatTestingEveryPairFinds) {
    // Sizes, shapes, children, static and moving ones, a huge zone and far jumps: the broad phase
    // must report exactly the pairs and the order that testing every pair gives.
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> pos(-12.0f, 12.0f);
    std::uniform_real_distribution<float> size(0.1f, 1.6f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<ReferenceCollider> all;   // in the order they were enabled
    std::vector<GameObject*> movers;
    std::vector<GameObject*> still;   // no body: moved only now and then
    for (int i = 0; i < 240; ++i) {
        const std::string name = "o" + std::to_string(i);
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(Vector2{pos(rng), pos(rng)});
        const bool listens = i % 5 != 4;   // some objects have nobody to tell
        if (listens) go->AddComponent<Recorder>();
        const float roll = unit(rng);
        GameObject* holder = go;
        if (roll >= 0.6f) still.push_back(go);
        if (roll < 0.6f) {
            go->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
            movers.push_back(go);
            if (roll < 0.15f) {   // the collider sits on a child; the body's object hears it too
                holder = GameObject::Create(name + "c", go);
                holder->transform()->SetLocalPosition({0.3f, 0.2f, 0});
                holder->AddComponent<Recorder>();
            }
        }
        Collider2D* collider = nullptr;
        if (unit(rng) < 0.5f) {
            auto* circle = holder->AddComponent<CircleCollider2D>();
            circle->SetRadius(size(rng) * 0.5f);
            circle->SetOffset({0.0f, unit(rng) < 0.5f ? 0.25f : 0.0f});
            collider = circle;
        } else {
            auto* box = holder->AddComponent<BoxCollider2D>();
            box->SetSize({size(rng), size(rng)});
            holder->transform()->SetEulerAngles({0, 0, unit(rng) < 0.3f ? pos(rng) * 15.0f : 0.0f});
            collider = box;
        }
        collider->SetIsTrigger(unit(rng) < 0.7f);
        ReferenceCollider ref{collider, {}};
        if (holder != go || listens) ref.listeners.push_back(holder);
        if (holder != go && listens) ref.listeners.push_back(go);
        all.push_back(ref);
    }
    GameObject* huge = Zone("huge");
    huge->GetComponent<BoxCollider2D>()->SetSize({30, 30});
    all.push_back({huge->GetComponent<BoxCollider2D>(), {huge}});

    std::vector<char> touching(all.size() * all.size(), 0);
    size_t heard = 0;
    for (int step = 0; step < 25; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        for (GameObject* m : movers) {
            const Vector3 p = m->transform()->position();
            const bool jump = unit(rng) < 0.02f;
            m->transform()->SetPosition(jump ? Vector3(pos(rng) * 3.0f, pos(rng), 0)
                                             : p + Vector3(unit(rng) - 0.5f, unit(rng) - 0.5f, 0) * 0.6f);
        }
        if (step % 8 == 4) {   // a few of the still ones move, turn or grow, then stay again
            for (size_t k = static_cast<size_t>(step) % 3; k < still.size(); k += 9) {
                Transform* t = still[k]->transform();
                if (k % 2 == 0) {
                    t->SetPosition(t->position() + Vector3(unit(rng) - 0.5f, unit(rng) - 0.5f, 0) * 2.0f);
                } else {
                    t->SetLocalScale(t->localScale() * (0.6f + unit(rng)));
                    t->SetEulerAngles({0, 0, pos(rng) * 10.0f});
                }
            }
        }
        if (step == 10) all[3].collider->SetIsTrigger(!all[3].collider->isTrigger());
        if (step == 12 && !movers.empty()) movers[0]->GetComponent<Rigidbody2D>()->SetSimulated(false);

        Lines exits, enters, stays;
        auto note = [&](Lines& out, const char* event, const ReferenceCollider& self, const ReferenceCollider& other) {
            for (GameObject* listener : self.listeners) {
                out.push_back(listener->name() + " " + event + " " + other.collider->name());
            }
        };
        std::vector<ReferenceState> state;
        for (const ReferenceCollider& r : all) state.push_back({r.collider->WorldShape(), r.collider->attachedRigidbody()});
        for (size_t a = 0; a < all.size(); ++a) {
            for (size_t b = a + 1; b < all.size(); ++b) {
                const bool now = ReferenceTouch(all[a], state[a], all[b], state[b]);
                char& was = touching[a * all.size() + b];
                if (was && !now) {
                    note(exits, "exit", all[a], all[b]);
                    note(exits, "exit", all[b], all[a]);
                } else if (now) {
                    Lines& out = was ? stays : enters;
                    note(out, was ? "stay" : "enter", all[a], all[b]);
                    note(out, was ? "stay" : "enter", all[b], all[a]);
                }
                was = now;
            }
        }
        Lines expected = exits;
        expected.insert(expected.end(), enters.begin(), enters.end());
        expected.insert(expected.end(), stays.begin(), stays.end());
        events.clear();
        Step();
        ASSERT_EQ(events, expected);
        heard += events.size();
    }
    EXPECT_GT(heard, 2000u);   // the scene is busy enough to mean something
}

namespace {

// A still zone and walker in touch, another still pair, and a crowd of still walkers far away: few
// colliders change in a step, so the pairs of the others are carried over from the last one.
struct CarryCase {
    const char* what;
    std::function<void(GameObject* zone, GameObject* w)> before;   // at the start, may be empty
    std::function<void(GameObject* zone, GameObject* w)> change;   // after three steps
    std::vector<std::string> heard;                                 // in the two steps after it, besides the other pair's stays
    std::function<void(GameObject* zone, GameObject* w)> between = nullptr;   // between those two, may be empty
};

const std::vector<CarryCase>& CarryCases() {
    static const std::vector<CarryCase> cases{
        {"untouched", nullptr, [](GameObject*, GameObject*) {}, {"zone stay w", "w stay zone", "zone stay w", "w stay zone"}},
        {"still collider disabled", nullptr,
         [](GameObject*, GameObject* w) { w->GetComponent<CircleCollider2D>()->SetEnabled(false); },
         {"zone exit w", "w exit zone"}},
        {"still collider enabled", [](GameObject*, GameObject* w) { w->GetComponent<CircleCollider2D>()->SetEnabled(false); },
         [](GameObject*, GameObject* w) { w->GetComponent<CircleCollider2D>()->SetEnabled(true); },
         {"zone enter w", "w enter zone", "zone stay w", "w stay zone"}},
        {"zone no longer a trigger", nullptr,
         [](GameObject* zone, GameObject*) { zone->GetComponent<BoxCollider2D>()->SetIsTrigger(false); },
         {"zone exit w", "w exit zone"}},
        {"walker's layer switched", nullptr, [](GameObject*, GameObject* w) { w->layer = 5; },
         {"zone stay w", "w stay zone", "zone stay w", "w stay zone"}},
        {"walker moved by its parent", nullptr,
         [](GameObject*, GameObject* w) { w->parent()->transform()->SetPosition({40, 0, 0}); },
         {"zone exit w", "w exit zone"}},
        {"zone destroyed", nullptr, [](GameObject* zone, GameObject*) { Object::DestroyImmediate(zone); },
         {"w exit zone"}},
        {"body added to a still walker", [](GameObject*, GameObject* w) { Object::DestroyImmediate(w->GetComponent<Rigidbody2D>()); },
         [](GameObject*, GameObject* w) { w->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic); },
         {"zone enter w", "w enter zone", "zone stay w", "w stay zone"}},
        {"walker's body removed", nullptr,
         [](GameObject*, GameObject* w) { Object::DestroyImmediate(w->GetComponent<Rigidbody2D>()); },
         {"zone exit w", "w exit zone"}},
        {"walker's body out of the simulation", nullptr,
         [](GameObject*, GameObject* w) { w->GetComponent<Rigidbody2D>()->SetSimulated(false); },
         {"zone exit w", "w exit zone"}},
        {"walker starts moving", nullptr,
         [](GameObject*, GameObject* w) { w->GetComponent<Rigidbody2D>()->SetVelocity({60, 0}); },
         {"zone stay w", "w stay zone", "zone exit w", "w exit zone"}},
        {"a still walker beside the zone grows into it",
         [](GameObject*, GameObject*) { GameObject::Find("c0")->transform()->SetPosition({2, 0, 0}); },
         [](GameObject*, GameObject*) { GameObject::Find("c0")->GetComponent<CircleCollider2D>()->SetRadius(1.2f); },
         {"zone enter c0", "c0 enter zone", "zone stay w", "w stay zone", "zone stay w", "w stay zone", "zone stay c0",
          "c0 stay zone"}},
        {"the zone moved onto a walker that moved the step before", nullptr,
         [](GameObject*, GameObject*) { GameObject::Find("c0")->transform()->SetPosition({20, 0, 0}); },
         {"zone stay w", "w stay zone", "zone exit w", "w exit zone", "zone enter c0", "c0 enter zone"},
         [](GameObject* zone, GameObject*) { zone->transform()->SetPosition({20, 0, 0}); }},
    };
    return cases;
}

// Each case with the carried pairs and with every step searching everything.
class CarriedPairsTest : public TriggerTest, public ::testing::WithParamInterface<std::tuple<size_t, bool>> {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        PhysicsWorld2D::AllowCarriedPairs(std::get<1>(GetParam()));
    }
    void TearDown() override {
        PhysicsWorld2D::AllowCarriedPairs(true);
        TriggerTest::TearDown();
    }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Cases, CarriedPairsTest,
                         ::testing::Combine(::testing::Range<size_t>(0, CarryCases().size()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<size_t, bool>>& info) {
                             std::string name = CarryCases()[std::get<0>(info.param)].what;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name + (std::get<1>(info.param) ? "_Carried" : "_SearchedAll");
                         });

TEST_P(CarriedPairsTest, AChangeToAStillColliderIsSeenByTheNextStep) {
    const CarryCase& c = CarryCases()[std::get<0>(GetParam())];
    GameObject* zone = Zone();
    GameObject* holder = GameObject::Create("holder");
    GameObject* w = Walker("w", 0.0f);
    w->transform()->SetParent(holder->transform());
    GameObject* otherZone = Zone("z2");
    otherZone->transform()->SetPosition({50, 0, 0});
    Walker("v", 50.0f);
    for (int i = 0; i < 16; ++i) Walker("c" + std::to_string(i), 100.0f + 3.0f * static_cast<float>(i));
    if (c.before) c.before(zone, w);
    for (int i = 0; i < 3; ++i) Step();
    events.clear();
    c.change(zone, w);
    Lines heard;
    for (int step = 0; step < 2; ++step) {
        Step();
        for (const std::string& line : events) {
            if (line == "z2 stay v" || line == "v stay z2") continue;
            heard.push_back(line);
        }
        EXPECT_EQ(std::count(events.begin(), events.end(), "z2 stay v"), 1) << "step " << step;
        EXPECT_EQ(std::count(events.begin(), events.end(), "v stay z2"), 1) << "step " << step;
        events.clear();
        if (step == 0 && c.between) c.between(zone, w);
    }
    EXPECT_EQ(heard, c.heard);
}
