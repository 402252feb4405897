#pragma once
// The parts of one offer card of the mysterious shop; the card template carries it and the shop
// fills a copy per offer. Any part may be missing: the shop skips what is not there.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class MysteriousShopItemView : public engine::Component {
public:
    engine::Text* ItemNameText() const { return itemNameText.get(); }
    engine::Text* ItemDescriptionText() const { return itemDescriptionText.get(); }
    engine::Image* QualityBackground() const { return qualityBackground.get(); }
    engine::Image* ItemIcon() const { return itemIcon.get(); }
    engine::Button* SelectButton() const { return selectButton.get(); }
    engine::GameObject* BuyingDisplay() const { return buyingDisplay.get(); }
    engine::GameObject* SoldOutDisplay() const { return soldOutDisplay.get(); }
    engine::Image* PurchaseTypeImage() const { return purchaseTypeImage.get(); }
    engine::Text* BuyingPriceText() const { return buyingPriceText.get(); }

    engine::Ref<engine::Text> itemNameText;
    engine::Ref<engine::Text> itemDescriptionText;
    engine::Ref<engine::Image> qualityBackground;
    engine::Ref<engine::Image> itemIcon;
    engine::Ref<engine::Button> selectButton;
    engine::Ref<engine::GameObject> buyingDisplay;
    engine::Ref<engine::GameObject> soldOutDisplay;
    engine::Ref<engine::Image> purchaseTypeImage;
    engine::Ref<engine::Text> buyingPriceText;
};

}  // namespace game
