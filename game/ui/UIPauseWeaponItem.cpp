/*
 * Turns one weapon item into a picture and a frame. SetWeapon looks up the item's weapon through
 * GameManager and lets its grade choose the frame; without a manager, a library or a match, the
 * item's own quality chooses. Both choosers return references to this component's sprite members,
 * valid only while it lives.
 */
#include "game/ui/UIPauseWeaponItem.h"

#include "game/heroes/WeaponItemBase.h"
#include "game/heroes/WeaponLibrarySO.h"
#include "game/match/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace game {

const std::shared_ptr<engine::Sprite>& UIPauseWeaponItem::GetGradeSprite(WeaponGrade grade) const {
    switch (grade) {
    case WeaponGrade::绿色: return greenGradeSprite;
    case WeaponGrade::蓝色: return blueGradeSprite;
    case WeaponGrade::紫色: return purpleGradeSprite;
    // Gold uses the orange frame, the same one GetQualitySprite gives for 传说.
    case WeaponGrade::金色: return orangeGradeSprite;
    default: return whiteGradeSprite;
    }
}

// Quality runs in a different colour order from grade: 史诗 is purple and 卓越 blue.
const std::shared_ptr<engine::Sprite>& UIPauseWeaponItem::GetQualitySprite(ItemQuality quality) const {
    switch (quality) {
    case ItemQuality::稀有: return greenGradeSprite;
    case ItemQuality::史诗: return purpleGradeSprite;
    case ItemQuality::传说: return orangeGradeSprite;
    case ItemQuality::卓越: return blueGradeSprite;
    default: return whiteGradeSprite;
    }
}

void UIPauseWeaponItem::SetWeapon(const WeaponItemBase* item) {
    if (item == nullptr) {
        // A later call with an item does not switch the object on again; the caller does that, as
        // UIPauseLootList::Refresh does.
        gameObject()->SetActive(false);
        return;
    }
    if (weaponIcon) {
        weaponIcon->SetSprite(item->Icon().empty() ? nullptr : engine::Sprites::Load(item->Icon()));
        // Without a picture the image would draw a plain box.
        weaponIcon->SetEnabled(weaponIcon->sprite() != nullptr);
    }
    const WeaponBase* weapon = nullptr;
    if (const GameManager* manager = GameManager::Instance(); manager != nullptr && manager->WeaponLibrary() != nullptr) {
        manager->WeaponLibrary()->TryGetWeaponById(item->WeaponId(), weapon);
    }
    if (gradeImage) gradeImage->SetSprite(weapon != nullptr ? GetGradeSprite(weapon->Grade()) : GetQualitySprite(item->Quality()));
}

}  // namespace game
