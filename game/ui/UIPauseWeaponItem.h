#pragma once
// One loot icon of the pause page: the weapon item's icon in a frame coloured by the weapon's
// grade, or by the item's quality when the weapon library does not know its weapon.

#include "game/heroes/WeaponBase.h"
#include "game/props/ItemBase.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace game {

class WeaponItemBase;

class UIPauseWeaponItem : public engine::Component {
public:
    // Fills the icon; with no item the icon hides itself.
    void SetWeapon(const WeaponItemBase* item);
    // The frames by grade and by quality; white for a value outside the table.
    const std::shared_ptr<engine::Sprite>& GetGradeSprite(WeaponGrade grade) const;
    const std::shared_ptr<engine::Sprite>& GetQualitySprite(ItemQuality quality) const;

    engine::Ref<engine::Image> gradeImage;   // the frame
    engine::Ref<engine::Image> weaponIcon;
    std::shared_ptr<engine::Sprite> whiteGradeSprite;
    std::shared_ptr<engine::Sprite> greenGradeSprite;
    std::shared_ptr<engine::Sprite> blueGradeSprite;
    std::shared_ptr<engine::Sprite> purpleGradeSprite;
    std::shared_ptr<engine::Sprite> orangeGradeSprite;
};

}  // namespace game
