#include "engine/core/Templates.h"

#include "tests/support/EngineFixture.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

class TaggedTransform : public Transform {};

class Probe : public Component {
public:
    bool sawTaggedRootInAwake = false;

protected:
    void Awake() override { sawTaggedRootInAwake = dynamic_cast<TaggedTransform*>(transform()) != nullptr; }
};

// Notes its object's name as the object ends.
class NameWitness : public Component {
public:
    std::vector<std::string>* seen = nullptr;

protected:
    void OnDestroy() override {
        if (seen != nullptr) seen->push_back(name());
    }
};

class TemplatesTest : public testsupport::EngineTest {};

TEST_F(TemplatesTest, RootCanCarryATransformSubclass) {
    Templates::RegisterWithRoot<TaggedTransform>("UI/Panel", [](GameObject& root) { root.AddComponent<Probe>(); });
    GameObject* parent = GameObject::Create("Parent");
    GameObject* go = Templates::Instantiate("UI/Panel", parent->transform());
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "Panel");
    EXPECT_EQ(go->parent(), parent);
    EXPECT_TRUE(go->GetComponent<Probe>()->sawTaggedRootInAwake);

    GameObject* placed = Templates::Instantiate("UI/Panel", Vector3(1, 2, 0), Quaternion::identity());
    EXPECT_NE(dynamic_cast<TaggedTransform*>(placed->transform()), nullptr);
    EXPECT_EQ(placed->transform()->position(), Vector3(1, 2, 0));

    // Registering the path again with a plain root replaces both.
    Templates::Register("UI/Panel", [](GameObject&) {});
    EXPECT_EQ(dynamic_cast<TaggedTransform*>(Templates::Instantiate("UI/Panel")->transform()), nullptr);
}

// Each build runs the factory registered at that moment, both ways of instantiating.
TEST_F(TemplatesTest, ABuildUsesTheFactoryRegisteredLastAndOneReplacedMidBuildFinishesItsBuild) {
    const std::string first(40, 'a');    // captures too big to sit inside the function object
    const std::string second(40, 'b');
    Templates::Register("Units/Thing", [first](GameObject& root) { GameObject::Create(first, &root); });
    EXPECT_EQ(Templates::Instantiate("Units/Thing")->ChildAt(0)->name(), first);
    Templates::Register("Units/Thing", [second](GameObject& root) {
        // Replaces itself while it builds; what it captured must still be there afterwards.
        Templates::Register("Units/Thing", [](GameObject& r) { GameObject::Create("third", &r); });
        GameObject::Create(second, &root);
    });
    GameObject* made = Templates::Instantiate("Units/Thing", Vector3(1, 0, 0), Quaternion::identity());
    ASSERT_EQ(made->ChildCount(), 1u);
    EXPECT_EQ(made->ChildAt(0)->name(), second);
    EXPECT_EQ(Templates::Instantiate("Units/Thing")->ChildAt(0)->name(), "third");
    EXPECT_EQ(Templates::Instantiate("Units/Thing", Vector3(), Quaternion::identity())->ChildAt(0)->name(), "third");

    // An empty factory builds a bare root, as before.
    Templates::Register("Units/Bare", nullptr);
    EXPECT_TRUE(Templates::Exists("Units/Bare"));
    GameObject* bare = Templates::Instantiate("Units/Bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->ChildCount(), 0u);
    // Placed too.
    GameObject* placedBare = Templates::Instantiate("Units/Bare", Vector3(3, 4, 0), Quaternion::identity());
    ASSERT_NE(placedBare, nullptr);
    EXPECT_EQ(placedBare->name(), "Bare");
    EXPECT_EQ(placedBare->transform()->position(), Vector3(3, 4, 0));
}

// Copies read their name from one string kept with the template: a copy renamed, or made after
// another was renamed and destroyed, or made after the template was replaced, reads its own name.
TEST_F(TemplatesTest, EachCopyKeepsTheTemplatesNameUntilItAloneIsRenamed) {
    const std::string path = "Weapons/WindThunderGoldenStaff";   // too long for a string's own room
    const std::string templateName = "WindThunderGoldenStaff";
    Templates::Register(path, [](GameObject& root) { root.AddComponent<Probe>(); });
    struct Rename {
        const char* how;
        void (*rename)(GameObject& copy);
        const char* expected;
    };
    const Rename renames[] = {
        {"SetName", [](GameObject& copy) { copy.SetName("Staff of the left hand"); }, "Staff of the left hand"},
        {"TakeName", [](GameObject& copy) { copy.TakeName(std::string("Staff of the right hand")); },
         "Staff of the right hand"},
        {"a component's SetName", [](GameObject& copy) { copy.GetComponent<Probe>()->SetName("Staff"); }, "Staff"},
        {"a part of its own name",
         [](GameObject& copy) { copy.SetName(std::string_view(copy.name()).substr(4)); }, "ThunderGoldenStaff"},
    };
    GameObject* bystander = Templates::Instantiate(path);
    for (const Rename& row : renames) {
        SCOPED_TRACE(row.how);
        GameObject* copy = Templates::Instantiate(path, Vector3(), Quaternion::identity());
        ASSERT_EQ(copy->name(), templateName);
        row.rename(*copy);
        const std::string expected = row.expected;
        EXPECT_EQ(copy->name(), expected);
        EXPECT_EQ(copy->GetComponent<Probe>()->name(), expected);
        EXPECT_EQ(bystander->name(), templateName);
        EXPECT_EQ(GameObject::Find(templateName), bystander);

        Object::Destroy(copy);
        StepFrames(1);
        EXPECT_EQ(Templates::Instantiate(path)->name(), templateName);
    }

    // Replaced by a template with another root, the copies made before and after read the same name.
    Templates::RegisterWithRoot<TaggedTransform>(path, [](GameObject&) {});
    GameObject* later = Templates::Instantiate(path);
    EXPECT_NE(dynamic_cast<TaggedTransform*>(later->transform()), nullptr);
    EXPECT_EQ(later->name(), templateName);
    EXPECT_EQ(bystander->name(), templateName);
    later->SetName("Renamed");
    EXPECT_EQ(bystander->name(), templateName);
}

// A copy still there when its world ends reads its name in its last hook, as the world ends it.
TEST_F(TemplatesTest, ACopyReadsItsNameUntilItsWorldHasEndedIt) {
    std::vector<std::string> seen;
    Templates::Register("Weapons/RedEmbroideredBall",
                        [&seen](GameObject& root) { root.AddComponent<NameWitness>()->seen = &seen; });
    Templates::Instantiate("Weapons/RedEmbroideredBall");
    RestartWorld();
    EXPECT_EQ(seen, std::vector<std::string>{"RedEmbroideredBall"});
}

}  // namespace
