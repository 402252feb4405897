/*
 * Builds small object trees and checks how poses, sibling order, lookups and names behave in them.
 * World values are derived from local ones through the parents, so most tests set up a parent
 * first and then read the child. Component queries match derived types and leave out inactive
 * objects unless asked to include them. A component and its object share one name, whichever of
 * them sets it.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {
class Marker : public Component {};
// The derived type lets the queries show whether asking for Marker also finds a subclass.
class SubMarker : public Marker {};
using HierarchyTest = testsupport::EngineTest;
}  // namespace

TEST_F(HierarchyTest, WorldPoseComposesThroughParents) {
    auto* parent = GameObject::Create("p");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    parent->transform()->SetLocalScale({2, 2, 1});
    auto* child = GameObject::Create("c", parent);
    child->transform()->SetLocalPosition({1, 0, 0});
    // The parent's scale comes first, then its rotation, then its position: (1,0,0) becomes
    // (2,0,0), then (0,2,0), then (10,2,0).
    EXPECT_EQ(child->transform()->position(), Vector3(10, 2, 0));
    EXPECT_EQ(parent->transform()->InverseTransformPoint({10, 2, 0}), Vector3(1, 0, 0));
    EXPECT_EQ(child->transform()->lossyScale(), Vector3(2, 2, 1));
    EXPECT_EQ(child->transform()->right(), Vector3(0, 1, 0));
    // A vector takes the scale and rotation but not the position, hence length 2 and no offset of
    // 10. The right() direction above stays at length 1 despite the scale.
    EXPECT_EQ(parent->transform()->TransformVector({1, 0, 0}), Vector3(0, 2, 0));
}

TEST_F(HierarchyTest, SetParentKeepsWorldPoseOrLocalValues) {
    auto* a = GameObject::Create("a");
    a->transform()->SetPosition({5, 5, 0});
    auto* b = GameObject::Create("b");
    b->transform()->SetPosition({1, 1, 0});
    // With true the world position stays and the local one is recomputed: (1,1,0) minus (5,5,0) is
    // (-4,-4,0).
    b->transform()->SetParent(a->transform(), true);
    EXPECT_EQ(b->transform()->position(), Vector3(1, 1, 0));
    EXPECT_EQ(b->transform()->localPosition(), Vector3(-4, -4, 0));
    auto* c = GameObject::Create("c");
    c->transform()->SetPosition({1, 1, 0});
    // With false the local numbers stay and the object moves in the world: (1,1,0) plus (5,5,0) is
    // (6,6,0).
    c->transform()->SetParent(a->transform(), false);
    EXPECT_EQ(c->transform()->position(), Vector3(6, 6, 0));
}

TEST_F(HierarchyTest, SiblingOrderFindAndQueries) {
    auto* root = GameObject::Create("root");
    auto* x = GameObject::Create("x", root);
    auto* y = GameObject::Create("y", root);
    auto* z = GameObject::Create("z", y);
    z->AddComponent<SubMarker>();
    EXPECT_EQ(y->transform()->GetSiblingIndex(), 1);
    y->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), y->transform());
    // The order was x, y, then y, x after the call above. Index 0 puts x in front again.
    x->transform()->SetSiblingIndex(0);
    EXPECT_EQ(root->transform()->GetChild(0), x->transform());
    EXPECT_EQ(root->transform()->Find("y/z"), z->transform());
    // Find follows a path that starts at the direct children, so a grandchild needs "y/z".
    // FindDeep searches further down by name alone.
    EXPECT_EQ(root->transform()->Find("z"), nullptr);
    EXPECT_EQ(root->transform()->FindDeep("z"), z->transform());
    EXPECT_NE(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), z->GetComponentInParent<Marker>());
    // The component is a SubMarker, which the exact lookup does not accept as a Marker although
    // the other queries do.
    EXPECT_EQ(z->GetComponentExact<Marker>(), nullptr);
    // Only y is switched off, yet the marker on its child z disappears from the default query,
    // because an inactive ancestor counts too.
    y->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Marker>(true), nullptr);
}

TEST_F(HierarchyTest, FindObjectsInCreationOrder) {
    auto* a = GameObject::Create("a")->AddComponent<Marker>();
    auto* b = GameObject::Create("b")->AddComponent<SubMarker>();
    auto* c = GameObject::Create("c")->AddComponent<Marker>();
    c->gameObject()->SetActive(false);
    EXPECT_EQ(FindObjectsOfType<Marker>(), (std::vector<Marker*>{a, b}));
    EXPECT_EQ(FindObjectsOfType<Marker>(true), (std::vector<Marker*>{a, b, c}));
    EXPECT_EQ(FindObjectOfType<SubMarker>(), b);
    EXPECT_EQ(GameObject::Find("b"), b->gameObject());
}

TEST_F(HierarchyTest, ReparentingUnderOwnDescendantIsRefused) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b", a);
    // b is already a child of a, so this would close a loop. The call changes nothing and logs an
    // error, and a stays a root.
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_TRUE(logs().Contains(LogLevel::Error, "own ancestor"));
}

TEST_F(HierarchyTest, ANameSetAgainReadsAsTheLastOneSetWhateverItsLength) {
    auto* object = GameObject::Create("Monster");
    auto* marker = object->AddComponent<Marker>();
    // The lengths rise and fall and include an empty name, so a leftover tail or a stale length
    // from the previous name would show.
    const char* const names[] = {"Monster_Player_1", "a", "Monster_Player_1234567890_and_more", "Monster_Enemy_12",
                                 "", "XiaoBing"};
    for (const char* name : names) {
        object->SetName(name);
        EXPECT_EQ(object->name(), name);
        EXPECT_EQ(marker->name(), name);
    }
    const std::string longer(100, 'x');
    marker->SetName(longer);
    EXPECT_EQ(object->name(), longer);
    object->SetName(object->name());   // its own name
    EXPECT_EQ(object->name(), longer);
    // The new name is a view into the current 100 characters. Starting at index 90 it covers the
    // last 10, which must survive the overwrite.
    object->SetName(std::string_view(object->name()).substr(90));   // a part of it
    EXPECT_EQ(object->name(), std::string(10, 'x'));
}
