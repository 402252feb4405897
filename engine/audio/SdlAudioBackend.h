#pragma once
// The SDL2_mixer backend: each voice gets a mixer channel of its own, allocated on demand.
// SDL_mixer tells of a finished channel on its audio thread; that callback only raises a flag,
// which Update reads on the main thread. Pitch is kept for the record but not applied (SDL_mixer
// plays chunks at their own rate). A loop switched off ends at the end of its round; one switched
// on goes round again when the sound ends. Only one of these may exist at a time.

#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
    // Opens the audio device on `driver` (empty: SDL's choice, which SDL_AUDIODRIVER can set);
    // nullptr with `error` set when no device opens.
    static std::unique_ptr<SdlAudioBackend> Open(const std::string& driver, std::string& error);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    const char* name() const override { return "sdl"; }
    // The SDL audio driver in use ("pulseaudio", "dummy", ...).
    const std::string& driver() const;

    VoiceId Play(const VoiceStart& start) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void Update(float unscaledDeltaSeconds, std::vector<VoiceId>& ended) override;

private:
    struct Impl;
    SdlAudioBackend();
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
