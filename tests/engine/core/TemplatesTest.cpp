#include "engine/core/Templates.h"

#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

class TaggedTransform : public Transform {};

class Probe : public Component {
public:
    bool sawTaggedRootInAwake = false;

protected:
    void Awake() override { sawTaggedRootInAwake = dynamic_cast<TaggedTransform*>(transform()) != nullptr; }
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

}  // namespace
