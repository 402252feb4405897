#pragma once
// The start page's energy display: the energy as a number and a bar, and one of two indicators
// for plenty or little energy, always the value GameData holds (the service's). The "+" button
// opens the refill panel, which its own close button hides again. Lives on the start page, which
// holds it but does not drive it; the page manager never opens it.

#include "game/ui/PageBase.h"

#include "engine/core/Object.h"

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace game {

class UIEnergy : public PageBase {
public:
    // Rewrites the text, the bar and the indicators from GameData.
    void RefreshView();
    void OpenEnergyPanel();
    void CloseEnergyPanel();

    bool IsInitialized() const { return initialized; }

    int maxEnergy = 30;                        // from GameData's maximum at creation, at least 1
    engine::Ref<engine::Text> energyText;      // optional
    engine::Ref<engine::Slider> energySlider;  // optional
    engine::Ref<engine::GameObject> EnergyUi;  // the refill panel
    engine::Ref<engine::GameObject> abundantEnergyDisplay;
    engine::Ref<engine::GameObject> insufficientEnergyDisplay;
    int abundantEnergyThreshold = 20;
    engine::Ref<engine::Button> openergyui;
    engine::Ref<engine::Button> closeEnergyUi;   // the refill panel's close button
    engine::Ref<engine::Button> leftbn;          // the ad refill
    engine::Ref<engine::Button> rightbn;         // the coin refill
    engine::Ref<engine::Text> leftRemainingText;
    engine::Ref<engine::Text> rightRemainingText;

protected:
    void Awake() override;
    void Update() override;

private:
    bool initialized = false;
    // What the view shows now; the per-frame refresh writes only when one of them changed.
    int shownEnergy_ = -1;
    int shownMaxEnergy_ = -1;
};

}  // namespace game
