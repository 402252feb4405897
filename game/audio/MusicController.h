#pragma once
// The game's one sound player: a looping background-music channel (the audio source on its own
// object), one continuous effect channel for a long looping effect, and a growing pool of effect
// channels for one-shots. Each effect clip plays at most once per frame however many callers ask.
// Volumes and the two switches live in memory only, full and on at every launch. Created by
// Instance() on first use when no scene provides one; a second controller destroys its object.
// It survives scene loads from its first frame on. Around it: sounds by name from the catalogue
// (Music_SO), effects that block their clip for a while, and 100 extra music layer slots.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
}  // namespace engine

namespace game {
namespace MusicController_Quillet {

struct AudioMassage;
struct BGClipMassage;
class UpBG;

class MusicController : public engine::Component {
public:
    static constexpr const char* AutoCreatedName = "Music(Auto*Create)";
    static constexpr const char* ContinueChannelName = "ContinueEffectAudio";
    static constexpr int LayerCount = 100;

    // The live controller, created on first use when none exists; nullptr only without a world.
    static MusicController* Instance();
    // Whether a controller exists; never creates one.
    static bool HasInstance();

    // Sets the music channel's volume and, when isReset or the clip differs from the channel's,
    // puts the clip on the channel and starts it; otherwise the music that plays goes on.
    void SetBGClip(const std::shared_ptr<engine::AudioClip>& clip, bool isReset = false);
    void StopBGClip();
    // Starts the channel's clip again from its beginning.
    void GoOnBGClip();

    float BgVolume() const { return bgVolume_; }
    void SetBgVolume(float value);
    bool IsOpenBG() const { return isOpenBG_; }
    void SetIsOpenBG(bool value);
    bool IsVibrate() const { return isVibrate_; }
    void SetIsVibrate(bool value) { isVibrate_ = value; }
    void PlayVibrate() {}

    // effectVolume while effects are on, else 0.
    float GetEffectRealVolume() const { return isOpenEF ? effectVolume : 0.0f; }

    // Plays clip once as an effect unless it already started this frame. isJumpScene: on the
    // first idle pooled channel (a new one when all are busy), routed to mixer; otherwise once at
    // the controller's position on a temporary source of the current scene. Without a volume the
    // effect volume is used (0 while effects are off). A missing clip is logged and skipped.
    void PlayEffectByFrame(const std::shared_ptr<engine::AudioClip>& clip, bool isJumpScene = true,
                           std::optional<float> volume = std::nullopt,
                           const std::shared_ptr<engine::AudioMixerGroup>& mixer = nullptr);
    // The same without log or mixer, and OnFinish once the pooled channel falls silent
    // (not called for isJumpScene false, a missing clip, or a clip that already played this frame).
    void PlayAudioAndExcuteEvent(const std::shared_ptr<engine::AudioClip>& clip, std::function<void()> OnFinish,
                                 bool isJumpScene = true, std::optional<float> volume = std::nullopt);
    // The continuous channel: with canNotAbort a sound already playing there goes on (even another
    // clip); otherwise clip restarts from its beginning. Nothing for a missing clip.
    void PlayContinueAudio(const std::shared_ptr<engine::AudioClip>& clip, bool canNotAbort = false, bool isLoop = true);
    void StopContinuAudio();
    // Destroys every pooled channel and empties the pool.
    void StopEffectAuido();
    void StopAllAudio();
    // Flushes the key-value store and sets the music channel to the music volume. Pooled channels
    // keep their own volume at 1: the effect volume reaches a one-shot once, as its play volume.
    void SaveChangeVolume();

    // Catalogue music by name: the entry's mixer group, its clip restarted, and the music volume
    // times the entry's factor until the next change of BgVolume or IsOpenBG. Nothing for an
    // unknown name (the catalogue logs it) or without a catalogue.
    void SetBGClipByMassage(const std::string& name_so);
    // The same from a record.
    void SetBGClipByMassage(const BGClipMassage& massage);
    // A catalogue effect by name at the entry's factor times effectVolume, once per frame, routed
    // to the entry's mixer group; silent while effects are off.
    void PlayEffectByFrameAndMassageName(const std::string& name_so);
    // Plays the record's clip unless a record with that clip played less than its time ago (game
    // seconds, frozen while paused). Apart from the once-per-frame rule. Nothing for a null record
    // or clip.
    void PlayEffectByMassage(const AudioMassage* audioMassage, bool isJumpScene = true,
                             std::optional<float> volume = std::nullopt);

    // Music layers 0..99, each a copy of the "UpBG" template made in the current scene on first
    // use; a layer outside the range is refused with a warning, an empty slot warns (an error when
    // stopping). A scene load destroys the copies and empties their slots.
    void PlayBGByNewLayer(const std::shared_ptr<engine::AudioClip>& clip, bool isLoop, int layer,
                          const std::shared_ptr<engine::AudioMixerGroup>& mixer = nullptr);
    void ContinueBgByLayer(int layer);
    void SetTargetBGVolumeByLayer(int layer, float volume);
    void StopTargetBgByLayer(int layer);

    // The channels, for the settings widgets and tests.
    engine::AudioSource* BackgroundChannel() const { return myAudio_.get(); }
    engine::AudioSource* ContinueChannel() const { return continueAudio_.get(); }
    const std::vector<engine::Ref<engine::AudioSource>>& EffectChannels() const { return effectList_; }
    // The layer slots (LayerCount after initialisation; an empty Ref is an empty slot).
    const std::vector<engine::Ref<UpBG>>& upBGList() const { return upBGList_; }
    // Clips that PlayEffectByMassage holds back for now.
    const std::vector<std::shared_ptr<engine::AudioClip>>& audioMassageList() const { return audioMassageList_; }

    float effectVolume = 1.0f;
    bool isOpenEF = true;

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float MusicVolume() const { return isOpenBG_ ? bgVolume_ : 0.0f; }
    float EffectPlayVolume(std::optional<float> volume) const;
    void Initialize();
    void EnsureContinueChannel();
    // Notes the clip for this frame; false when it already played in this frame.
    bool NoteClipForFrame(const std::shared_ptr<engine::AudioClip>& clip);
    // The first idle pooled channel, or a new one appended to the pool.
    engine::AudioSource* IdleEffectChannel();
    engine::AudioSource* MakeEffectChannel();
    void MakeSpareEffectChannels();
    // A spare channel made ahead, taken out of the spares; nullptr when none is left.
    engine::AudioSource* TakeSpareEffectChannel();
    engine::Routine WatchChannel(engine::Ref<engine::AudioSource> channel, std::function<void()> onFinish);
    engine::Routine PlayAndBlockClip(std::shared_ptr<engine::AudioClip> clip, float blockSeconds, bool isJumpScene,
                                     float playVolume);
    // False, with a warning naming the layer, outside 0..99.
    bool IsLayerInRange(int layer) const;

    bool isInit_ = false;
    bool isDuplicate_ = false;
    float bgVolume_ = 1.0f;
    bool isOpenBG_ = true;
    bool isVibrate_ = true;
    engine::Ref<engine::AudioSource> myAudio_;
    engine::Ref<engine::AudioSource> continueAudio_;
    std::vector<engine::Ref<engine::AudioSource>> effectList_;
    std::vector<engine::Ref<engine::AudioSource>> spareChannels_;   // made ahead, not yet in effectList_
    std::vector<std::shared_ptr<engine::AudioClip>> efClipList_;   // clips started in efClipFrame_
    int efClipFrame_ = -1;
    std::vector<engine::Ref<UpBG>> upBGList_;
    std::vector<std::shared_ptr<engine::AudioClip>> audioMassageList_;
};

}  // namespace MusicController_Quillet

using MusicController_Quillet::MusicController;

}  // namespace game
