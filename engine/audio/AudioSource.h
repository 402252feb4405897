#pragma once
// A component that plays sounds: its own clip (Play, Stop, Pause, loop) and any number of
// one-shots on top (PlayOneShot), all through the source's volume, mute and output mixer group.
// Disabling or destroying the source stops everything it plays.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/RecycledBlocks.h"

#include <memory>
#include <vector>

namespace engine {

class AudioClip;
class AudioMixerGroup;

class AudioSource : public Component {
public:
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Takes effect at the next Play; a sound already playing goes on.
    void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
    float volume() const { return volume_; }
    void SetVolume(float volume);                 // clamped to 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);                   // clamped to 0..3
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return group_; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);
    // Plays the clip when the source is enabled (as a template's source would).
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    // Starts the clip from its beginning (restarting it when it plays); nothing without a clip.
    void Play();
    // Plays `clip` once over whatever the source plays, at volume × volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // True while the clip or any one-shot of this source sounds (false while paused).
    bool isPlaying() const;
    // Seconds into the clip; 0 when it does not play.
    float time() const;

    // Plays a clip once at a world position on a temporary object of the active scene, which
    // removes itself when the sound is over.
    static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const Vector3& position, float volume = 1.0f);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float SourceGain() const { return mute_ ? 0.0f : volume_; }
    // Drops ids of voices that ended by themselves; returns the world's audio (null without one).
    class AudioSystem* Prune() const;
    void ForEachVoice(void (*fn)(class AudioSystem&, std::uint64_t, const AudioSource&)) const;

    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<AudioMixerGroup> group_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    bool paused_ = false;
    mutable std::uint64_t mainVoice_ = 0;
    mutable RecycledVector<std::uint64_t> oneShots_;   // recycled: every new source's first one-shot takes room
};

}  // namespace engine
