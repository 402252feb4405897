#pragma once
// Gives the button on its own object the click sound (AudioManager's UIButtonClick1).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
}

namespace game {

class UIButtonClickAudio : public engine::Component {
public:
    // Plays the click sound once for this frame; nothing while the clip is unset.
    void PlayClickSound();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Button> button_;
};

}  // namespace game
