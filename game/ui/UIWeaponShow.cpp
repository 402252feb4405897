/*
 * Fills the detail panel from one weapon and moves the quality marker to its grade, using the row
 * of slots that Awake collects.
 */
#include "game/ui/UIWeaponShow.h"

#include "game/heroes/WeaponBase.h"
#include "game/ui/UIWeaponItem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>

namespace game {

void UIWeaponShow::Awake() {
    qualitys.clear();
    if (!weaponqualitysPa) return;
    // The first child is skipped, so the index equals the grade: grade 0 is child 1 and grade 3 is
    // child 4.
    for (int i = 1; i < weaponqualitysPa->childCount(); ++i) {
        qualitys.emplace_back(dynamic_cast<engine::RectTransform*>(weaponqualitysPa->GetChild(i)));
    }
}

void UIWeaponShow::ShowWeaponInfo(const WeaponBase* weapon, const std::shared_ptr<engine::Sprite>& icon) {
    // Set before the null check, so a call without a weapon still changes the icon but leaves the
    // rest.
    if (weaponIcon) weaponIcon->SetSprite(icon);
    if (weapon == nullptr) return;
    const int grade = static_cast<int>(weapon->grade);
    if (weaponname) weaponname->SetText(weapon->weaponName);
    if (weaponGradeFrame) {
        weaponGradeFrame->SetSprite(
            PickGradeFrame(grade, whiteGradeFrame, greenGradeFrame, blueGradeFrame, purpleGradeFrame, orangeGradeFrame));
    }
    if (weapondesc) weapondesc->SetText(weapon->weaponDescription);
    if (weaponattack) weaponattack->SetText(std::to_string(weapon->attackDamage));
    // A grade outside the row leaves the marker where it was.
    if (weaponqualitySign && grade >= 0 && grade < static_cast<int>(qualitys.size()) && qualitys[static_cast<size_t>(grade)]) {
        const engine::Vector2 at = weaponqualitySign->anchoredPosition();
        // Only x follows the slot; the marker keeps its own height.
        weaponqualitySign->SetAnchoredPosition({qualitys[static_cast<size_t>(grade)]->anchoredPosition().x, at.y});
    }
}

}  // namespace game
