/*
 * Routes sound requests to one output backend and keeps a record of each voice that backend
 * accepted. Play creates the backend on first need and stores the voice under the id the backend
 * returned; the setters look that id up, change the record and forward the change, and they ignore
 * ids no longer known. Records are added only once a backend exists and are cleared when it is
 * replaced, so a voice found in voices_ implies a usable backend_. Tick drops voices whose owner
 * is gone or whose sound has ended, then advances the clocks of the rest.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/app/App.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/time/Time.h"

#include <cmath>

namespace engine {

namespace {
constexpr size_t ENDED_ROOM = 16;   // voices that end in one frame, as a rule
}  // namespace

AudioSystem::AudioSystem(World& world) : world_(world) {
    hookId_ = world_.AddStageHook(FrameStage::Input, [this] { Tick(); });
    ended_.reserve(ENDED_ROOM);
}

AudioSystem::~AudioSystem() {
    // The hook's lambda captures this, so it is removed before the members it uses are torn down.
    world_.RemoveStageHook(hookId_);
    voices_.clear();
    backend_.reset();
}

AudioSystem* AudioSystem::Current() {
    World* world = World::Current();
    return world ? &world->Service<AudioSystem>() : nullptr;
}

// Without an App the run counts as headless. Forcing "sdl" wins over headless, and a setting other
// than the two known values acts as if none were given.
void AudioSystem::ChooseBackend() {
    const std::string forced = Settings::GetString("audio.backend");
    const App* app = App::Current();
    const bool headless = app ? app->headless() : true;
    if (forced == "null" || (forced != "sdl" && headless)) {
        backend_ = std::make_unique<NullAudioBackend>();
        return;
    }
    std::string error;
    if (auto sdl = SdlAudioBackend::Open(Settings::GetString("audio.driver"), error)) {
        backend_ = std::move(sdl);
        return;
    }
    std::string dummyError;
    // A failed Open gives up its claim on the device, so a second try can succeed. If the first
    // failed because another SDL backend is open, this one fails too and the null backend is used.
    if (auto dummy = SdlAudioBackend::Open("dummy", dummyError)) {
        Log::Warning("Audio: no sound device could be opened (" + error + "); sounds are mixed on SDL's dummy driver.");
        backend_ = std::move(dummy);
        return;
    }
    Log::Warning("Audio: no sound device could be opened (" + error + "; dummy driver: " + dummyError +
                 "); sound is off.");
    backend_ = std::make_unique<NullAudioBackend>();
}

AudioBackend& AudioSystem::backend() {
    if (!backend_) ChooseBackend();
    return *backend_;
}

NullAudioBackend* AudioSystem::nullBackend() { return dynamic_cast<NullAudioBackend*>(&backend()); }

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // Ids mean something only to the backend that issued them, so the old voices are stopped there
    // and forgotten before the swap. Passing null leaves the choice to the next backend() call.
    if (backend_) {
        for (const auto& [id, voice] : voices_) backend_->Stop(id);
    }
    voices_.clear();
    backend_ = std::move(backend);
}

// Multiplies the three gains: a source at 0.5 with scale 0.5 in a group at 0.8 gives 0.2. Only the
// lower end is limited here.
float AudioSystem::VolumeOf(const Voice& voice) const {
    const float group = voice.group ? voice.group->EffectiveGain() : 1.0f;
    return std::max(0.0f, voice.sourceGain * voice.scale * group);
}

void AudioSystem::PushVolume(VoiceId id, Voice& voice) {
    const float volume = VolumeOf(voice);
    // Skips the backend call for voices whose result did not change, which matters when
    // RefreshVolumes walks them all.
    if (volume == voice.pushedVolume) return;
    voice.pushedVolume = volume;
    backend_->SetVolume(id, volume);
}

VoiceId AudioSystem::Play(const VoiceRequest& request) {
    if (!request.clip) return 0;
    AudioBackend& out = backend();
    Voice voice;
    voice.clip = request.clip;
    voice.group = request.group;
    voice.owner = request.owner;
    voice.sourceGain = request.sourceGain;
    voice.scale = request.scale;
    voice.pitch = request.pitch;
    voice.loop = request.loop;
    VoiceStart start;
    start.clip = request.clip.get();
    // Noting the start volume as already pushed keeps the next PushVolume from sending the same
    // value again.
    start.volume = voice.pushedVolume = VolumeOf(voice);
    start.pitch = request.pitch;
    start.loop = request.loop;
    if (request.group) start.groupName = request.group->name();
    const VoiceId id = out.Play(start);
    // An id of 0 means the backend refused the sound, so no record is kept. Otherwise the record's
    // shared pointer keeps the clip alive while the voice lasts.
    if (id != 0) voices_.emplace(id, std::move(voice));
    return id;
}

void AudioSystem::Stop(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    voices_.erase(it);
    backend_->Stop(id);
}

bool AudioSystem::IsPaused(VoiceId id) const {
    auto it = voices_.find(id);
    return it != voices_.end() && it->second.paused;
}

void AudioSystem::SetPaused(VoiceId id, bool paused) {
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.paused == paused) return;
    it->second.paused = paused;
    backend_->SetPaused(id, paused);
}

void AudioSystem::SetSourceGain(VoiceId id, float sourceGain) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    it->second.sourceGain = sourceGain;
    PushVolume(id, it->second);
}

void AudioSystem::SetGroup(VoiceId id, std::shared_ptr<AudioMixerGroup> group) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    it->second.group = std::move(group);
    PushVolume(id, it->second);
}

void AudioSystem::SetLoop(VoiceId id, bool loop) {
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.loop == loop) return;
    it->second.loop = loop;
    backend_->SetLoop(id, loop);
}

void AudioSystem::SetPitch(VoiceId id, float pitch) {
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.pitch == pitch) return;
    it->second.pitch = pitch;
    backend_->SetPitch(id, pitch);
}

float AudioSystem::TimeOf(VoiceId id) const {
    auto it = voices_.find(id);
    if (it == voices_.end()) return 0.0f;
    const Voice& voice = it->second;
    const double length = voice.clip->length();
    if (length <= 0.0) return 0.0f;
    // For a 2-second clip with 5 seconds elapsed, a looping voice reads 1; a voice that does not
    // loop is held at the clip's length.
    const double t = voice.loop ? std::fmod(voice.elapsed, length) : std::min(voice.elapsed, length);
    return static_cast<float>(t);
}

void AudioSystem::RefreshVolumes() {
    if (!backend_) return;
    for (auto& [id, voice] : voices_) PushVolume(id, voice);
}

void AudioSystem::Tick() {
    if (!backend_) return;
    // Voices of sources that vanished without stopping them (a safety net; sources stop their
    // voices when disabled or destroyed).
    for (auto it = voices_.begin(); it != voices_.end();) {
        // A voice requested without an owner is exempt and runs until it ends or is stopped.
        if (it->second.owner && !it->second.owner->alive) {
            backend_->Stop(it->first);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    const float dt = Time::unscaledDeltaTime();
    // Backends append to this list, so last frame's ids must go first.
    ended_.clear();
    backend_->Update(dt, ended_);
    for (const VoiceId id : ended_) voices_.erase(id);
    for (auto& [id, voice] : voices_) {
        // Elapsed counts clip seconds rather than real ones: at pitch 2, a frame of 0.02 s adds
        // 0.04. Paused voices stand still.
        if (!voice.paused) voice.elapsed += static_cast<double>(dt) * voice.pitch;
    }
}

}  // namespace engine
