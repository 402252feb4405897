#pragma once
// One extra background-music layer: the copy of the "UpBG" template that MusicController keeps in
// a layer slot. It belongs to the scene it was made in. Every frame its channel sounds at
// targetVolume times the music volume, whether the music switch is on or off.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioMixerGroup;
class AudioSource;
}  // namespace engine

namespace game::MusicController_Quillet {

class UpBG : public engine::Component {
public:
    // Puts clip on the channel at the music volume (the layer's factor applies from the next
    // frame), with the loop flag and mixer group given, and starts it.
    void Play(const std::shared_ptr<engine::AudioClip>& clip, bool isLoop,
              const std::shared_ptr<engine::AudioMixerGroup>& mixer = nullptr);
    // Starts the channel's clip again from its beginning.
    void RePlay();
    void Stop();

    // The channel on this object or its children; nullptr when the template has none.
    engine::AudioSource* ad() const { return ad_.get(); }

    float targetVolume = 1.0f;

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::AudioSource> ad_;
};

}  // namespace game::MusicController_Quillet
