/*
 * Resizes its own rect, one axis at a time, to the size LayoutUtility reports for it. Changing a
 * fit mode or switching the component only marks the layout dirty; the resizing happens when
 * SetLayoutHorizontal and SetLayoutVertical are called.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiState.h"

namespace engine {

void ContentSizeFitter::OnEnable() { SetLayoutDirty(); }
void ContentSizeFitter::OnDisable() { SetLayoutDirty(); }

void ContentSizeFitter::SetLayoutDirty() {
    if (UiState* ui = CurrentUiState()) ui->MarkLayoutDirty(gameObject());
}

void ContentSizeFitter::Fit(int axis) {
    auto* rt = ComponentCast<RectTransform>(transform());
    if (rt == nullptr) return;
    const FitMode mode = axis == 0 ? horizontalFit_ : verticalFit_;
    // An unconstrained axis is not written, so its size stays whatever else set it.
    if (mode == FitMode::Unconstrained) return;
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::SetLayoutHorizontal() { Fit(0); }
void ContentSizeFitter::SetLayoutVertical() { Fit(1); }

}  // namespace engine
