#include "engine/ui/Mask.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiState.h"

namespace engine {

namespace {
void Changed() {
    if (UiState* ui = CurrentUiState()) ui->MarkStructureChanged();
}
}  // namespace

RectTransform* Mask::rectTransform() const { return ComponentCast<RectTransform>(transform()); }
void Mask::SetShowMaskGraphic(bool s) {
    showMaskGraphic_ = s;
    Changed();
}
void Mask::OnEnable() { Changed(); }
void Mask::OnDisable() { Changed(); }

RectTransform* RectMask2D::rectTransform() const { return ComponentCast<RectTransform>(transform()); }
void RectMask2D::OnEnable() { Changed(); }
void RectMask2D::OnDisable() { Changed(); }

}  // namespace engine
