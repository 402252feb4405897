#pragma once
// The settings page, opened from the start page: the music and effect volume sliders (0..1),
// which act on the music controller at once, the switch for the match's floating damage and heal
// numbers (kept for this run only), and the close button, which has the volumes saved. The page
// keeps no values of its own and wires its controls once.

#include "game/ui/PageBase.h"

#include "engine/core/Object.h"

namespace engine {
class Button;
class Slider;
class Toggle;
}  // namespace engine

namespace game {

class UISetting : public PageBase {
public:
    // Both show the page, wire the controls if not yet done, then show the current values.
    void Open() override;
    void Open(int para) override;
    // Saves the volumes, then closes the page through the page manager (or hides it without one).
    void OnCloseClicked();

    bool IsInitialized() const { return initialized; }

    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> effectSlider;
    engine::Ref<engine::Toggle> showDamageToggle;
    engine::Ref<engine::Button> closeButton;

protected:
    void Awake() override;

private:
    void WireControls();
    void ShowValues();
    void OnMusicSliderChanged(float value);
    void OnEffectSliderChanged(float value);
    void OnShowDamageChanged(bool on);

    bool initialized = false;
};

}  // namespace game
