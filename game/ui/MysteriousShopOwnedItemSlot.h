#pragma once
// One owned prop slot of the mysterious shop: the carried prop's icon, its quality frame and a
// delete button. The shop finds the slots under its "主动道具" and "被动道具" groups and fills them
// from the loadout. Unset frames take the shop's prop frames when the slot is filled.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class Button;
class Image;
class Sprite;
}  // namespace engine

namespace game {

class ItemBase;

class MysteriousShopOwnedItemSlot : public engine::Component {
public:
    engine::Image* ItemImage() const { return itemImage.get(); }
    engine::Image* QualityBackground() const { return qualityBackground.get(); }
    engine::Button* DeleteButton() const { return deleteButton.get(); }

    // Shows the prop's icon, its frame and the delete button; with no prop, hides all three.
    void ShowItem(const ItemBase* item);
    void HideItem() { ShowItem(nullptr); }
    // Fills the frames left unset; set ones stay.
    void ConfigureQualitySprites(const std::shared_ptr<engine::Sprite>& rare, const std::shared_ptr<engine::Sprite>& epic,
                                 const std::shared_ptr<engine::Sprite>& legendary,
                                 const std::shared_ptr<engine::Sprite>& excellent);

    engine::Ref<engine::Image> itemImage;
    engine::Ref<engine::Image> qualityBackground;   // unset: the image on the icon's parent
    engine::Ref<engine::Button> deleteButton;       // unset: the first button below the slot
    std::shared_ptr<engine::Sprite> rareQualitySprite;
    std::shared_ptr<engine::Sprite> epicQualitySprite;
    std::shared_ptr<engine::Sprite> legendaryQualitySprite;
    std::shared_ptr<engine::Sprite> excellentQualitySprite;

private:
    void ResolveReferences();
};

}  // namespace game
