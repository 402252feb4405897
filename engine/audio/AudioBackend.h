#pragma once
// What plays the sounds. AudioSystem owns one backend and talks to it only from the main thread;
// a voice is one playing sound (a source's clip or one of its one-shots).

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

using VoiceId = std::uint64_t;   // 0 is never a voice

struct VoiceStart {
    const AudioClip* clip = nullptr;
    float volume = 1.0f;        // final linear gain, 0..1 and above for mixer boosts
    float pitch = 1.0f;
    bool loop = false;
    std::string groupName;      // the output mixer group's name, for the record; empty for none
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Starts a voice; 0 when it cannot play (the backend logs why once per clip).
    virtual VoiceId Play(const VoiceStart& start) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    // Once per frame with the frame's real seconds: appends voices that ended by themselves.
    virtual void Update(float unscaledDeltaSeconds, std::vector<VoiceId>& ended) = 0;
};

}  // namespace engine
