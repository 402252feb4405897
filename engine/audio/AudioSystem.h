#pragma once
// The world's sound: picks a backend, keeps the playing voices, advances them once per frame
// (Input stage) and pushes volume changes of sources and mixers to the backend at once.
//
// Backend choice, made when the first sound plays: the setting "audio.backend" = "sdl" or
// "null" forces one; by default headless apps get the null backend and windowed apps SDL2_mixer
// on the driver of "audio.driver" (SDL's choice when empty). When no device opens, SDL's dummy
// driver is tried, then the null backend, with one warning.

#include "engine/audio/AudioBackend.h"
#include "engine/core/RecycledBlocks.h"
#include "engine/core/World.h"

#include <memory>
#include <unordered_map>

namespace engine {

class AudioClip;
class AudioMixerGroup;
class NullAudioBackend;
struct LifeToken;

class AudioSystem : public WorldService {
public:
    struct VoiceRequest {
        std::shared_ptr<AudioClip> clip;
        std::shared_ptr<AudioMixerGroup> group;
        float sourceGain = 1.0f;    // the source's volume, 0 when muted
        float scale = 1.0f;         // a one-shot's volume scale
        float pitch = 1.0f;
        bool loop = false;
        std::shared_ptr<LifeToken> owner;   // the voice stops when its owner is gone
    };

    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    // The current world's audio (created on first use); nullptr without a world.
    static AudioSystem* Current();

    // 0 when nothing could play.
    VoiceId Play(const VoiceRequest& request);
    void Stop(VoiceId voice);
    bool IsActive(VoiceId voice) const { return voices_.count(voice) != 0; }
    bool IsPaused(VoiceId voice) const;
    void SetPaused(VoiceId voice, bool paused);
    void SetSourceGain(VoiceId voice, float sourceGain);
    void SetGroup(VoiceId voice, std::shared_ptr<AudioMixerGroup> group);
    void SetLoop(VoiceId voice, bool loop);
    void SetPitch(VoiceId voice, float pitch);
    // Seconds into the voice's clip (wrapping for loops); 0 for an ended voice.
    float TimeOf(VoiceId voice) const;
    // Recomputes every voice's volume (after a mixer change).
    void RefreshVolumes();

    AudioBackend& backend();
    // The null backend when that is the one in use (tests read its record), else nullptr.
    NullAudioBackend* nullBackend();
    // Replaces the backend (tests); voices of the old one end.
    void SetBackend(std::unique_ptr<AudioBackend> backend);

private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        std::shared_ptr<AudioMixerGroup> group;
        std::shared_ptr<LifeToken> owner;
        float sourceGain = 1.0f;
        float scale = 1.0f;
        float pitch = 1.0f;
        float pushedVolume = -1.0f;
        bool loop = false;
        bool paused = false;
        double elapsed = 0.0;
    };

    void ChooseBackend();
    float VolumeOf(const Voice& voice) const;
    void PushVolume(VoiceId id, Voice& voice);
    void Tick();

    World& world_;
    int hookId_ = 0;
    std::unique_ptr<AudioBackend> backend_;
    // Voices come and go with every one-shot: their entries live in recycled memory.
    std::unordered_map<VoiceId, Voice, std::hash<VoiceId>, std::equal_to<VoiceId>,
                       RecyclingAllocator<std::pair<const VoiceId, Voice>>>
        voices_;
    std::vector<VoiceId> ended_;
};

}  // namespace engine
