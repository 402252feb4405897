// Component lookups answer from remembered class numbers: they must give dynamic_cast's answers,
// and see every add, destroy and move at the next call.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// These classes cover the cases of a lookup: the class itself, a class derived from it, and an
// unrelated one.
class Marker : public Component {};
class SubMarker : public Marker {};
class Other : public Component {};
// An interface behind another base, so it sits away from the component's own address.
struct Listener {
    virtual ~Listener() = default;
    virtual int Heard() const = 0;
    // A data member to read through the interface pointer: a pointer left at the component's own
    // address would not find 7 here.
    int padding = 7;
};
// Listener is the second base, so turning a Component pointer into a Listener pointer has to shift
// the address as well as check the type.
class ListeningMarker : public Marker, public Listener {
public:
    int Heard() const override { return 3; }
};
class ListeningOther : public Other, public Listener {
public:
    int Heard() const override { return 4; }
};

using ComponentLookupTest = testsupport::EngineTest;

// Every question asked twice (once to learn, once from memory) against dynamic_cast's answer.
template <class T>
void ExpectSameAsDynamicCast(GameObject* go, const char* what) {
    SCOPED_TRACE(what);
    T* expected = nullptr;
    // The first match in component order is the answer GetComponent() must give; if there is none,
    // expected stays null.
    for (size_t i = 0; i < go->ComponentCount() && expected == nullptr; ++i) expected = dynamic_cast<T*>(go->ComponentAt(i));
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(go->GetComponent<T>(), expected);
        // The last component need not be of type T, so failed casts are compared too, and both
        // sides must then be null.
        EXPECT_EQ(ComponentCast<T>(go->ComponentAt(go->ComponentCount() - 1)),
                  dynamic_cast<T*>(go->ComponentAt(go->ComponentCount() - 1)));
    }
}

}  // namespace

TEST_F(ComponentLookupTest, AnswersAsDynamicCastForClassesBasesAndInterfaces) {
    GameObject* sub = GameObject::Create("sub");
    sub->AddComponent<SubMarker>();
    GameObject* listening = GameObject::Create("listening");
    listening->AddComponent<ListeningMarker>();
    GameObject* other = GameObject::Create("other");
    other->AddComponent<ListeningOther>();

    for (GameObject* go : {sub, listening, other}) {
        SCOPED_TRACE(go->name());
        ExpectSameAsDynamicCast<Marker>(go, "Marker");
        ExpectSameAsDynamicCast<SubMarker>(go, "SubMarker");
        ExpectSameAsDynamicCast<Other>(go, "Other");
        ExpectSameAsDynamicCast<Listener>(go, "Listener");
        ExpectSameAsDynamicCast<ListeningMarker>(go, "ListeningMarker");
        ExpectSameAsDynamicCast<Transform>(go, "Transform");
        // Each component is a Component, so the right answer here is simply the first one on the
        // object.
        ExpectSameAsDynamicCast<Component>(go, "Component");
    }
    // Calling through the pointer shows that its address was shifted correctly, and that two
    // classes with the same interface are kept apart.
    EXPECT_EQ(listening->GetComponent<Listener>()->Heard(), 3);
    EXPECT_EQ(other->GetComponent<Listener>()->Heard(), 4);
    EXPECT_EQ(other->GetComponent<Listener>()->padding, 7);
    // The exact lookup does not accept derived classes, so a SubMarker is no answer to a question
    // for Marker.
    EXPECT_EQ(sub->GetComponentExact<Marker>(), nullptr);
    EXPECT_NE(sub->GetComponentExact<SubMarker>(), nullptr);
    EXPECT_EQ(ComponentCast<Marker>(nullptr), nullptr);
}

TEST_F(ComponentLookupTest, TheNextLookupSeesAddedDisabledAndDestroyedComponents) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent);
    // Asking before there is anything to find lets the empty answer be remembered; the next lookup
    // must not repeat it.
    EXPECT_EQ(parent->GetComponentInChildren<Marker>(), nullptr);

    auto* marker = child->AddComponent<Marker>();
    EXPECT_EQ(parent->GetComponentInChildren<Marker>(), marker);
    EXPECT_EQ(FindObjectOfType<Marker>(), marker);

    marker->SetEnabled(false);
    EXPECT_EQ(child->GetComponent<Marker>(), marker) << "a disabled component is still found";

    // The object is removed only at the end of the frame, but GetComponent() must pass over it
    // from this call on. FindObjectOfType() is therefore asked again only after the step.
    Object::Destroy(marker);
    EXPECT_EQ(child->GetComponent<Marker>(), nullptr) << "a destroy takes it out of lookups at once";
    EXPECT_EQ(parent->GetComponentInChildren<Marker>(), nullptr);
    StepFrames(1);
    EXPECT_EQ(child->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);

    // The earlier answer was empty again, so this must replace it, this time through a derived
    // class.
    auto* again = child->AddComponent<SubMarker>();
    EXPECT_EQ(parent->GetComponentInChildren<Marker>(), again);
    EXPECT_EQ(parent->GetComponentsInChildren<Marker>().size(), 1u);
    // The search below the parent leaves out inactive objects unless true is passed.
    child->SetActive(false);
    EXPECT_EQ(parent->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(parent->GetComponentInChildren<Marker>(true), again);
}

TEST_F(ComponentLookupTest, ASubtreeVersionMovesWithChangesUnderItAndOnlyThen) {
    GameObject* unit = GameObject::Create("unit");
    GameObject* mount = GameObject::Create("mount", unit);
    GameObject* elsewhere = GameObject::Create("elsewhere");
    uint64_t seen = unit->subtreeVersion();
    // Compares with the version last seen and then moves that mark forward, so each call answers
    // only for what happened since the one before.
    const auto changed = [&] {
        const bool moved = unit->subtreeVersion() != seen;
        seen = unit->subtreeVersion();
        return moved;
    };

    // None of the next five statements changes which components or objects are in the unit's
    // subtree, so answers remembered for it stay valid.
    elsewhere->AddComponent<Marker>();
    GameObject::Create("stranger", elsewhere);
    unit->transform()->SetPosition({1, 2, 0});
    mount->SetActive(false);
    mount->SetActive(true);
    EXPECT_FALSE(changed()) << "changes outside, moves and activation leave it";

    auto* marker = mount->AddComponent<Marker>();
    EXPECT_TRUE(changed()) << "a component added below";
    GameObject* weapon = GameObject::Create("weapon", mount);
    EXPECT_TRUE(changed()) << "an object made below";
    // A destroy counts twice, once when asked for, as lookups change at once, and again when the
    // frame ends and the component is really gone.
    Object::Destroy(marker);
    EXPECT_TRUE(changed()) << "a destroy asked for below";
    StepFrames(1);
    EXPECT_TRUE(changed()) << "the destroy done";
    // Leaving and entering the subtree are checked separately, as the unit is above only the old
    // parent in the first case and only the new one in the second.
    weapon->transform()->SetParent(elsewhere->transform());
    EXPECT_TRUE(changed()) << "moved out";
    weapon->transform()->SetParent(mount->transform());
    EXPECT_TRUE(changed()) << "moved in";
    // Putting another child first makes sure the weapon is not, so that moving it to the front
    // below is a real change.
    GameObject::Create("second", mount)->transform()->SetAsFirstSibling();
    // Called only to move the mark, so that the check below sees the reordering and not the object
    // just created.
    changed();
    weapon->transform()->SetAsFirstSibling();
    EXPECT_TRUE(changed()) << "reordered";
}

namespace {

// FindObjectOfType's answer next to the first of a fresh walk, both with and without inactive ones.
template <class T>
void ExpectFirstOfAWalk(const char* what) {
    SCOPED_TRACE(what);
    for (bool includeInactive : {false, true}) {
        // The walk is made anew on each call and its first entry is the truth. The second question
        // below must get the same answer from memory.
        const std::vector<T*> all = FindObjectsOfType<T>(includeInactive);
        T* expected = all.empty() ? nullptr : all.front();
        EXPECT_EQ(FindObjectOfType<T>(includeInactive), expected) << "includeInactive " << includeInactive;
        EXPECT_EQ(FindObjectOfType<T>(includeInactive), expected) << "asked again";
    }
}

}  // namespace

TEST_F(ComponentLookupTest, FindObjectOfTypeAnswersAsAFreshWalkAfterEveryChange) {
    ExpectFirstOfAWalk<Marker>("none yet");
    GameObject* older = GameObject::Create("older");
    // An inactive object keeps the two kinds of search apart: the default one finds nothing, the
    // other finds its marker.
    older->SetActive(false);
    auto* olderMarker = older->AddComponent<Marker>();
    ExpectFirstOfAWalk<Marker>("only an inactive one");
    GameObject* parent = GameObject::Create("parent");
    GameObject* newer = GameObject::Create("newer", parent);
    newer->AddComponent<ListeningMarker>();
    ExpectFirstOfAWalk<Marker>("an active one after it");
    ExpectFirstOfAWalk<Listener>("through an interface");
    // The older object comes earlier in the walk, so the remembered answer, the newer marker, is
    // no longer the first.
    older->SetActive(true);
    ExpectFirstOfAWalk<Marker>("the older one switched on");
    olderMarker->SetEnabled(false);
    ExpectFirstOfAWalk<Marker>("disabled, still found");
    Object::Destroy(olderMarker);
    ExpectFirstOfAWalk<Marker>("asked to go, still there until the frame ends");
    // Only now does the marker leave the walk, so the answer changes here although no call names
    // the object.
    StepFrames(1);
    ExpectFirstOfAWalk<Marker>("gone");
    // The newer object is not touched itself; it becomes inactive through its parent, and the
    // remembered answer must still be dropped.
    parent->SetActive(false);
    ExpectFirstOfAWalk<Marker>("its parent switched off");
    ExpectFirstOfAWalk<Listener>("its parent switched off, through an interface");
    // The opposite case: the marker becomes active again by a move alone, without a call to
    // SetActive().
    newer->transform()->SetParent(older->transform());
    ExpectFirstOfAWalk<Marker>("moved under an active parent");
    // This takes the child just moved in along with it, and without waiting for the end of the
    // frame.
    Object::DestroyImmediate(older);
    ExpectFirstOfAWalk<Marker>("destroyed with its parent at once");

    // Objects themselves: a new one's Transform counts as a component added.
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    ExpectFirstOfAWalk<Transform>("inactive objects only");
    // The new object is inactive through its parent, so the default search must still find no
    // Transform.
    GameObject::Create("on", parent);
    ExpectFirstOfAWalk<Transform>("a new object under an inactive parent");
    // The first active object in a while: the empty answer remembered from the two checks before
    // must give way to its Transform.
    GameObject::Create("root");
    ExpectFirstOfAWalk<Transform>("a new active object");
}
