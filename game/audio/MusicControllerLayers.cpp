// MusicController's extra music layers: up to LayerCount copies of the "UpBG" template, one per
// slot, made in the current scene when a slot is first played.

#include "game/audio/MusicController.h"

#include "game/audio/AudioTemplates.h"
#include "game/audio/UpBG.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

namespace game::MusicController_Quillet {

namespace {
constexpr const char* EMPTY_LAYER = "没有背景音乐哦";
}  // namespace

// Callers index upBGList_ only after this passes, so their cast to size_t never sees a negative
// layer. The test uses the list's real size while the message prints LayerCount - 1, so the two
// agree as long as the list holds LayerCount slots.
bool MusicController::IsLayerInRange(int layer) const {
    if (layer >= 0 && layer < static_cast<int>(upBGList_.size())) return true;
    engine::Log::Warning(engine::Format("背景音乐层 {0} 超出范围 0~{1}，不播放。", layer, LayerCount - 1), this);
    return false;
}

void MusicController::PlayBGByNewLayer(const std::shared_ptr<engine::AudioClip>& clip, bool isLoop, int layer,
                                       const std::shared_ptr<engine::AudioMixerGroup>& mixer) {
    engine::Log::Info(engine::Format("{0}", upBGList_.size()), this);
    if (!IsLayerInRange(layer)) return;
    engine::Ref<UpBG>& slot = upBGList_[static_cast<size_t>(layer)];
    // Only an empty slot makes a copy. A later play on the same layer reuses it, so the new clip
    // replaces the old one on that channel instead of sounding beside it.
    if (!slot) {
        engine::GameObject* copy = engine::Templates::Instantiate(AudioTemplates::UpBG);
        if (copy == nullptr) {
            engine::Log::Error(std::string("缺少背景音乐层模板 ") + AudioTemplates::UpBG + "。", this);
            return;
        }
        slot = copy->GetComponent<UpBG>();
        if (!slot) {
            engine::Log::Error(std::string("背景音乐层模板 ") + AudioTemplates::UpBG + " 上没有 UpBG。", this);
            // The slot is still empty here, so nothing would refer to the copy any more; it is
            // destroyed, and the next play on this layer tries again.
            Destroy(copy);
            return;
        }
    }
    slot->Play(clip, isLoop, mixer);
}

// Restarts the layer's clip from its beginning through RePlay instead of resuming it, and never
// makes a copy for an empty slot.
void MusicController::ContinueBgByLayer(int layer) {
    if (!IsLayerInRange(layer)) return;
    if (UpBG* copy = upBGList_[static_cast<size_t>(layer)].get()) {
        copy->RePlay();
    } else {
        engine::Log::Warning(EMPTY_LAYER, this);
    }
}

void MusicController::SetTargetBGVolumeByLayer(int layer, float volume) {
    if (!IsLayerInRange(layer)) return;
    if (UpBG* copy = upBGList_[static_cast<size_t>(layer)].get()) {
        // Only the factor is stored; UpBG::Update applies it at its next run. Play does not reset
        // it, so it also holds for later clips on this layer.
        copy->targetVolume = volume;
    } else {
        engine::Log::Warning(EMPTY_LAYER, this);
    }
}

void MusicController::StopTargetBgByLayer(int layer) {
    if (!IsLayerInRange(layer)) return;
    if (UpBG* copy = upBGList_[static_cast<size_t>(layer)].get()) {
        // The copy keeps its slot and its clip, so ContinueBgByLayer can start the same music
        // again.
        copy->Stop();
    } else {
        engine::Log::Error(EMPTY_LAYER, this);
    }
}

}  // namespace game::MusicController_Quillet
