/*
 * Simulates playback without a device by giving each voice a clock that Update moves forward. Play
 * hands out ids counting up from 1 and copies what it needs from the clip, so a voice does not
 * depend on the clip afterwards. The setters ignore unknown ids and unchanged values; otherwise
 * they change the voice first and then call Record, so an event shows the state after the change.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

NullAudioBackend::NullAudioBackend() { events_.reserve(HISTORY); }

void NullAudioBackend::Record(EventKind kind, VoiceId id, const Voice& voice) {
    // With 4096 events held, entries 2048 to 4095 move to the front and the new one becomes number
    // 2049. Indexes into events() therefore shift at this point.
    if (events_.size() == HISTORY) {
        // The older half goes; the vector keeps its room.
        std::move(events_.begin() + HISTORY / 2, events_.end(), events_.begin());
        events_.resize(HISTORY / 2);
    }
    events_.push_back({kind, id, voice.clip, voice.volume, voice.pitch, voice.loop, voice.group});
}

VoiceId NullAudioBackend::Play(const VoiceStart& start) {
    if (!start.clip) return 0;
    const VoiceId id = nextId_++;
    Voice voice;
    voice.clip = start.clip->name();
    voice.group = start.groupName;
    voice.length = start.clip->length();
    voice.volume = start.volume;
    voice.pitch = start.pitch;
    voice.loop = start.loop;
    // Must come before the move below, which would leave the voice's strings empty for the event.
    Record(EventKind::Play, id, voice);
    voices_.emplace(id, std::move(voice));
    return id;
}

void NullAudioBackend::Stop(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    // Record copies from the entry, so it has to run before the erase.
    Record(EventKind::Stop, id, it->second);
    voices_.erase(it);
}

void NullAudioBackend::SetVolume(VoiceId id, float volume) {
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.volume == volume) return;
    it->second.volume = volume;
    Record(EventKind::Volume, id, it->second);
}

void NullAudioBackend::SetPaused(VoiceId id, bool paused) {
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.paused == paused) return;
    it->second.paused = paused;
    Record(paused ? EventKind::Pause : EventKind::Resume, id, it->second);
}

// A looping voice's clock runs on past the clip's length. With a 2-second clip and 5 seconds
// elapsed, switching the loop off sets the clock to 1, leaving one more second; unwrapped, the
// next Update would end the voice at once.
void NullAudioBackend::SetLoop(VoiceId id, bool loop) {
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.loop == loop) return;
    Voice& voice = it->second;
    voice.loop = loop;
    // A loop switched off plays its current round to the end.
    if (!loop && voice.length > 0.0f) voice.elapsed = std::fmod(voice.elapsed, static_cast<double>(voice.length));
    Record(EventKind::Loop, id, voice);
}

void NullAudioBackend::SetPitch(VoiceId id, float pitch) {
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.pitch == pitch) return;
    it->second.pitch = pitch;
    Record(EventKind::Pitch, id, it->second);
}

void NullAudioBackend::Update(float unscaledDeltaSeconds, std::vector<VoiceId>& ended) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& voice = it->second;
        if (!voice.paused) voice.elapsed += static_cast<double>(unscaledDeltaSeconds) * voice.pitch;
        // A 3-second clip at pitch 1.5 ends after 2 real seconds. At pitch 0 the clock does not
        // move, while a clip of length 0 that does not loop ends at the first Update.
        if (!voice.loop && voice.elapsed >= voice.length) {
            Record(EventKind::Ended, it->first, voice);
            ended.push_back(it->first);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns copies, so the result stays valid when Record later shifts or drops events. An empty
// clip name matches every clip.
std::vector<NullAudioBackend::Event> NullAudioBackend::EventsOf(EventKind kind, const std::string& clip) const {
    std::vector<Event> out;
    for (const Event& e : events_) {
        if (e.kind == kind && (clip.empty() || e.clip == clip)) out.push_back(e);
    }
    return out;
}

bool NullAudioBackend::IsSounding(VoiceId id) const {
    auto it = voices_.find(id);
    return it != voices_.end() && !it->second.paused;
}

// Counts voices that are not paused, including those at volume 0.
int NullAudioBackend::SoundingCount() const {
    int count = 0;
    for (const auto& [id, voice] : voices_) count += voice.paused ? 0 : 1;
    return count;
}

float NullAudioBackend::VolumeOf(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? 0.0f : it->second.volume;
}

}  // namespace engine
