/*
 * Checks how anchors, pivot, anchored position and size delta become a rect and a local position,
 * and how positions, offsets and edge insets map back to them. The fixture builds a parent and
 * hangs children under it; a test sets properties and reads the derived values at once, with no
 * frame stepped between. The parent starts at 400 x 200 around its centre, so its edges lie at x
 * -200 and 200, y -100 and 100, y up.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

class RectTransformTest : public testsupport::EngineTest {
protected:
    // A 400 x 200 parent with its pivot at the centre.
    RectTransform* MakeParent() {
        GameObject* go = GameObject::CreateWith<RectTransform>("Parent");
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetSizeDelta({400.0f, 200.0f});
        return rt;
    }
    RectTransform* MakeChild(RectTransform* parent) {
        // Nothing is set here, so a test relies on the default anchors, pivot and position for
        // whatever it leaves out.
        GameObject* go = GameObject::CreateWith<RectTransform>("Child", parent->gameObject());
        return static_cast<RectTransform*>(go->transform());
    }
};

struct AnchorCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expectedRect;       // local, relative to the pivot
    Vector2 expectedLocal;   // local position in the parent
};

TEST_F(RectTransformTest, PlacesRectsByAnchorsPivotAndOffsetsAsTheTableSays) {
    // Size is the anchor span plus the size delta, and the anchored position runs from the pivot's
    // place within that span. Across the top: the span is 400 x 0 at y 100, so the size is 400 x
    // 60, the pivot at the top puts the rect's bottom at -60, and the position is 100 - 5 = 95.
    const AnchorCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {0, 0}},
        {"centred moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -10}, {100, 50}, {-50, -25, 100, 50}, {30, -10}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0, 100, 50}, {-190, -80}},
        {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {80, 40}, {-80, -40, 80, 40}, {200, 100}},
        {"stretched full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}, {0, 0}},
        {"stretched inset 10", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {-190, -90, 380, 180}, {0, 0}},
        {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 60}, {-200, -60, 400, 60}, {0, 95}},
        {"left half, pivot left", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {0, -100, 200, 200}, {-200, 0}},
    };
    RectTransform* parent = MakeParent();
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rt = MakeChild(parent);
        rt->SetAnchorMin(c.anchorMin);
        rt->SetAnchorMax(c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchoredPosition);
        EXPECT_EQ(rt->rect(), c.expectedRect);
        EXPECT_EQ(Vector2(rt->localPosition()), c.expectedLocal);
    }
}

TEST_F(RectTransformTest, OffsetsMoveEdgesAndKeepTheOtherEdge) {
    RectTransform* rt = MakeChild(MakeParent());
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetOffsetMin({10, 20});
    // Must leave the lower-left corner set one line earlier where it is: 400 - 10 - 30 = 360 wide,
    // 200 - 20 - 40 = 140 high.
    rt->SetOffsetMax({-30, -40});
    EXPECT_EQ(rt->rect().size(), Vector2(360, 140));
    EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Corner 0 is the lower left, (-200 + 10, -100 + 20); corner 2 is the upper right, (200 - 30,
    // 100 - 40).
    EXPECT_EQ(Vector2(corners[0]), Vector2(-190, -80));
    EXPECT_EQ(Vector2(corners[2]), Vector2(170, 60));
}

TEST_F(RectTransformTest, ChildrenFollowWhenTheParentResizes) {
    RectTransform* parent = MakeParent();
    RectTransform* corner = MakeChild(parent);
    corner->SetAnchorMin({1, 1});
    corner->SetAnchorMax({1, 1});
    RectTransform* stretch = MakeChild(parent);
    stretch->SetAnchorMin({0, 0});
    stretch->SetAnchorMax({1, 1});
    stretch->SetSizeDelta({0, 0});
    // The children are not touched after this, so what they report has to come from the parent's
    // new size: its upper-right corner is now (600 / 2, 300 / 2).
    parent->SetSizeDelta({600, 300});
    EXPECT_EQ(Vector2(corner->localPosition()), Vector2(300, 150));
    EXPECT_EQ(stretch->rect().size(), Vector2(600, 300));
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform* rt = MakeChild(MakeParent());
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    // Measured from the anchor at the parent's corner (-200, -100): -150 + 200 = 50 and -60 + 100
    // = 40.
    rt->SetLocalPosition({-150, -60, 0});
    EXPECT_EQ(rt->anchoredPosition(), Vector2(50, 40));
    rt->SetPosition({0, 0, 0});
    EXPECT_EQ(rt->anchoredPosition(), Vector2(200, 100));
}

TEST_F(RectTransformTest, InsetFromParentEdgesAnchorsToThatEdge) {
    RectTransform* rt = MakeChild(MakeParent());
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 50);
    // Sets the horizontal axis only; the vertical inset from the call before has to survive it.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 20, 100);
    Vector3 corners[4];
    rt->GetLocalCorners(corners);
    EXPECT_EQ(Vector2(rt->localPosition()) + Vector2(corners[1]), Vector2(-180, 90));   // top-left corner
    EXPECT_EQ(rt->rect().size(), Vector2(100, 50));
}

TEST_F(RectTransformTest, ScreenPointsConvertIntoTheRectangleWithoutACamera) {
    RectTransform* rt = MakeParent();
    // The rectangle now covers x 300 to 700 and y 700 to 900, so the points below fall one unit
    // inside and one unit outside its edges.
    rt->SetLocalPosition({500, 800, 0});
    Vector2 local;
    ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(rt, {520, 790}, nullptr, local));
    EXPECT_EQ(local, Vector2(20, -10));
    EXPECT_TRUE(RectTransform::RectangleContainsScreenPoint(rt, {699, 899}));
    EXPECT_FALSE(RectTransform::RectangleContainsScreenPoint(rt, {701, 800}));
}

}  // namespace
