// MusicController's sounds by name from the catalogue (Music_SO), music from a record, and the
// effects that hold their clip back for a while.

#include "game/audio/MusicController.h"

#include "game/audio/AudioMassage.h"
#include "game/audio/BGClipMassage.h"
#include "game/audio/Music_SO.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <string>

namespace game::MusicController_Quillet {

using engine::AudioClip;
using engine::AudioSource;
using engine::Log;

void MusicController::SetBGClipByMassage(const std::string& name_so) {
    const Music_SO* catalogue = Music_SO::Instance();
    if (catalogue == nullptr || !myAudio_) return;
    const Music_SO::MusicMessage* entry = catalogue->GetAudioBGMMassage(name_so);
    if (entry == nullptr) return;
    myAudio_->SetOutputAudioMixerGroup(entry->Mixer);
    SetBGClip(entry->audioClip, true);
    // Must follow SetBGClip, which sets the plain music volume: with bgVolume_ 0.8 and an entry
    // factor of 0.5 the channel ends at 0.4, and at 0 while music is off. The factor is not
    // stored, so later volume updates replace it.
    myAudio_->SetVolume(MusicVolume() * entry->volume);
    Log::Info(engine::Format("{0}xxx调用了播放背景音乐{1}", entry->audioClip ? entry->audioClip->name() : std::string(),
                             myAudio_->volume()),
              this);
}

void MusicController::SetBGClipByMassage(const BGClipMassage& massage) {
    if (!myAudio_) return;
    myAudio_->SetOutputAudioMixerGroup(massage.audioMixer);
    // The reset flag restarts the music even when the record names the clip already playing.
    SetBGClip(massage.audioClip, true);
    myAudio_->SetVolume(MusicVolume() * massage.volume);
    Log::Info(engine::Format("xxx调用了播放背景音乐{0}", myAudio_->volume()), this);
}

void MusicController::PlayEffectByFrameAndMassageName(const std::string& name_so) {
    const Music_SO* catalogue = Music_SO::Instance();
    if (catalogue == nullptr) return;
    const Music_SO::MusicMessage* entry = catalogue->GetAudioEFMMassage(name_so);
    if (entry == nullptr) return;
    // The product is passed as an explicit volume, so effectVolume is not applied a second time:
    // 0.5 times 0.6 plays at 0.3.
    PlayEffectByFrame(entry->audioClip, true, entry->volume * effectVolume, entry->Mixer);
}

void MusicController::PlayEffectByMassage(const AudioMassage* audioMassage, bool isJumpScene,
                                          std::optional<float> volume) {
    const float playVolume = EffectPlayVolume(volume);
    if (audioMassage == nullptr || !audioMassage->clip) return;
    const auto& held = audioMassageList_;
    // A held clip is dropped, not queued.
    if (std::find(held.begin(), held.end(), audioMassage->clip) != held.end()) return;
    StartRoutine(PlayAndBlockClip(audioMassage->clip, audioMassage->time, isJumpScene, playVolume));
}

// The block is per clip: two records with the same clip hold each other back.
engine::Routine MusicController::PlayAndBlockClip(std::shared_ptr<AudioClip> clip, float blockSeconds,
                                                  bool isJumpScene, float playVolume) {
    // The clip is held by value in the routine and in the list, so it stays alive through the
    // wait.
    audioMassageList_.push_back(clip);
    if (isJumpScene) {
        IdleEffectChannel()->PlayOneShot(clip, playVolume);
    } else {
        AudioSource::PlayClipAtPoint(clip, transform()->position(), playVolume);
    }
    // The hold depends on the record's time, not the clip's length: with 2 seconds, a play at 10
    // blocks a request at 11 and frees the clip at about 12. A time shorter than the clip lets
    // copies overlap.
    co_await engine::WaitSeconds(blockSeconds);
    // Searched afresh because other routines may have changed the list during the wait, which
    // would invalidate a position kept from before.
    const auto it = std::find(audioMassageList_.begin(), audioMassageList_.end(), clip);
    if (it != audioMassageList_.end()) audioMassageList_.erase(it);
}

}  // namespace game::MusicController_Quillet
