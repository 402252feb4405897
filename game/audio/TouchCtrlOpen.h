#pragma once
// Base of an image toggle button: a click flips isOpen, the image shows OpenSP or CloseSP, and
// OpenEvent or CloseEvent applies the state. At its start it reads the state (StartInit) and
// applies it once. The image and the button are the ones on its own object.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class Button;
class Image;
class Sprite;
}  // namespace engine

namespace game::MusicController_Quillet {

class TouchCtrlOpen : public engine::Component {
public:
    // Flips the state and applies it (what a click does).
    void ButtonClick();
    // Shows the sprite of the state, then runs OpenEvent or CloseEvent.
    void RefeshImage();
    bool IsOpen() const { return isOpen; }

    std::shared_ptr<engine::Sprite> OpenSP;
    std::shared_ptr<engine::Sprite> CloseSP;

protected:
    virtual void OpenEvent() = 0;
    virtual void CloseEvent() = 0;
    // Reads the current state into isOpen.
    virtual void StartInit() = 0;

    void Awake() override;
    // Listens to the button, reads the state and applies it.
    void Start() override;
    void OnDestroy() override;

    bool isOpen = false;

private:
    engine::Ref<engine::Image> image_;
    engine::Ref<engine::Button> btn_;
};

}  // namespace game::MusicController_Quillet
