#pragma once
// Background music with its settings, for MusicController::SetBGClipByMassage.

#include <memory>

namespace engine {
class AudioClip;
class AudioMixerGroup;
}  // namespace engine

namespace game::MusicController_Quillet {

struct BGClipMassage {
    std::shared_ptr<engine::AudioClip> audioClip;
    float volume = 1.0f;   // factor on the music volume
    std::shared_ptr<engine::AudioMixerGroup> audioMixer;
};

}  // namespace game::MusicController_Quillet
