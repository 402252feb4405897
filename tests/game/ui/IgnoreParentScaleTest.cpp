/*
 * Checks that a child's local scale is rewritten when its parent's scale changes, so that the
 * product of the two stays what it was at capture. The first test drives one parent through
 * several scales, including zero; the second adds the component before there is a parent to
 * capture from. Results are read after a StepFrames, once the new parent scale has had a frame to
 * take effect.
 */
#include "game/ui/IgnoreParentScale.h"

#include "tests/support/EngineFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

using engine::Vector3;

namespace {

class IgnoreParentScaleTest : public testsupport::EngineTest {};

TEST_F(IgnoreParentScaleTest, TheElementKeepsItsOnScreenScaleAndItsOwnScaleWhereTheParentIsZero) {
    engine::GameObject* parent = engine::GameObject::CreateWith<engine::RectTransform>("Parent");
    parent->transform()->SetLocalScale({2.0f, 1.0f, 1.0f});
    engine::GameObject* child = engine::GameObject::CreateWith<engine::RectTransform>("Child", parent);
    // The product captured here is 2 * 0.5 = 1 on x and 1 * 3 = 3 on y. A row expects that product
    // divided by its parent scale: 1 / 4 = 0.25 on x, 3 / 0.5 = 6 on y. Zero can't be divided by,
    // so there the child's own 0.5 and 3 are expected.
    child->transform()->SetLocalScale({0.5f, 3.0f, 1.0f});
    auto* keeper = child->AddComponent<game::IgnoreParentScale>();
    EXPECT_TRUE(keeper->initialized);

    struct Row {
        const char* name;
        Vector3 parentScale;
        Vector3 expected;
    };
    // The rows share one pair of objects and run in order, so the last row also shows that passing
    // through zero did not lose the capture.
    const Row rows[] = {
        {"parent doubled on x", {4.0f, 1.0f, 1.0f}, {0.25f, 3.0f, 1.0f}},
        {"parent halved on y", {2.0f, 0.5f, 1.0f}, {0.5f, 6.0f, 1.0f}},
        {"parent at 0 on x and y", {0.0f, 0.0f, 1.0f}, {0.5f, 3.0f, 1.0f}},
        {"back to the start", {2.0f, 1.0f, 1.0f}, {0.5f, 3.0f, 1.0f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        parent->transform()->SetLocalScale(row.parentScale);
        StepFrames(1);
        const Vector3 scale = child->transform()->localScale();
        EXPECT_FLOAT_EQ(scale.x, row.expected.x);
        EXPECT_FLOAT_EQ(scale.y, row.expected.y);
        EXPECT_FLOAT_EQ(scale.z, row.expected.z);
    }
}

TEST_F(IgnoreParentScaleTest, AnElementWithoutAParentCapturesOnceItIsEnabledUnderOne) {
    engine::GameObject* child = engine::GameObject::CreateWith<engine::RectTransform>("Loose");
    auto* keeper = child->AddComponent<game::IgnoreParentScale>();
    EXPECT_FALSE(keeper->initialized);
    StepFrames(1);
    engine::GameObject* parent = engine::GameObject::CreateWith<engine::RectTransform>("Parent");
    parent->transform()->SetLocalScale({3.0f, 3.0f, 1.0f});
    child->transform()->SetParent(parent->transform(), false);
    // Parenting alone does not have to capture; the off and on toggle makes the component enable
    // again under the parent. The captured x is 3 * 1, so a parent at 6 needs 0.5, while y stays
    // at 3 / 3 = 1.
    child->SetActive(false);
    child->SetActive(true);
    EXPECT_TRUE(keeper->initialized);
    parent->transform()->SetLocalScale({6.0f, 3.0f, 1.0f});
    StepFrames(1);
    EXPECT_FLOAT_EQ(child->transform()->localScale().x, 0.5f);
    EXPECT_FLOAT_EQ(child->transform()->localScale().y, 1.0f);
}

}  // namespace
