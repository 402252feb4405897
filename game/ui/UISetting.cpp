/*
 * Ties the settings page's controls straight to the music controller and the damage number switch:
 * opening the page reads the current values from them, moving a control writes them back, and
 * closing it has the volumes saved.
 */
#include "game/ui/UISetting.h"

#include "game/audio/MusicController.h"
#include "game/match/DamageTextManager.h"
#include "game/ui/UIManager.h"

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace game {

void UISetting::Awake() { WireControls(); }

void UISetting::Open() {
    PageBase::Open();
    WireControls();
    ShowValues();
}

void UISetting::Open(int para) {
    PageBase::Open(para);
    WireControls();
    ShowValues();
}

void UISetting::WireControls() {
    // Awake and both Open overloads come through here, so the flag keeps a handler from being
    // added twice. A control that is unset at the first call stays unwired.
    if (initialized) return;
    initialized = true;
    if (musicSlider) musicSlider->onValueChanged.Add(this, &UISetting::OnMusicSliderChanged);
    if (effectSlider) effectSlider->onValueChanged.Add(this, &UISetting::OnEffectSliderChanged);
    if (showDamageToggle) showDamageToggle->onValueChanged.Add(this, &UISetting::OnShowDamageChanged);
    if (closeButton) closeButton->onClick.Add(this, &UISetting::OnCloseClicked);
}

// Each control's own change action writes the same value back.
void UISetting::ShowValues() {
    // Without a music controller the sliders keep their positions; the toggle is still set, as its
    // switch needs no instance.
    MusicController* music = MusicController::Instance();
    if (musicSlider && music != nullptr) musicSlider->SetValue(music->BgVolume());
    if (effectSlider && music != nullptr) effectSlider->SetValue(music->effectVolume);
    if (showDamageToggle) showDamageToggle->SetIsOn(DamageTextManager::ShowDamageEnabled());
}

void UISetting::OnMusicSliderChanged(float value) {
    if (MusicController* music = MusicController::Instance()) music->SetBgVolume(value);
}

void UISetting::OnEffectSliderChanged(float value) {
    if (MusicController* music = MusicController::Instance()) music->effectVolume = value;
}

void UISetting::OnShowDamageChanged(bool on) { DamageTextManager::SetShowDamageEnabled(on); }

void UISetting::OnCloseClicked() {
    // Saving does not depend on the page manager, so it also happens when the page merely hides
    // itself.
    if (MusicController* music = MusicController::Instance()) music->SaveChangeVolume();
    if (UIManager* pages = UIManager::Instance()) {
        pages->ClosePage<UISetting>();
    } else {
        Close();
    }
}

}  // namespace game
