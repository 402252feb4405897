#pragma once
// An effect that may not sound again through MusicController::PlayEffectByMassage for `time`
// game seconds after it started.

#include <memory>
#include <utility>

namespace engine {
class AudioClip;
}

namespace game::MusicController_Quillet {

struct AudioMassage {
    AudioMassage(std::shared_ptr<engine::AudioClip> clip, float time) : clip(std::move(clip)), time(time) {}

    std::shared_ptr<engine::AudioClip> clip;
    float time = 0.0f;   // seconds of scaled time
};

}  // namespace game::MusicController_Quillet
