#include "game/audio/BGMSlider.h"

#include "game/audio/MusicController.h"

#include "engine/ui/Slider.h"

namespace game::MusicController_Quillet {

void BGMSlider::Awake() { slider_ = GetComponent<engine::Slider>(); }

// The value is set before listening, so showing the current volume writes nothing back.
void BGMSlider::Start() {
    if (!slider_) return;
    if (const MusicController* music = MusicController::Instance()) slider_->SetValue(music->BgVolume());
    slider_->onValueChanged.Add(this, &BGMSlider::OnValueChanged);
}

void BGMSlider::OnDestroy() {
    if (slider_) slider_->onValueChanged.Remove(this, &BGMSlider::OnValueChanged);
}

void BGMSlider::OnValueChanged(float /*value*/) {
    if (!slider_) return;
    if (MusicController* music = MusicController::Instance()) music->SetBgVolume(slider_->value());
}

}  // namespace game::MusicController_Quillet
