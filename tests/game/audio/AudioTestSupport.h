#pragma once
// Helpers of the audio tests: silent clips, the null backend, and catalogues made in code.

#include "game/audio/Music_SO.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Assets.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace audiotest {

// A second of silence under a name.
inline std::shared_ptr<engine::AudioClip> Clip(const std::string& name, int frequency = 8000) {
    return engine::AudioClip::FromSamples(name, std::vector<std::int16_t>(static_cast<size_t>(frequency), 0), 1,
                                          frequency);
}

inline engine::NullAudioBackend& Backend() { return *engine::AudioSystem::Current()->nullBackend(); }

// The volume of the last event of that kind for the clip; -1 when there was none.
inline float LastVolume(engine::NullAudioBackend::EventKind kind, const std::string& clip) {
    const auto events = Backend().EventsOf(kind, clip);
    return events.empty() ? -1.0f : events.back().volume;
}

inline game::Music_SO::MusicMessage Entry(const std::string& name, std::shared_ptr<engine::AudioClip> clip,
                                          float volume = 1.0f,
                                          std::shared_ptr<engine::AudioMixerGroup> mixer = nullptr) {
    game::Music_SO::MusicMessage entry;
    entry.name = name;
    entry.audioClip = std::move(clip);
    entry.volume = volume;
    entry.Mixer = std::move(mixer);
    return entry;
}

// Puts a catalogue in place of the "MusicSO" file; Music_SO::Instance copies it on first use.
inline void PutCatalogue(std::vector<game::Music_SO::MusicMessage> music,
                         std::vector<game::Music_SO::AssortData> effects) {
    auto catalogue = std::make_shared<game::Music_SO>();
    catalogue->bgMusicMessages = std::move(music);
    catalogue->efmMusicMessages = std::move(effects);
    engine::Assets::Put(game::Music_SO::ResourcePath, catalogue);
}

}  // namespace audiotest
