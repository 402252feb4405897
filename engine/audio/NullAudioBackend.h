#pragma once
// The silent backend of headless runs and tests. It keeps time like a real device (a voice
// ends once its clip's length, divided by the pitch, has passed in real frame time; loops run
// until stopped) and records every play, stop, volume and pause change for tests to read. The record
// keeps the latest events only (at least HISTORY / 2 of them), in room taken once, so a long headless
// run neither grows it nor allocates for it.

#include "engine/audio/AudioBackend.h"
#include "engine/core/RecycledBlocks.h"

#include <map>

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
    enum class EventKind { Play, Stop, Ended, Volume, Pause, Resume, Loop, Pitch };
    struct Event {
        EventKind kind = EventKind::Play;
        VoiceId voice = 0;
        std::string clip;     // the clip's name
        float volume = 0.0f;  // the voice's volume after the event
        float pitch = 1.0f;
        bool loop = false;
        std::string group;
    };

    static constexpr size_t HISTORY = 4096;

    NullAudioBackend();

    const char* name() const override { return "null"; }
    VoiceId Play(const VoiceStart& start) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void Update(float unscaledDeltaSeconds, std::vector<VoiceId>& ended) override;

    const std::vector<Event>& events() const { return events_; }
    void ClearEvents() { events_.clear(); }
    // Events of one kind, optionally of one clip.
    std::vector<Event> EventsOf(EventKind kind, const std::string& clip = "") const;
    int PlayCount(const std::string& clip) const { return static_cast<int>(EventsOf(EventKind::Play, clip).size()); }
    bool IsSounding(VoiceId voice) const;     // started, not ended or stopped, not paused
    int SoundingCount() const;
    float VolumeOf(VoiceId voice) const;      // 0 for an unknown voice

private:
    struct Voice {
        std::string clip;
        std::string group;
        float length = 0.0f;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool paused = false;
        double elapsed = 0.0;
    };
    void Record(EventKind kind, VoiceId id, const Voice& voice);

    // One entry per sounding voice, in recycled memory (one-shots come and go all the time).
    std::map<VoiceId, Voice, std::less<VoiceId>, RecyclingAllocator<std::pair<const VoiceId, Voice>>> voices_;
    std::vector<Event> events_;
    VoiceId nextId_ = 1;
};

}  // namespace engine
