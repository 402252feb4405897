/*
 * Keeps clips and mixers in two maps by resource path, as a service of the current world; loaders
 * look a path up first and store what they built after a miss.
 */
#include "engine/audio/AudioAssets.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

AudioAssets* AudioAssets::Current() {
    World* world = World::Current();
    return world ? &world->Service<AudioAssets>() : nullptr;
}

std::shared_ptr<AudioClip> AudioAssets::FindClip(const std::string& path) const {
    auto it = clips_.find(path);
    return it == clips_.end() ? nullptr : it->second;
}

// A second put under the same path replaces the entry; holders of the old clip keep it alive.
void AudioAssets::PutClip(const std::string& path, std::shared_ptr<AudioClip> clip) { clips_[path] = std::move(clip); }

std::shared_ptr<AudioMixer> AudioAssets::FindMixer(const std::string& path) const {
    auto it = mixers_.find(path);
    return it == mixers_.end() ? nullptr : it->second;
}

void AudioAssets::PutMixer(const std::string& path, std::shared_ptr<AudioMixer> mixer) {
    mixers_[path] = std::move(mixer);
}

}  // namespace engine
