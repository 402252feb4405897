#pragma once
// One of the opponent's active-prop icons: the prop's icon and its cooldown fill; a click shows the tip only.

#include "game/ui/ItemPropBtnUIBase.h"

#include <memory>

namespace game {

class ActiveItemBase;

class AI_ActivePropBtnUI : public ItemPropBtnUIBase {
public:
    // Binds the button to the prop (none allowed) and shows it at once.
    void Init(std::shared_ptr<ActiveItemBase> item);
    const ItemBase* TipItem() const override;

    std::shared_ptr<ActiveItemBase> activeItem;
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Image> coolDownSP;   // a filled image

protected:
    void Update() override;
};

}  // namespace game
