#pragma once
// Binds the slider on its own object to the music volume (MusicController::BgVolume, which sets
// the music channel at once). At its start the slider shows the current value; every change of
// the slider writes it back.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Slider;
}

namespace game::MusicController_Quillet {

class BGMSlider : public engine::Component {
public:
    engine::Slider* slider() const { return slider_.get(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnValueChanged(float value);

    engine::Ref<engine::Slider> slider_;
};

}  // namespace game::MusicController_Quillet
