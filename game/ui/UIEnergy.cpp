#include "game/ui/UIEnergy.h"

#include "game/online/GameData.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace game {

void UIEnergy::Awake() {
    if (const GameData* data = GameData::Instance()) maxEnergy = std::max(1, data->MaxEnergy);
    if (openergyui) openergyui->onClick.Add(this, &UIEnergy::OpenEnergyPanel);
    if (closeEnergyUi) closeEnergyUi->onClick.Add(this, &UIEnergy::CloseEnergyPanel);
    initialized = true;
    RefreshView();
}

void UIEnergy::Update() {
    if (!initialized) return;
    const GameData* data = GameData::Instance();
    if (data != nullptr && data->CurrentEnergy() == shownEnergy_ && maxEnergy == shownMaxEnergy_) return;
    RefreshView();
}

void UIEnergy::RefreshView() {
    const GameData* data = GameData::Instance();
    const int energy = data != nullptr ? data->CurrentEnergy() : 0;
    shownEnergy_ = energy;
    shownMaxEnergy_ = maxEnergy;
    if (energyText) energyText->SetText(engine::Format("<color=#FFCC67>{0}</color>/{1}", energy, maxEnergy));
    if (energySlider) {
        energySlider->SetMinValue(0.0f);
        energySlider->SetMaxValue(static_cast<float>(maxEnergy));
        energySlider->SetValueWithoutNotify(static_cast<float>(energy));
    }
    const bool abundant = energy >= abundantEnergyThreshold;
    if (abundantEnergyDisplay) abundantEnergyDisplay->SetActive(abundant);
    if (insufficientEnergyDisplay) insufficientEnergyDisplay->SetActive(!abundant);
}

void UIEnergy::OpenEnergyPanel() {
    if (EnergyUi) EnergyUi->SetActive(true);
}

void UIEnergy::CloseEnergyPanel() {
    if (EnergyUi) EnergyUi->SetActive(false);
}

}  // namespace game
