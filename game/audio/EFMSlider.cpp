#include "game/audio/EFMSlider.h"

#include "game/audio/MusicController.h"

#include "engine/ui/Slider.h"

namespace game::MusicController_Quillet {

void EFMSlider::Awake() { slider_ = GetComponent<engine::Slider>(); }

// The value is set before listening, so showing the current volume writes nothing back.
void EFMSlider::Start() {
    if (!slider_) return;
    if (const MusicController* music = MusicController::Instance()) slider_->SetValue(music->effectVolume);
    slider_->onValueChanged.Add(this, &EFMSlider::OnValueChanged);
}

void EFMSlider::OnDestroy() {
    if (slider_) slider_->onValueChanged.Remove(this, &EFMSlider::OnValueChanged);
}

void EFMSlider::OnValueChanged(float /*value*/) {
    if (!slider_) return;
    if (MusicController* music = MusicController::Instance()) music->effectVolume = slider_->value();
}

}  // namespace game::MusicController_Quillet
