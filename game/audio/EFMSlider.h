#pragma once
// Binds the slider on its own object to the effect volume (MusicController::effectVolume: effects
// started afterwards use it, a running continuous loop within a frame). At its start the slider
// shows the current value; every change of the slider writes it back.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Slider;
}

namespace game::MusicController_Quillet {

class EFMSlider : public engine::Component {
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
