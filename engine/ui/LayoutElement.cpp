/*
 * Marks the object's layout dirty whenever the element is switched on or off or a setter runs.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/ui/UiState.h"

namespace engine {

void LayoutElement::OnEnable() { SetLayoutDirty(); }
void LayoutElement::OnDisable() { SetLayoutDirty(); }

void LayoutElement::SetLayoutDirty() {
    if (UiState* ui = CurrentUiState()) ui->MarkLayoutDirty(gameObject());
}

}  // namespace engine
