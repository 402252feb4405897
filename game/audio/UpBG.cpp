/*
 * Plays one music clip at a time on an AudioSource found on this object or its children, and
 * recomputes its level from the controller's music volume at each update. Without a source,
 * playing, stopping and updating do nothing.
 */
#include "game/audio/UpBG.h"

#include "game/audio/MusicController.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"

namespace game::MusicController_Quillet {

void UpBG::Awake() { ad_ = GetComponentInChildren<engine::AudioSource>(true); }

void UpBG::Play(const std::shared_ptr<engine::AudioClip>& clip, bool isLoop,
                const std::shared_ptr<engine::AudioMixerGroup>& mixer) {
    if (!ad_) return;
    const MusicController* music = MusicController::Instance();
    ad_->SetClip(clip);
    ad_->SetVolume(music != nullptr ? music->BgVolume() : 1.0f);
    ad_->SetLoop(isLoop);
    ad_->SetOutputAudioMixerGroup(mixer);
    ad_->Play();
}

void UpBG::RePlay() {
    if (ad_) ad_->Play();
}

void UpBG::Stop() {
    if (ad_) ad_->Stop();
}

// Layers follow the music volume but not the music switch. SetVolume does nothing when the
// value holds.
void UpBG::Update() {
    if (!ad_) return;
    // With targetVolume 0.4 and a music volume of 0.5 the channel is set to 0.2.
    if (const MusicController* music = MusicController::Instance()) ad_->SetVolume(targetVolume * music->BgVolume());
}

}  // namespace game::MusicController_Quillet
