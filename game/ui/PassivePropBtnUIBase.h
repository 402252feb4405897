#pragma once
// A passive-prop icon of the HUD (the player's row and the opponent's): the prop's icon and, for a
// prop with a cooldown, its fill.

#include "game/ui/ItemPropBtnUIBase.h"

#include <memory>

namespace game {

class PassiveItemBase;

class PassivePropBtnUIBase : public ItemPropBtnUIBase {
public:
    // Binds the button to the prop (none allowed) and shows it at once.
    void Init(std::shared_ptr<PassiveItemBase> item);
    const ItemBase* TipItem() const override;
    const PassiveItemBase* PassiveItem() const { return passiveItem.get(); }

    std::shared_ptr<PassiveItemBase> passiveItem;
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Image> coolDownSP;   // a filled image

protected:
    void Update() override;
};

}  // namespace game
