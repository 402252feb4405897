/*
 * Drives a two-state image button: the engine callbacks find the widgets and hook up the click,
 * and RefeshImage passes isOpen on to the sprite and the subclass's events.
 */
#include "game/audio/TouchCtrlOpen.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace game::MusicController_Quillet {

void TouchCtrlOpen::Awake() {
    image_ = GetComponent<engine::Image>();
    btn_ = GetComponent<engine::Button>();
}

void TouchCtrlOpen::Start() {
    if (btn_) btn_->onClick.Add(this, &TouchCtrlOpen::ButtonClick);
    // StartInit has to come before RefeshImage, or the default closed state would be applied
    // instead of the one read.
    StartInit();
    RefeshImage();
}

void TouchCtrlOpen::OnDestroy() {
    if (btn_) btn_->onClick.Remove(this, &TouchCtrlOpen::ButtonClick);
}

void TouchCtrlOpen::ButtonClick() {
    isOpen = !isOpen;
    RefeshImage();
}

void TouchCtrlOpen::RefeshImage() {
    if (image_) image_->SetSprite(isOpen ? OpenSP : CloseSP);
    if (isOpen) {
        OpenEvent();
    } else {
        CloseEvent();
    }
}

}  // namespace game::MusicController_Quillet
