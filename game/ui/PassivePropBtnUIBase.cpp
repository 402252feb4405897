#include "game/ui/PassivePropBtnUIBase.h"

#include "game/props/PassiveItemBase.h"

#include "engine/ui/Image.h"

namespace game {

void PassivePropBtnUIBase::Init(std::shared_ptr<PassiveItemBase> item) {
    passiveItem = std::move(item);
    SetIcon(iconImage.get(), passiveItem.get());
    RefreshPassiveFill(coolDownSP.get(), passiveItem.get());
}

const ItemBase* PassivePropBtnUIBase::TipItem() const { return passiveItem.get(); }

// The prop's cooldown runs on the match clock, so the fill stands still while the match is paused.
void PassivePropBtnUIBase::Update() { RefreshPassiveFill(coolDownSP.get(), passiveItem.get()); }

}  // namespace game
