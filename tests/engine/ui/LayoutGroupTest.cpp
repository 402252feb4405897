#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

class LayoutGroupTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvas = GameObject::CreateWith<RectTransform>("Canvas");
        canvas->AddComponent<Canvas>();
    }

    RectTransform* Box(const std::string& name, GameObject* parent, Vector2 size) {
        GameObject* go = GameObject::CreateWith<RectTransform>(name, parent);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetSizeDelta(size);
        return rt;
    }

    // The child's rect in its parent's space, from the parent's top-left corner (y down).
    static Rect FromTopLeft(RectTransform* child) {
        Vector3 c[4];
        child->GetLocalCorners(c);
        const Rect pr = child->ParentRect();
        const Vector3 lp = child->localPosition();
        return Rect(lp.x + c[0].x - pr.xMin(), pr.yMax() - (lp.y + c[1].y), c[2].x - c[0].x, c[1].y - c[0].y);
    }

    GameObject* canvas = nullptr;
};

TEST_F(LayoutGroupTest, HorizontalGroupPlacesFixedSizeChildrenWithPaddingSpacingAndAlignment) {
    RectTransform* row = Box("Row", canvas, {500, 100});
    auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->SetChildControlWidth(false);
    group->SetChildControlHeight(false);
    group->SetChildForceExpandWidth(false);
    group->SetChildForceExpandHeight(false);
    group->SetPadding({10, 20, 5, 5});
    group->SetSpacing(12);
    group->SetChildAlignment(TextAnchor::MiddleCenter);
    RectTransform* a = Box("A", row->gameObject(), {100, 40});
    RectTransform* b = Box("B", row->gameObject(), {50, 80});
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    // Content 162 wide in 470 of room: centred, starting at 10 + (470 - 162) / 2.
    EXPECT_EQ(FromTopLeft(a), Rect(164, 30, 100, 40));
    EXPECT_EQ(FromTopLeft(b), Rect(276, 10, 50, 80));
    EXPECT_EQ(group->preferredWidth(), 192.0f);
}

TEST_F(LayoutGroupTest, VerticalGroupControllingSizesSharesSpareRoomByFlexibility) {
    RectTransform* column = Box("Column", canvas, {200, 400});
    auto* group = column->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->SetChildForceExpandHeight(false);
    group->SetSpacing(10);
    RectTransform* fixedOne = Box("Fixed", column->gameObject(), {0, 0});
    auto* le = fixedOne->gameObject()->AddComponent<LayoutElement>();
    le->SetPreferredHeight(100);
    RectTransform* flex = Box("Flex", column->gameObject(), {0, 0});
    auto* le2 = flex->gameObject()->AddComponent<LayoutElement>();
    le2->SetPreferredHeight(50);
    le2->SetFlexibleHeight(1);
    RectTransform* ignored = Box("Ignored", column->gameObject(), {30, 30});
    ignored->gameObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    RectTransform* hidden = Box("Hidden", column->gameObject(), {30, 30});
    hidden->gameObject()->SetActive(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(column);
    EXPECT_EQ(FromTopLeft(fixedOne), Rect(0, 0, 200, 100));
    // 400 - 100 - 10 - 50 = 240 spare, all to the flexible child.
    EXPECT_EQ(FromTopLeft(flex), Rect(0, 110, 200, 290));
    EXPECT_EQ(ignored->sizeDelta(), Vector2(30, 30));
}

TEST_F(LayoutGroupTest, GridFillsRowsFromTheStartCornerWithAFixedColumnCount) {
    RectTransform* grid = Box("Grid", canvas, {400, 400});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->SetCellSize({100, 50});
    g->SetSpacing({10, 20});
    g->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    g->SetConstraintCount(3);
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(Box("Cell" + std::to_string(i), grid->gameObject(), {1, 1}));
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    EXPECT_EQ(FromTopLeft(cells[0]), Rect(0, 0, 100, 50));
    EXPECT_EQ(FromTopLeft(cells[2]), Rect(220, 0, 100, 50));
    EXPECT_EQ(FromTopLeft(cells[3]), Rect(0, 70, 100, 50));
    EXPECT_EQ(g->preferredWidth(), 320.0f);
    EXPECT_EQ(g->preferredHeight(), 120.0f);

    g->SetStartCorner(GridLayoutGroup::Corner::UpperRight);
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    EXPECT_EQ(FromTopLeft(cells[0]), Rect(220, 0, 100, 50));
}

TEST_F(LayoutGroupTest, ContentSizeFitterGrowsWithItsGroupsChildren) {
    RectTransform* content = Box("Content", canvas, {10, 10});
    auto* group = content->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->SetChildControlWidth(false);
    group->SetChildControlHeight(false);
    group->SetChildForceExpandWidth(false);
    group->SetSpacing(12);
    group->SetPadding({225, 225, 0, 0});
    auto* fitter = content->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 4; ++i) Box("Item", content->gameObject(), {150, 150});
    LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    EXPECT_EQ(content->rect().width, 450.0f + 4 * 150.0f + 3 * 12.0f);
    EXPECT_EQ(content->rect().height, 10.0f);   // vertical fit unconstrained
}

TEST_F(LayoutGroupTest, ContentSizeFitterTakesATextsPreferredSize) {
    RectTransform* label = Box("Label", canvas, {400, 10});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->SetFontSize(40);
    text->SetText("一二三四五六七八九十一二三四五六七八九十");   // 20 ideographs of 40: two lines in 400
    auto* fitter = label->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    LayoutRebuilder::ForceRebuildLayoutImmediate(label);
    EXPECT_EQ(text->lineCount(), 2);
    EXPECT_FLOAT_EQ(label->rect().height, text->preferredHeight());
    EXPECT_GT(label->rect().height, 80.0f);
}

TEST_F(LayoutGroupTest, LayoutRunsBeforeTheFrameIsDrawnAndLeavesMovedChildrenAloneUntilSomethingChanges) {
    RectTransform* row = Box("Row", canvas, {500, 100});
    auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->SetChildControlWidth(false);
    group->SetChildForceExpandWidth(false);
    RectTransform* a = Box("A", row->gameObject(), {100, 40});
    RectTransform* b = Box("B", row->gameObject(), {100, 40});
    StepFrames(1);
    EXPECT_EQ(FromTopLeft(b).x, 100.0f);
    // A tween-like move of a child stays until the layout has a reason to run again.
    b->SetAnchoredPosition(b->anchoredPosition() + Vector2(0, 30));
    StepFrames(2);
    EXPECT_EQ(FromTopLeft(b).y, -30.0f);
    a->SetSizeDelta({150, 40});
    StepFrames(1);
    EXPECT_EQ(FromTopLeft(b), Rect(150, 0, 100, 100));   // heights controlled and expanded by default
    // A new child joins the row on the next frame.
    RectTransform* c = Box("C", row->gameObject(), {50, 40});
    StepFrames(1);
    EXPECT_EQ(FromTopLeft(c).x, 250.0f);
    b->gameObject()->SetActive(false);
    StepFrames(1);
    EXPECT_EQ(FromTopLeft(c).x, 150.0f);
}

TEST_F(LayoutGroupTest, EachCanvasLaysOutWhatChangedInItOnTheNextFrame) {
    GameObject* other = GameObject::CreateWith<RectTransform>("Other canvas");
    other->AddComponent<Canvas>();
    RectTransform* row = Box("Row", canvas, {500, 100});
    auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->SetChildControlWidth(false);
    group->SetChildForceExpandWidth(false);
    RectTransform* a = Box("A", row->gameObject(), {100, 40});
    RectTransform* b = Box("B", row->gameObject(), {100, 40});
    RectTransform* column = Box("Column", other, {200, 400});   // no layout of its own yet
    RectTransform* top = Box("Top", column->gameObject(), {200, 60});
    RectTransform* below = Box("Below", column->gameObject(), {200, 60});
    StepFrames(1);
    EXPECT_EQ(FromTopLeft(b).x, 100.0f);

    // A change in each canvas in one frame; the column's group is new to its canvas.
    a->SetSizeDelta({120, 40});
    auto* stack = column->gameObject()->AddComponent<VerticalLayoutGroup>();
    stack->SetChildControlHeight(false);
    stack->SetChildForceExpandHeight(false);
    StepFrames(1);
    EXPECT_EQ(FromTopLeft(b).x, 120.0f);
    EXPECT_EQ(FromTopLeft(top).y, 0.0f);
    EXPECT_EQ(FromTopLeft(below).y, 60.0f);

    // Only the other canvas changes: the column follows, the row keeps its places.
    top->SetSizeDelta({200, 90});
    StepFrames(1);
    EXPECT_EQ(FromTopLeft(below).y, 90.0f);
    EXPECT_EQ(FromTopLeft(b).x, 120.0f);

    // A group switched off places nothing; switched on again it places its children anew.
    stack->SetEnabled(false);
    StepFrames(1);
    below->SetAnchoredPosition(below->anchoredPosition() + Vector2(0, -50));
    top->SetSizeDelta({200, 70});
    StepFrames(1);
    EXPECT_EQ(FromTopLeft(below).y, 140.0f);
    stack->SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(FromTopLeft(below).y, 70.0f);

    // A row moved to the other canvas is laid out there.
    row->SetParent(other->transform(), false);
    a->SetSizeDelta({80, 40});
    StepFrames(1);
    EXPECT_EQ(FromTopLeft(b).x, 80.0f);
}

// Layout runs only for the trees something changed in; each of these changes reaches the row.
TEST_F(LayoutGroupTest, ARowClosesUpOrReordersOnTheNextFrameWhenAChildLeavesOrMoves) {
    RectTransform* row = Box("Row", canvas, {500, 100});
    auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->SetChildControlWidth(false);
    group->SetChildForceExpandWidth(false);
    RectTransform* a = Box("A", row->gameObject(), {100, 40});
    RectTransform* b = Box("B", row->gameObject(), {100, 40});
    RectTransform* c = Box("C", row->gameObject(), {100, 40});
    GameObject* outside = GameObject::CreateWith<RectTransform>("Outside any canvas");
    StepFrames(1);
    ASSERT_EQ(FromTopLeft(c).x, 200.0f);

    // Moved to the end of the row.
    a->SetAsLastSibling();
    StepFrames(1);
    EXPECT_EQ(FromTopLeft(b).x, 0.0f);
    EXPECT_EQ(FromTopLeft(a).x, 200.0f);

    // Taken out to an object in no canvas: the row it left closes up.
    b->SetParent(outside->transform(), false);
    StepFrames(1);
    EXPECT_EQ(FromTopLeft(c).x, 0.0f);
    EXPECT_EQ(FromTopLeft(a).x, 100.0f);

    // Destroyed: the same.
    Object::Destroy(c->gameObject());
    StepFrames(1);
    EXPECT_EQ(FromTopLeft(a).x, 0.0f);
}

// A panel carrying a canvas of its own, taken out of every canvas, is laid out as the root it is now.
TEST_F(LayoutGroupTest, ANestedCanvasTakenOutOfItsTreeLaysOutWhatChangedInIt) {
    GameObject* outside = GameObject::CreateWith<RectTransform>("Outside any canvas");
    RectTransform* panel = Box("Panel", outside, {500, 100});
    RectTransform* inner = Box("Inner", panel->gameObject(), {500, 100});
    inner->gameObject()->AddComponent<Canvas>();
    RectTransform* row = Box("Row", inner->gameObject(), {500, 100});
    auto* group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->SetChildControlWidth(false);
    group->SetChildForceExpandWidth(false);
    RectTransform* a = Box("A", row->gameObject(), {100, 40});
    RectTransform* b = Box("B", row->gameObject(), {100, 40});
    StepFrames(2);   // the second pass finds nothing to change
    ASSERT_EQ(FromTopLeft(b).x, 100.0f);
    // Into the canvas: laid out there.
    panel->SetParent(canvas->transform(), false);
    a->SetSizeDelta({110, 40});
    StepFrames(1);
    ASSERT_EQ(FromTopLeft(b).x, 110.0f);

    // In one frame: a child resized while the panel is in the canvas, then the panel taken out.
    a->SetSizeDelta({130, 40});
    panel->SetParent(outside->transform(), false);
    StepFrames(1);
    EXPECT_EQ(FromTopLeft(b).x, 130.0f);

    // A change there is laid out too.
    a->SetSizeDelta({60, 40});
    StepFrames(1);
    EXPECT_EQ(FromTopLeft(b).x, 60.0f);
}

}  // namespace
