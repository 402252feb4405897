/*
 * Measures and places the children of row, column and grid layout groups. The horizontal input
 * pass comes first: it collects the children that the later passes reuse and stores the width
 * totals. The vertical input pass stores the height totals, and the two set-layout passes turn
 * totals and the current rect into child positions and sizes. Rows and columns share one algorithm
 * that treats an axis either as the stacking direction or as the one across it. Grids compute cell
 * counts instead. Axis 0 is horizontal and axis 1 vertical throughout.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiState.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
float Axis3(const Vector3& v, int axis) { return axis == 0 ? v.x : v.y; }

// Depends on the order of the calls as well as on the values, so the settings must be mixed in a
// fixed order to give a repeatable result.
unsigned long long Mix(unsigned long long h, unsigned long long v) {
    return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
}
unsigned long long MixF(unsigned long long h, float f) {
    uint32_t b = 0;
    // Hashes the float's bits rather than a rounded value, so a small change such as 1.0 to 1.25
    // still counts.
    std::memcpy(&b, &f, sizeof b);
    return Mix(h, b);
}
}  // namespace

RectTransform* LayoutGroup::rectTransform() const { return ComponentCast<RectTransform>(transform()); }

void LayoutGroup::OnEnable() { SetLayoutDirty(); }
void LayoutGroup::OnDisable() { SetLayoutDirty(); }

void LayoutGroup::SetLayoutDirty() {
    if (UiState* ui = CurrentUiState()) ui->MarkLayoutDirty(gameObject());
}

unsigned long long LayoutGroup::ConfigHash() const {
    unsigned long long h = Mix(0, static_cast<unsigned long long>(childAlignment_));
    h = Mix(h, static_cast<unsigned long long>(padding_.left));
    h = Mix(h, static_cast<unsigned long long>(padding_.right));
    h = Mix(h, static_cast<unsigned long long>(padding_.top));
    return Mix(h, static_cast<unsigned long long>(padding_.bottom));
}

unsigned long long HorizontalOrVerticalLayoutGroup::ConfigHash() const {
    unsigned long long h = MixF(LayoutGroup::ConfigHash(), spacing_);
    // One bit per switch, so no two combinations share a value: horizontal expand with reverse
    // gives 1 + 64 = 65.
    const unsigned flags = (forceExpand_[0] ? 1u : 0u) | (forceExpand_[1] ? 2u : 0u) | (control_[0] ? 4u : 0u) |
                           (control_[1] ? 8u : 0u) | (scale_[0] ? 16u : 0u) | (scale_[1] ? 32u : 0u) | (reverse_ ? 64u : 0u);
    return Mix(h, flags);
}

unsigned long long GridLayoutGroup::ConfigHash() const {
    unsigned long long h = LayoutGroup::ConfigHash();
    h = MixF(MixF(h, cellSize_.x), cellSize_.y);
    h = MixF(MixF(h, spacing_.x), spacing_.y);
    // The factor keeps corner and axis apart in one number: a corner value of 2 with an axis value
    // of 1 gives 15.
    h = Mix(h, static_cast<unsigned long long>(startCorner_) * 7u + static_cast<unsigned long long>(startAxis_));
    return Mix(Mix(h, static_cast<unsigned long long>(constraint_)), static_cast<unsigned long long>(constraintCount_));
}

// Keeps the children in sibling order, leaving out inactive ones, ones about to be destroyed, ones
// without a RectTransform and ones that opt out of layout. The list stands until the next
// horizontal input pass, so a child added in between is not placed before then.
void LayoutGroup::CollectChildren() {
    rectChildren_.clear();
    GameObject* go = gameObject();
    for (size_t i = 0; i < go->ChildCount(); ++i) {
        GameObject* child = go->ChildAt(i);
        if (!child->activeInHierarchy() || child->IsPendingDestroy()) continue;
        auto* rt = ComponentCast<RectTransform>(child->transform());
        if (rt == nullptr || LayoutUtility::IgnoresLayout(child)) continue;
        rectChildren_.push_back(rt);
    }
}

void LayoutGroup::CalculateLayoutInputHorizontal() { CollectChildren(); }

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

// The share of spare space that goes before the content: 0 packs it at the left or top, 1 at the
// right or bottom.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    return axis == 0 ? AnchorFractionX(childAlignment_) : AnchorFractionFromTop(childAlignment_);
}

// Distance from the left or top edge to the content. A width of 300 with padding of 10 on both
// sides and content of 180 leaves 100 spare, so centred content starts at 10 + 50 = 60. If the
// content is too large the surplus is negative, and centred content sticks out on both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float requiredSpace = requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const float available = Axis(rectTransform()->rect().size(), axis);
    const float surplus = available - requiredSpace;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

// Takes pos as the distance from the parent's left or top edge to the child's near edge. A
// negative size means the child keeps the size it has.
void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size, float scaleFactor) {
    if (rect == nullptr) return;
    // Children are placed from the parent's top-left corner.
    rect->SetAnchorMin({0.0f, 1.0f});
    rect->SetAnchorMax({0.0f, 1.0f});
    Vector2 sd = rect->sizeDelta();
    if (size >= 0.0f) {
        (axis == 0 ? sd.x : sd.y) = size;
        rect->SetSizeDelta(sd);
    }
    // Read back after the optional change, so the position is right for both resized and untouched
    // children.
    const float s = Axis(rect->sizeDelta(), axis);
    const float p = Axis(rect->pivot(), axis);
    // The anchored position locates the pivot, and y points up, hence the minus signs. On the
    // vertical axis, pos 20, size 40, pivot 0.5 and scale 1 give -20 - 20 = -40.
    Vector2 ap = rect->anchoredPosition();
    (axis == 0 ? ap.x : ap.y) = axis == 0 ? pos + s * p * scaleFactor : -pos - s * (1.0f - p) * scaleFactor;
    rect->SetAnchoredPosition(ap);
}

void LayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                                float& preferred, float& flexible) const {
    // A child whose size is not controlled reports its present size as both minimum and preferred,
    // so it can neither shrink nor grow by itself.
    if (!controlSize) {
        min = Axis(child->sizeDelta(), axis);
        preferred = min;
        flexible = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Raises the weight to at least 1, so children that ask for no extra space still get a share,
    // while larger weights keep their advantage.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

// Adds up what the children need on one axis, padding included, and stores it for
// SetChildrenAlongAxis.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const bool controlSize = control_[axis];
    const bool useScale = scale_[axis];
    const bool forceExpand = forceExpand_[axis];
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0.0f;
    // True when the axis runs across the stacking direction: the vertical axis of a row or the
    // horizontal axis of a column.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    for (RectTransform* child : rectChildren_) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (useScale) {
            const float s = Axis3(child->localScale(), axis);
            min *= s;
            preferred *= s;
            flexible *= s;
        }
        // Across the stack the largest child decides. Along it, the sizes and gaps add up.
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    // Each child added a gap, but there is none after the last. Three children of 50 with spacing
    // 10 and padding 20 come to 200, then 190.
    if (!alongOtherAxis && !rectChildren_.empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    // A child may prefer less than its minimum; the total must not, because the interpolation in
    // SetChildrenAlongAxis runs from minimum to preferred.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Needs the totals that CalcAlongAxis stored for the same axis, and reads the group's current
// rect, so the group's own size must be settled first.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = Axis(rectTransform()->rect().size(), axis);
    const bool controlSize = control_[axis];
    const bool useScale = scale_[axis];
    const bool forceExpand = forceExpand_[axis];
    const float alignment = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const int count = static_cast<int>(rectChildren_.size());
    // Reversal changes only the order of the walk. Positions still grow from the left or top, so
    // the last child comes first.
    const int start = reverse_ ? count - 1 : 0;
    const int end = reverse_ ? -1 : count;
    const int step = reverse_ ? -1 : 1;
    if (alongOtherAxis) {
        const float inner = size - static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
        for (int i = start; i != end; i += step) {
            RectTransform* child = rectChildren_[static_cast<size_t>(i)];
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            const float scale = useScale ? Axis3(child->localScale(), axis) : 1.0f;
            // With an inner size of 100, a minimum of 20 and a preferred size of 60, a child
            // without flexibility gets 60 and a flexible one gets 100.
            const float required = std::clamp(inner, min, flexible > 0.0f ? size : std::max(min, preferred));
            const float startOffset = GetStartOffset(axis, required * scale);
            if (controlSize) {
                SetChildAlongAxis(child, axis, startOffset, required, scale);
            } else {
                // An uncontrolled child can be smaller than its slot, so it is aligned inside it:
                // a child of 40 in a slot of 100, centred, moves by 30.
                const float offsetInCell = (required - Axis(child->sizeDelta(), axis)) * alignment;
                SetChildAlongAxis(child, axis, startOffset + offsetInCell, -1.0f, scale);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
    float itemFlexibleMultiplier = 0.0f;
    // Both values include the padding, so the difference is purely spare space.
    const float surplus = size - totalPreferred_[axis];
    if (surplus > 0.0f) {
        if (totalFlexible_[axis] == 0.0f) {
            // Nobody can absorb the spare space, so the whole run is shifted by the alignment. The
            // padding is taken off because GetStartOffset adds it again.
            pos = GetStartOffset(axis, totalPreferred_[axis] - static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical()));
        } else if (totalFlexible_[axis] > 0.0f) {
            // Spare space per unit of weight: 100 spare with weights 1 and 3 gives 25, so the
            // children grow by 25 and 75.
            itemFlexibleMultiplier = surplus / totalFlexible_[axis];
        }
    }
    float minMaxLerp = 0.0f;
    if (totalMin_[axis] != totalPreferred_[axis]) {
        // How far the children may grow from minimum to preferred. Totals of 100 and 200 in a size
        // of 150 give 0.5; below 100 it stays at 0 and the children overflow rather than shrink
        // further.
        minMaxLerp = Mathf::Clamp01((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]));
    }
    for (int i = start; i != end; i += step) {
        RectTransform* child = rectChildren_[static_cast<size_t>(i)];
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        const float scale = useScale ? Axis3(child->localScale(), axis) : 1.0f;
        float childSize = Mathf::Lerp(min, preferred, minMaxLerp);
        childSize += flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize, scale);
        } else {
            const float offsetInCell = (childSize - Axis(child->sizeDelta(), axis)) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell, -1.0f, scale);
        }
        // The scaled size moves the cursor, which matches CalcAlongAxis: it scaled the weights as
        // well, so the scaled shares add up to the surplus.
        pos += childSize * scale + spacing_;
    }
}

// The children must be collected before they are measured; the vertical passes rely on the same
// list.
void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

// Same order as for the row, but with the column flag, so widths are compared instead of added.
void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

namespace {
// Division rounded up: 7 items at 3 per line need (7 + 2) / 3 = 3 lines. A line size of zero or
// less returns the count itself.
int CeilCount(int count, int per) { return per <= 0 ? count : (count + per - 1) / per; }
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(rectChildren_.size());
    int minColumns = 1, preferredColumns = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilCount(count, constraintCount_);
    } else {
        minColumns = 1;
        // Aims for a roughly square grid: 10 children have a root of about 3.16, so 4 columns are
        // preferred, though 1 is accepted as the minimum.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    const float pad = static_cast<float>(padding_.horizontal());
    // Each column is counted with a gap and the last gap is removed: 4 columns of 100 with spacing
    // 10 and padding 20 need 20 + 440 - 10 = 450.
    SetLayoutInputForAxis(pad + (cellSize_.x + spacing_.x) * static_cast<float>(minColumns) - spacing_.x,
                          pad + (cellSize_.x + spacing_.x) * static_cast<float>(preferredColumns) - spacing_.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(rectChildren_.size());
    int minRows = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        minRows = CeilCount(count, constraintCount_);
    } else if (constraint_ == Constraint::FixedRowCount) {
        minRows = constraintCount_;
    } else {
        // Uses the real width, so the horizontal layout must already have sized this group;
        // otherwise the row count is based on an old width.
        const float width = rectTransform()->rect().width;
        // Adding one spacing makes up for the missing gap after the last column. A width of 340
        // with padding 20, cells of 100 and spacing 10 gives 330 / 110 = 3. The small extra keeps
        // rounding from losing a column that fits exactly.
        const int cellCountX = std::max(1, static_cast<int>(std::floor((width - static_cast<float>(padding_.horizontal()) + spacing_.x + 0.001f) /
                                                                       (cellSize_.x + spacing_.x))));
        minRows = CeilCount(count, cellCountX);
    }
    const float minSpace = static_cast<float>(padding_.vertical()) + (cellSize_.y + spacing_.y) * static_cast<float>(minRows) - spacing_.y;
    // The minimum equals the preferred height, since once the columns are known the rows cannot be
    // compressed.
    SetLayoutInputForAxis(minSpace, minSpace, -1.0f, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const int count = static_cast<int>(rectChildren_.size());
    if (axis == 0) {
        // Sizes on the horizontal pass, positions on the vertical one.
        for (RectTransform* child : rectChildren_) {
            child->SetAnchorMin({0.0f, 1.0f});
            child->SetAnchorMax({0.0f, 1.0f});
            child->SetSizeDelta(cellSize_);
        }
        return;
    }
    const Rect r = rectTransform()->rect();
    int cellCountX = 1, cellCountY = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        cellCountX = constraintCount_;
        // The second count grows only when the children do not fit in a single line.
        if (count > cellCountX) cellCountY = CeilCount(count, cellCountX);
    } else if (constraint_ == Constraint::FixedRowCount) {
        cellCountY = constraintCount_;
        if (count > cellCountY) cellCountX = CeilCount(count, cellCountY);
    } else {
        // A step of zero or less cannot be used as a divisor. The axis then counts as unlimited,
        // and the clamps below bring it down to the cells in use.
        cellCountX = cellSize_.x + spacing_.x <= 0.0f
                         ? INT_MAX
                         : std::max(1, static_cast<int>(std::floor((r.width - static_cast<float>(padding_.horizontal()) + spacing_.x + 0.001f) /
                                                                   (cellSize_.x + spacing_.x))));
        cellCountY = cellSize_.y + spacing_.y <= 0.0f
                         ? INT_MAX
                         : std::max(1, static_cast<int>(std::floor((r.height - static_cast<float>(padding_.vertical()) + spacing_.y + 0.001f) /
                                                                   (cellSize_.y + spacing_.y))));
    }
    // Splits the corner value into two flips: the remainder mirrors columns to the right, the
    // quotient mirrors rows to the bottom. A value of 2 gives 0 and 1, so only the rows are
    // mirrored.
    const int cornerX = static_cast<int>(startCorner_) % 2;
    const int cornerY = static_cast<int>(startCorner_) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (startAxis_ == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // Limits the block to the cells in use, so alignment does not count empty columns: 2
        // children in a 3 column grid form a block 2 wide.
        actualX = std::clamp(cellCountX, 1, std::max(1, count));
        actualY = std::clamp(cellCountY, 1, std::max(1, CeilCount(count, cellsPerMainAxis)));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, std::max(1, count));
        actualX = std::clamp(cellCountX, 1, std::max(1, CeilCount(count, cellsPerMainAxis)));
    }
    const Vector2 required{static_cast<float>(actualX) * cellSize_.x + static_cast<float>(actualX - 1) * spacing_.x,
                           static_cast<float>(actualY) * cellSize_.y + static_cast<float>(actualY - 1) * spacing_.y};
    // Padding is added here, so the required size above must hold only cells and gaps.
    const Vector2 startOffset{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        int px, py;
        // With 3 cells per line, child 5 lands in column 2 of row 1 when rows fill first, and in
        // column 1 of row 2 when columns do.
        if (startAxis_ == Axis::Horizontal) {
            px = i % cellsPerMainAxis;
            py = i / cellsPerMainAxis;
        } else {
            px = i / cellsPerMainAxis;
            py = i % cellsPerMainAxis;
        }
        // Mirrors within the used block, not the whole grid: with 3 columns in use, column 0
        // becomes 2.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        RectTransform* child = rectChildren_[static_cast<size_t>(i)];
        // An offset of 10 with cells of 100 and spacing 10 puts column 2 at 230.
        SetChildAlongAxis(child, 0, startOffset.x + (cellSize_.x + spacing_.x) * static_cast<float>(px), cellSize_.x);
        SetChildAlongAxis(child, 1, startOffset.y + (cellSize_.y + spacing_.y) * static_cast<float>(py), cellSize_.y);
    }
}

}  // namespace engine
