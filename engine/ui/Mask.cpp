/*
 * Tells the UI state when masking changes: turning either kind of mask on or off, or setting
 * whether its graphic shows, marks the object's structure changed. No clipping is done here.
 */
#include "engine/ui/Mask.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiState.h"

namespace engine {

namespace {
// Does nothing when there is no current UI state.
void Changed(const Component& mask) {
    if (UiState* ui = CurrentUiState()) ui->MarkStructureChanged(mask.gameObject());
}
}  // namespace

RectTransform* Mask::rectTransform() const { return ComponentCast<RectTransform>(transform()); }
void Mask::SetShowMaskGraphic(bool s) {
    showMaskGraphic_ = s;
    Changed(*this);
}
void Mask::OnEnable() { Changed(*this); }
void Mask::OnDisable() { Changed(*this); }

RectTransform* RectMask2D::rectTransform() const { return ComponentCast<RectTransform>(transform()); }
void RectMask2D::OnEnable() { Changed(*this); }
void RectMask2D::OnDisable() { Changed(*this); }

}  // namespace engine
