/*
 * Rebuilds one loot list from scratch on each Refresh: old icons go, each present weapon gets a
 * new one, and the number made decides whether the icons or the empty display is seen.
 */
#include "game/ui/UIPauseLootList.h"

#include "game/ui/UIPauseWeaponItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace game {

void UIPauseLootList::Refresh(const std::vector<const WeaponItemBase*>& weapons, const std::string& iconTemplate) {
    if (titleText) titleText->SetText(title);
    iconCount_ = 0;
    if (itemParent) {
        // Destruction waits for the frame's end: hide the old icons now so no layout counts them.
        for (int i = itemParent->childCount() - 1; i >= 0; --i) {
            engine::GameObject* old = itemParent->GetChild(i)->gameObject();
            old->SetActive(false);
            engine::Object::Destroy(old);
        }
        if (!iconTemplate.empty()) {
            for (const WeaponItemBase* weapon : weapons) {
                if (weapon == nullptr) continue;
                engine::GameObject* icon = engine::Templates::Instantiate(iconTemplate, itemParent.get());
                // The remaining weapons use the same template, so one failure ends the loop. The
                // icons made so far stay and are counted.
                if (icon == nullptr) break;
                if (auto* view = icon->GetComponent<UIPauseWeaponItem>()) view->SetWeapon(weapon);
                icon->SetActive(true);
                ++iconCount_;
            }
        }
    }
    // Without an itemParent or a template path the count stays 0, so the empty display shows even
    // when there are weapons.
    if (emptyDisplay) emptyDisplay->SetActive(iconCount_ == 0);
    if (itemParent) itemParent->gameObject()->SetActive(iconCount_ > 0);
}

}  // namespace game
