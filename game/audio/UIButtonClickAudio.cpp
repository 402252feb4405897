/*
 * Connects a button's click to a shared sound, looking up the clip and the controller at each
 * click instead of holding on to them.
 */
#include "game/audio/UIButtonClickAudio.h"

#include "game/audio/AudioManager.h"
#include "game/audio/MusicController.h"

#include "engine/audio/AudioClip.h"
#include "engine/ui/Button.h"

namespace game {

void UIButtonClickAudio::Awake() {
    button_ = GetComponent<engine::Button>();
    if (button_) button_->onClick.Add(this, &UIButtonClickAudio::PlayClickSound);
}

void UIButtonClickAudio::OnDestroy() {
    // Undoes the listener added in Awake, so the button does not call into a destroyed component.
    if (button_) button_->onClick.Remove(this, &UIButtonClickAudio::PlayClickSound);
}

void UIButtonClickAudio::PlayClickSound() {
    const AudioManager* clips = AudioManager::Instance();
    if (clips == nullptr || !clips->UIButtonClick1) return;
    if (MusicController* music = MusicController::Instance()) music->PlayEffectByFrame(clips->UIButtonClick1, true);
}

}  // namespace game
