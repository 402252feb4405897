#include "game/ui/AI_ActivePropBtnUI.h"

#include "game/props/ActiveItemBase.h"

#include "engine/ui/Image.h"

namespace game {

void AI_ActivePropBtnUI::Init(std::shared_ptr<ActiveItemBase> item) {
    activeItem = std::move(item);
    SetIcon(iconImage.get(), activeItem.get());
    RefreshActiveFill(coolDownSP.get(), activeItem.get());
}

const ItemBase* AI_ActivePropBtnUI::TipItem() const { return activeItem.get(); }

// The prop's cooldown runs on the match clock, so the fill stands still while the match is paused.
void AI_ActivePropBtnUI::Update() { RefreshActiveFill(coolDownSP.get(), activeItem.get()); }

}  // namespace game
