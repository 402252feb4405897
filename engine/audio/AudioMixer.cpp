/*
 * Turns a tree of groups with decibel volumes into linear gains and lets code change those volumes
 * through named parameters. A mixer comes from Create, or from Load, which builds it from JSON and
 * caches it for the world. The mixer owns its groups, and groups point up to their parents and
 * only weakly back to the mixer, so no ownership cycle forms. The root is the first group, and
 * other methods rely on it being there. SetFloat stores a volume and then has the AudioSystem
 * refresh its voices.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioAssets.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float MIN_DB = -80.0f;   // silence, as mixers usually take it
constexpr float MAX_DB = 20.0f;

// Does nothing without a world or an AudioSystem, so mixers can be set up before there is any
// sound.
void VolumesChanged() {
    if (World* world = World::Current()) {
        if (AudioSystem* audio = world->FindService<AudioSystem>()) audio->RefreshVolumes();
    }
}

}  // namespace

// Gains multiply up the tree: a group at -6 dB under a parent at -6 dB gives about 0.5 * 0.5 =
// 0.25. One group at -80 dB silences everything below it.
float AudioMixerGroup::EffectiveGain() const {
    float gain = AudioMixer::DecibelsToLinear(volumeDb_);
    for (const AudioMixerGroup* g = parent_.get(); g; g = g->parent_.get()) gain *= AudioMixer::DecibelsToLinear(g->volumeDb_);
    return gain;
}

float AudioMixer::DecibelsToLinear(float decibels) {
    // Written as a negated comparison so that NaN also ends up as silence.
    if (!(decibels > MIN_DB)) return 0.0f;
    // -6 dB gives 10^(-0.3), about 0.5; the cap at 20 dB limits the gain to 10.
    return std::pow(10.0f, std::min(decibels, MAX_DB) / 20.0f);
}

float AudioMixer::LinearToDecibels(float linear) {
    // Catches NaN, zero and negative input before the logarithm.
    if (!(linear > 0.0f)) return MIN_DB;
    return std::clamp(20.0f * std::log10(linear), MIN_DB, MAX_DB);
}

std::shared_ptr<AudioMixer> AudioMixer::Create(const std::string& name) {
    std::shared_ptr<AudioMixer> mixer(new AudioMixer());
    mixer->name_ = name;
    auto master = std::make_shared<AudioMixerGroup>();
    master->name_ = "Master";
    master->mixer_ = mixer;
    mixer->groups_.push_back(master);
    return mixer;
}

// Groups are built in file order and a parent is looked up among those already added, so the tree
// cannot contain a loop. Missing keys and wrong types throw as well, and end in the same error
// line. The mixer enters the cache after the last check, so a malformed one is never shared.
std::shared_ptr<AudioMixer> AudioMixer::Load(const std::string& resourcePath) {
    AudioAssets* assets = AudioAssets::Current();
    if (assets) {
        if (auto cached = assets->FindMixer(resourcePath)) return cached;
    }
    nlohmann::json j;
    if (!Assets::ReadJson(resourcePath, j)) return nullptr;
    try {
        const auto& groups = j.at("groups");
        if (!groups.is_array() || groups.empty()) throw std::runtime_error("\"groups\" must be a non-empty array");
        std::shared_ptr<AudioMixer> mixer(new AudioMixer());
        mixer->name_ = resourcePath;
        for (const auto& entry : groups) {
            auto group = std::make_shared<AudioMixerGroup>();
            group->name_ = entry.at("name").get<std::string>();
            group->mixer_ = mixer;
            // The starting volume is kept a second time because ClearFloat returns to it.
            group->volumeDb_ = group->defaultDb_ = std::clamp(entry.value("volume", 0.0f), MIN_DB, MAX_DB);
            // Names are the lookup key, so they must be unique. The group is not in the list yet
            // and cannot match itself.
            if (mixer->FindGroup(group->name_)) throw std::runtime_error("group \"" + group->name_ + "\" twice");
            // The first entry becomes the root, and a "parent" given there is ignored.
            if (!mixer->groups_.empty()) {
                const std::string parentName = entry.value("parent", std::string());
                auto parent = parentName.empty() ? mixer->groups_.front() : mixer->FindGroup(parentName);
                if (!parent) throw std::runtime_error("unknown parent \"" + parentName + "\" (parents come first)");
                group->parent_ = parent;
            }
            mixer->groups_.push_back(group);
        }
        if (j.contains("exposed")) {
            for (const auto& [parameter, groupName] : j.at("exposed").items()) {
                if (!mixer->ExposeVolume(parameter, groupName.get<std::string>())) {
                    throw std::runtime_error("exposed \"" + parameter + "\" names an unknown group");
                }
            }
        }
        if (assets) assets->PutMixer(resourcePath, mixer);
        return mixer;
    } catch (const std::exception& e) {
        Log::Error("Audio mixer \"" + resourcePath + "\" is malformed: " + e.what());
        return nullptr;
    }
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& groupName, const std::string& parentName,
                                                      float volumeDecibels) {
    // An existing group comes back unchanged; the parent and volume passed in are not applied to
    // it.
    if (auto existing = FindGroup(groupName)) return existing;
    auto parent = parentName.empty() ? nullptr : FindGroup(parentName);
    auto group = std::make_shared<AudioMixerGroup>();
    group->name_ = groupName;
    group->parent_ = parent ? parent : groups_.front();
    group->mixer_ = weak_from_this();
    group->volumeDb_ = group->defaultDb_ = std::clamp(volumeDecibels, MIN_DB, MAX_DB);
    groups_.push_back(group);
    return group;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& groupName) const {
    for (const auto& group : groups_) {
        if (group->name_ == groupName) return group;
    }
    return nullptr;
}

std::string AudioMixer::PathOf(const AudioMixerGroup& group) const {
    std::string path = group.name_;
    for (const AudioMixerGroup* g = group.parent_.get(); g; g = g->parent_.get()) path = g->name_ + "/" + path;
    return path;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(const std::string& subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    for (const auto& group : groups_) {
        // Matches anywhere in the path, so "Music" also finds the groups below Music, and an empty
        // text finds every group.
        if (PathOf(*group).find(subPath) != std::string::npos) out.push_back(group);
    }
    return out;
}

bool AudioMixer::ExposeVolume(const std::string& parameter, const std::string& groupName) {
    auto group = FindGroup(groupName);
    if (!group) return false;
    // Exposing a parameter again moves it to the new group. Several parameters may drive the same
    // group.
    exposed_[parameter] = group;
    return true;
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    // NaN needs its own test because std::clamp would let it through.
    const float value = std::isnan(decibels) ? MIN_DB : std::clamp(decibels, MIN_DB, MAX_DB);
    // An unchanged volume still counts as success but skips the refresh.
    if (it->second->volumeDb_ == value) return true;
    it->second->volumeDb_ = value;
    VolumesChanged();
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) const {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    decibels = it->second->volumeDb_;
    return true;
}

bool AudioMixer::ClearFloat(const std::string& parameter) {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    // Going through SetFloat makes the reset reach sounds that are already playing.
    return SetFloat(parameter, it->second->defaultDb_);
}

}  // namespace engine
