/*
 * Plays music, one-shot effects and one continuous effect through audio sources on the
 * controller's object and its children. The live controller is registered in a per-world slot,
 * either by Instance() or by Awake, and Awake then builds the channels through Initialize.
 * One-shots pass through EffectPlayVolume and NoteClipForFrame before IdleEffectChannel picks a
 * pooled source; a routine watches that source when a callback is wanted. Music volume is
 * recomputed from the stored value and switch on each change, while LateUpdate refreshes the
 * continuous channel.
 */
#include "game/audio/MusicController.h"

#include "game/audio/UpBG.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace game::MusicController_Quillet {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::Log;

namespace {

// Effect channels made ahead: a match seldom has more than four effects sounding at once.
constexpr int SPARE_EFFECT_CHANNELS = 8;
// Only the reserved size; the list may grow past it.
constexpr size_t FRAME_CLIP_ROOM = 16;   // distinct effect clips started in one frame, as a rule

// Held by the world instead of a static, so each world has its own controller.
struct MusicControllerSlot : engine::WorldService {
    engine::Ref<MusicController> instance;
};

MusicController* Registered() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    const MusicControllerSlot* slot = world->FindService<MusicControllerSlot>();
    return slot != nullptr ? slot->instance.get() : nullptr;
}

}  // namespace

MusicController* MusicController::Instance() {
    if (MusicController* current = Registered()) return current;
    if (engine::World::Current() == nullptr) return nullptr;
    GameObject* go = GameObject::Create(AutoCreatedName);
    go->transform()->SetPosition(engine::Vector3::zero());
    // The source is added before the controller so that Awake finds this looping one; otherwise it
    // would add its own without the loop flag.
    go->AddComponent<AudioSource>()->SetLoop(true);
    auto* controller = go->AddComponent<MusicController>();
    // Inside a template's construction the controller wakes later; it is the instance already.
    engine::World::Current()->Service<MusicControllerSlot>().instance = controller;
    return controller;
}

bool MusicController::HasInstance() { return Registered() != nullptr; }

void MusicController::Awake() {
    MusicController* current = Registered();
    if (current != nullptr && current != this) {
        // The flag keeps a duplicate from being preserved across scene loads in Start and from
        // touching the slot in OnDestroy. A duplicate on the same object as the live controller
        // stays there uninitialised, because destroying the object would take the live one with
        // it.
        isDuplicate_ = true;
        if (current->gameObject() != gameObject()) Destroy(gameObject());
        return;
    }
    // The slot may already hold this controller when Instance() registered it before its Awake
    // ran.
    if (current == nullptr) engine::World::Current()->Service<MusicControllerSlot>().instance = this;
    myAudio_ = GetComponent<AudioSource>();
    if (!myAudio_) myAudio_ = gameObject()->AddComponent<AudioSource>();
    efClipList_.reserve(FRAME_CLIP_ROOM);
    Initialize();
}

void MusicController::Start() {
    if (!isDuplicate_) DontDestroyOnLoad(gameObject());
}

// Every routine ends with the object's deactivation, so nothing unblocks the held clips later.
void MusicController::OnDisable() { audioMassageList_.clear(); }

void MusicController::OnDestroy() {
    engine::World* world = engine::World::Current();
    if (world == nullptr || isDuplicate_) return;
    MusicControllerSlot& slot = world->Service<MusicControllerSlot>();
    // Only the registered controller empties the slot; Instance() can then create a new one.
    if (slot.instance.rawPointer() == this) slot.instance.Reset();
}

void MusicController::Initialize() {
    if (isInit_) return;
    isInit_ = true;
    EnsureContinueChannel();
    MakeSpareEffectChannels();
    if (myAudio_) myAudio_->SetVolume(MusicVolume());
    // All slots exist from here on, empty, so a layer number in 0..99 is a valid index.
    upBGList_.assign(LayerCount, {});
}

void MusicController::EnsureContinueChannel() {
    // Called again by PlayContinueAudio, so the channel is also there when a sound is requested
    // before Awake has run or after the child was destroyed.
    if (continueAudio_) return;
    GameObject* channel = GameObject::Create(ContinueChannelName, gameObject());
    channel->transform()->SetLocalPosition(engine::Vector3::zero());
    continueAudio_ = channel->AddComponent<AudioSource>();
}

// ---- music ----

void MusicController::SetBGClip(const std::shared_ptr<AudioClip>& clip, bool isReset) {
    if (!myAudio_) return;
    // Drops a factor left by SetBGClipByMassage even if the clip stays: with bgVolume_ 0.8 and a
    // factor of 0.5 the channel stood at 0.4, and it returns to 0.8 while the same music plays on.
    myAudio_->SetVolume(MusicVolume());
    if (isReset || clip != myAudio_->clip()) {
        myAudio_->SetClip(clip);
        myAudio_->Play();
    }
    Log::Info(engine::Format("xxx普通播放{0}", myAudio_->volume()), this);
}

void MusicController::StopBGClip() {
    if (myAudio_) myAudio_->Stop();
}

void MusicController::GoOnBGClip() {
    if (myAudio_) myAudio_->Play();
}

void MusicController::SetBgVolume(float value) {
    bgVolume_ = value;
    if (myAudio_) myAudio_->SetVolume(MusicVolume());
}

void MusicController::SetIsOpenBG(bool value) {
    // The switch mutes and does not stop: at bgVolume_ 0.6 the channel goes to 0 when off and back
    // to 0.6 when on. A volume changed in between is stored and heard once the switch is on.
    isOpenBG_ = value;
    if (myAudio_) myAudio_->SetVolume(MusicVolume());
}

// ---- effects ----

float MusicController::EffectPlayVolume(std::optional<float> volume) const {
    // The switch outranks an explicit volume. A muted effect still plays at 0, so it takes its
    // channel and its OnFinish comes as usual.
    if (!isOpenEF) return 0.0f;
    return volume.has_value() ? *volume : effectVolume;
}

bool MusicController::NoteClipForFrame(const std::shared_ptr<AudioClip>& clip) {
    // The list holds the clips of one frame only; a new frame starts it empty.
    const int frame = engine::Time::frameCount();
    if (frame != efClipFrame_) {
        efClipList_.clear();
        efClipFrame_ = frame;
    }
    // Clips are compared by pointer. Three requests for one clip in frame 10 give true, false,
    // false; the first request in frame 11 gives true again.
    if (std::find(efClipList_.begin(), efClipList_.end(), clip) != efClipList_.end()) return false;
    efClipList_.push_back(clip);
    return true;
}

AudioSource* MusicController::IdleEffectChannel() {
    for (const auto& channel : effectList_) {
        if (channel && !channel->isPlaying()) return channel.get();
    }
    // Reached when every listed channel is busy or gone. The eight spares are used up first, so a
    // ninth overlapping effect is the first to need a new object. Taken channels stay in the pool
    // until StopEffectAuido.
    AudioSource* source = TakeSpareEffectChannel();
    if (source == nullptr) source = MakeEffectChannel();
    effectList_.emplace_back(source);
    return source;
}

AudioSource* MusicController::MakeEffectChannel() {
    GameObject* go = GameObject::Create("EffectAudio", gameObject());
    go->transform()->SetLocalPosition(engine::Vector3::zero());
    auto* source = go->AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    return source;
}

// Made with the controller, so a sound in play never waits on a new object; the pool lists a
// spare only once it is taken, as it would a channel made then.
void MusicController::MakeSpareEffectChannels() {
    spareChannels_.reserve(SPARE_EFFECT_CHANNELS);
    effectList_.reserve(SPARE_EFFECT_CHANNELS);
    for (int i = 0; i < SPARE_EFFECT_CHANNELS; ++i) spareChannels_.emplace_back(MakeEffectChannel());
}

AudioSource* MusicController::TakeSpareEffectChannel() {
    while (!spareChannels_.empty()) {
        AudioSource* spare = spareChannels_.back().get();
        // Removed before the check, so a spare that is gone or about to be destroyed is dropped
        // for good and the search moves on.
        spareChannels_.pop_back();
        if (spare != nullptr && !spare->gameObject()->IsPendingDestroy()) return spare;
    }
    return nullptr;
}

void MusicController::PlayEffectByFrame(const std::shared_ptr<AudioClip>& clip, bool isJumpScene,
                                        std::optional<float> volume,
                                        const std::shared_ptr<engine::AudioMixerGroup>& mixer) {
    const float playVolume = EffectPlayVolume(volume);
    if (!clip) {
        Log::Info("音频播放为空", this);
        return;
    }
    // Noted after the null check and before the choice of source, so both kinds of playback share
    // the once-per-frame rule.
    if (!NoteClipForFrame(clip)) return;
    Log::Info("播放音效", this);
    if (!isJumpScene) {
        AudioSource::PlayClipAtPoint(clip, transform()->position(), playVolume);
        return;
    }
    AudioSource* channel = IdleEffectChannel();
    // A reused channel keeps the group of its earlier sound, so the mixer is assigned even when it
    // is null.
    channel->SetOutputAudioMixerGroup(mixer);
    channel->SetClip(clip);
    channel->PlayOneShot(clip, playVolume);
}

void MusicController::PlayAudioAndExcuteEvent(const std::shared_ptr<AudioClip>& clip, std::function<void()> OnFinish,
                                              bool isJumpScene, std::optional<float> volume) {
    const float playVolume = EffectPlayVolume(volume);
    if (!clip) {
        Log::Info("音频播放为空", this);
        return;
    }
    if (!NoteClipForFrame(clip)) return;
    if (!isJumpScene) {
        AudioSource::PlayClipAtPoint(clip, transform()->position(), playVolume);
        return;
    }
    AudioSource* channel = IdleEffectChannel();
    channel->PlayOneShot(clip, playVolume);
    StartRoutine(WatchChannel(channel, std::move(OnFinish)));
}

// Both parameters are taken by value because the routine outlives the call that started it.
engine::Routine MusicController::WatchChannel(engine::Ref<AudioSource> channel, std::function<void()> onFinish) {
    co_await engine::NextFrame{};
    while (channel && channel->isPlaying()) co_await engine::NextFrame{};
    // Also reached when the channel was destroyed, for example by StopEffectAuido, so the callback
    // does not prove that the clip played to its end. Deactivating the controller ends the routine
    // without it.
    if (onFinish) onFinish();
}

void MusicController::PlayContinueAudio(const std::shared_ptr<AudioClip>& clip, bool canNotAbort, bool isLoop) {
    if (!clip) return;
    EnsureContinueChannel();
    continueAudio_->SetLoop(isLoop);
    continueAudio_->SetVolume(GetEffectRealVolume());
    // The loop flag and volume above apply even to a sound that is kept; only the clip change and
    // restart are skipped.
    if (canNotAbort && continueAudio_->isPlaying()) return;
    continueAudio_->SetClip(clip);
    continueAudio_->Play();
}

void MusicController::StopContinuAudio() {
    if (continueAudio_) continueAudio_->Stop();
}

void MusicController::StopEffectAuido() {
    if (effectList_.empty()) return;
    for (const auto& channel : effectList_) {
        if (channel) Destroy(channel->gameObject());
    }
    // Emptied at once so that an effect requested later in the same frame cannot pick a channel
    // that is being destroyed. Spares not yet taken are not in this list and remain available.
    effectList_.clear();
}

void MusicController::StopAllAudio() {
    // Stops the channels held here; the layers in upBGList_ and the temporary sources of
    // PlayClipAtPoint are not touched.
    StopBGClip();
    StopContinuAudio();
    StopEffectAuido();
}

// The pooled channels stay at their own volume of 1: a one-shot already carries the effect
// volume, and scaling the channel too would make a saved 0.5 sound at 0.25.
void MusicController::SaveChangeVolume() {
    engine::KeyValueStore::Save();
    // This also removes a catalogue or record factor from the music channel.
    if (myAudio_) myAudio_->SetVolume(MusicVolume());
}

// The effect switch and volume reach a running loop within one frame.
void MusicController::LateUpdate() {
    if (continueAudio_ && continueAudio_->isPlaying()) continueAudio_->SetVolume(GetEffectRealVolume());
}

}  // namespace game::MusicController_Quillet
