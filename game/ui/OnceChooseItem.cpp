/*
 * Switches between sibling tabs with no shared controller: a click reaches one tab, which searches
 * under its parent, shows itself and hides the others. No tab stores whether it is chosen; that
 * state lives in the active flags of the objects it refers to.
 */
#include "game/ui/OnceChooseItem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

#include <vector>

namespace game {

void OnceChooseItem::Awake() {
    if (chooseBtn) chooseBtn->onClick.Add(this, &OnceChooseItem::ChooseThis);
}

void OnceChooseItem::OnDestroy() {
    if (chooseBtn) chooseBtn->onClick.Remove(this, &OnceChooseItem::ChooseThis);
}

void OnceChooseItem::ChooseThis() {
    engine::Transform* parent = transform()->parent();
    // A tab without a parent has no siblings to search, so it only chooses itself.
    if (parent == nullptr) {
        Choose();
        return;
    }
    for (OnceChooseItem* tab : parent->gameObject()->GetComponentsInChildren<OnceChooseItem>(false)) {
        if (tab == this) {
            tab->Choose();
        } else {
            tab->UnChoose();
        }
    }
}

void OnceChooseItem::Choose() {
    if (showPage && !showPage->activeSelf()) showPage->SetActive(true);
    if (chooseShow) chooseShow->SetActive(true);
    if (chooseHide) chooseHide->SetActive(false);
}

void OnceChooseItem::UnChoose() {
    if (showPage && showPage->activeSelf()) showPage->SetActive(false);
    if (chooseShow) chooseShow->SetActive(false);
    if (chooseHide) chooseHide->SetActive(true);
}

}  // namespace game
