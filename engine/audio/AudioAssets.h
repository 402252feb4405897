#pragma once
// The world's loaded clips and mixers, by resource path. Loading a clip opens no sound device.

#include "engine/core/World.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class AudioClip;
class AudioMixer;

class AudioAssets : public WorldService {
public:
    // The current world's cache; nullptr without a world.
    static AudioAssets* Current();

    std::shared_ptr<AudioClip> FindClip(const std::string& path) const;
    void PutClip(const std::string& path, std::shared_ptr<AudioClip> clip);
    std::shared_ptr<AudioMixer> FindMixer(const std::string& path) const;
    void PutMixer(const std::string& path, std::shared_ptr<AudioMixer> mixer);

private:
    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
    std::map<std::string, std::shared_ptr<AudioMixer>> mixers_;
};

}  // namespace engine
