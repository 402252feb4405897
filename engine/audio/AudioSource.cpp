/*
 * Plays a clip on a game object and keeps the ids of the voices it started: one main voice,
 * replaced by each Play, and a list of one-shots that may overlap. The sound itself lives in the
 * AudioSystem, so voices can end without the source being told; Prune drops such ids before they
 * are used. Setters store the new value first and then push it to the live voices, while Play and
 * PlayOneShot copy the current settings into a request. Disabling or destroying the source stops
 * its voices.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {

namespace {

// Removes the temporary object of PlayClipAtPoint once its sound is over (in real frames, so a
// time scale of 0 does not keep it forever).
class OneShotAudioCleanup : public Component {
protected:
    // A paused source does not count as playing, so pausing one of these objects removes it. The
    // same goes for a sound that never started.
    void Update() override {
        auto* source = GetComponent<AudioSource>();
        if (!source || !source->isPlaying()) Object::Destroy(gameObject());
    }
};

}  // namespace

// Brings the stored ids in line with the AudioSystem and returns it, or nullptr when there is
// none; in that case the ids mean nothing and are dropped.
AudioSystem* AudioSource::Prune() const {
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) {
        mainVoice_ = 0;
        oneShots_.clear();
        return nullptr;
    }
    if (mainVoice_ != 0 && !audio->IsActive(mainVoice_)) mainVoice_ = 0;
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [audio](std::uint64_t v) { return !audio->IsActive(v); }),
                    oneShots_.end());
    return audio;
}

// Takes a plain function pointer, so callers pass lambdas without captures and get the source as
// an argument. The function must not change oneShots_, which is being iterated.
void AudioSource::ForEachVoice(void (*fn)(AudioSystem&, std::uint64_t, const AudioSource&)) const {
    AudioSystem* audio = Prune();
    if (!audio) return;
    if (mainVoice_ != 0) fn(*audio, mainVoice_, *this);
    for (const std::uint64_t v : oneShots_) fn(*audio, v, *this);
}

void AudioSource::SetVolume(float volume) {
    const float clamped = std::clamp(volume, 0.0f, 1.0f);
    // Compares the clamped value, so asking for 2 when the volume is already 1 does nothing.
    if (clamped == volume_) return;
    volume_ = clamped;
    // Sends the source's share of the gain; a one-shot's own scale was handed over in its request.
    ForEachVoice([](AudioSystem& a, std::uint64_t v, const AudioSource& s) { a.SetSourceGain(v, s.SourceGain()); });
}

void AudioSource::SetMute(bool mute) {
    if (mute == mute_) return;
    mute_ = mute;
    ForEachVoice([](AudioSystem& a, std::uint64_t v, const AudioSource& s) { a.SetSourceGain(v, s.SourceGain()); });
}

void AudioSource::SetPitch(float pitch) {
    const float clamped = std::clamp(pitch, 0.0f, 3.0f);
    if (clamped == pitch_) return;
    pitch_ = clamped;
    ForEachVoice([](AudioSystem& a, std::uint64_t v, const AudioSource& s) { a.SetPitch(v, s.pitch()); });
}

void AudioSource::SetLoop(bool loop) {
    if (loop == loop_) return;
    loop_ = loop;
    // One-shots are left alone, as looping belongs to the main voice.
    if (AudioSystem* audio = Prune(); audio && mainVoice_ != 0) audio->SetLoop(mainVoice_, loop_);
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    if (group == group_) return;
    group_ = std::move(group);
    ForEachVoice([](AudioSystem& a, std::uint64_t v, const AudioSource& s) { a.SetGroup(v, s.outputAudioMixerGroup()); });
}

void AudioSource::Play() {
    if (!clip_ || !isActiveAndEnabled()) return;
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) return;
    // Play restarts the sound: the old main voice is stopped first, while one-shots carry on.
    if (mainVoice_ != 0) audio->Stop(mainVoice_);
    AudioSystem::VoiceRequest request;
    request.clip = clip_;
    request.group = group_;
    request.sourceGain = SourceGain();
    request.pitch = pitch_;
    request.loop = loop_;
    request.owner = lifeToken();
    // The id is 0 when no voice could start, which the rest of the class reads as no main voice.
    mainVoice_ = audio->Play(request);
    paused_ = false;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) {
        Log::Warning("PlayOneShot was called without a clip.", this);
        return;
    }
    if (!isActiveAndEnabled()) return;
    AudioSystem* audio = AudioSystem::Current();
    if (!audio) return;
    // Clears out finished shots before adding another, so the list does not grow with each one
    // fired.
    Prune();
    AudioSystem::VoiceRequest request;
    request.clip = clip;
    request.group = group_;
    request.sourceGain = SourceGain();
    // A negative scale becomes silence; values above 1 are passed on.
    request.scale = std::max(0.0f, volumeScale);
    request.pitch = pitch_;
    request.owner = lifeToken();
    if (const std::uint64_t voice = audio->Play(request)) oneShots_.push_back(voice);
}

void AudioSource::Stop() {
    ForEachVoice([](AudioSystem& a, std::uint64_t v, const AudioSource&) { a.Stop(v); });
    mainVoice_ = 0;
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Pause() {
    paused_ = true;
    ForEachVoice([](AudioSystem& a, std::uint64_t v, const AudioSource&) { a.SetPaused(v, true); });
}

void AudioSource::UnPause() {
    paused_ = false;
    ForEachVoice([](AudioSystem& a, std::uint64_t v, const AudioSource&) { a.SetPaused(v, false); });
}

bool AudioSource::isPlaying() const {
    AudioSystem* audio = Prune();
    if (!audio) return false;
    // One voice that is not paused is enough, be it the main one or a one-shot.
    if (mainVoice_ != 0 && !audio->IsPaused(mainVoice_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [audio](std::uint64_t v) { return !audio->IsPaused(v); });
}

float AudioSource::time() const {
    AudioSystem* audio = Prune();
    // Follows the main voice alone, so a source with nothing but one-shots reports 0.
    return audio && mainVoice_ != 0 ? audio->TimeOf(mainVoice_) : 0.0f;
}

// Runs on every enable, and OnDisable has stopped the voices, so a source switched off and on
// begins its clip again.
void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const Vector3& position, float volume) {
    if (!clip) return;
    GameObject* go = GameObject::Create("One shot audio");
    go->transform()->SetPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(clip);
    source->SetVolume(volume);
    source->Play();
    // Added after Play, so that the first check finds the voice already started.
    go->AddComponent<OneShotAudioCleanup>();
}

}  // namespace engine
