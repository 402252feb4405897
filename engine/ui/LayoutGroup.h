#pragma once
// Layout groups place their active children (those not ignoring layout) inside their rect less
// the padding. Horizontal and vertical groups put them in a row or column with spacing, aligned
// by childAlignment; with childControlWidth/Height they also size them (preferred size, plus a
// share of spare room when childForceExpand or the child is flexible). Layout runs before each
// frame is drawn when something changed, or at once through LayoutRebuilder.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextAnchor.h"

#include <vector>

namespace engine {

class RectTransform;

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    const RectOffset& padding() const { return padding_; }
    void SetPadding(const RectOffset& p) { padding_ = p; SetLayoutDirty(); }
    TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor a) { childAlignment_ = a; SetLayoutDirty(); }

    RectTransform* rectTransform() const;
    unsigned long long ConfigHash() const override;
    // The children it lays out, in sibling order.
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void SetLayoutDirty();
    void CollectChildren();
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    // Places a child along an axis at `pos` from the top/left with `size` (when size >= 0).
    void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size = -1.0f, float scaleFactor = 1.0f);
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                       float& flexible) const;

    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    std::vector<RectTransform*> rectChildren_;
    float totalMin_[2] = {0, 0};
    float totalPreferred_[2] = {0, 0};
    float totalFlexible_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    unsigned long long ConfigHash() const override;
    float spacing() const { return spacing_; }
    void SetSpacing(float s) { spacing_ = s; SetLayoutDirty(); }
    bool childForceExpandWidth() const { return forceExpand_[0]; }
    void SetChildForceExpandWidth(bool b) { forceExpand_[0] = b; SetLayoutDirty(); }
    bool childForceExpandHeight() const { return forceExpand_[1]; }
    void SetChildForceExpandHeight(bool b) { forceExpand_[1] = b; SetLayoutDirty(); }
    bool childControlWidth() const { return control_[0]; }
    void SetChildControlWidth(bool b) { control_[0] = b; SetLayoutDirty(); }
    bool childControlHeight() const { return control_[1]; }
    void SetChildControlHeight(bool b) { control_[1] = b; SetLayoutDirty(); }
    bool childScaleWidth() const { return scale_[0]; }
    void SetChildScaleWidth(bool b) { scale_[0] = b; SetLayoutDirty(); }
    bool childScaleHeight() const { return scale_[1]; }
    void SetChildScaleHeight(bool b) { scale_[1] = b; SetLayoutDirty(); }
    bool reverseArrangement() const { return reverse_; }
    void SetReverseArrangement(bool r) { reverse_ = r; SetLayoutDirty(); }

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

    float spacing_ = 0.0f;
    bool forceExpand_[2] = {true, true};
    bool control_[2] = {true, true};
    bool scale_[2] = {false, false};
    bool reverse_ = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

// Children in a grid of equal cells, filled from startCorner along startAxis, with a fixed count
// of columns or rows or as many as fit.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Corner startCorner() const { return startCorner_; }
    void SetStartCorner(Corner c) { startCorner_ = c; SetLayoutDirty(); }
    Axis startAxis() const { return startAxis_; }
    void SetStartAxis(Axis a) { startAxis_ = a; SetLayoutDirty(); }
    Vector2 cellSize() const { return cellSize_; }
    void SetCellSize(Vector2 s) { cellSize_ = s; SetLayoutDirty(); }
    Vector2 spacing() const { return spacing_; }
    void SetSpacing(Vector2 s) { spacing_ = s; SetLayoutDirty(); }
    Constraint constraint() const { return constraint_; }
    void SetConstraint(Constraint c) { constraint_ = c; SetLayoutDirty(); }
    int constraintCount() const { return constraintCount_; }
    void SetConstraintCount(int n) { constraintCount_ = n < 1 ? 1 : n; SetLayoutDirty(); }
    unsigned long long ConfigHash() const override;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    void SetCellsAlongAxis(int axis);

    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    Vector2 cellSize_{100.0f, 100.0f};
    Vector2 spacing_{0.0f, 0.0f};
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

}  // namespace engine
