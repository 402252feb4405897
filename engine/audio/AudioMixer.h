#pragma once
// A mixer: a tree of groups, each with a volume in decibels, and named exposed parameters that
// set a group's volume from code ("MusicVolume" -> the Music group). A source's loudness is its
// own volume times the linear gain of its group and every group above it. Changes reach the
// sounds already playing at once.
//
// A mixer file (assets/<path>.json):
//   {"groups": [{"name": "Master"}, {"name": "Music", "parent": "Master", "volume": -6}],
//    "exposed": {"MusicVolume": "Music"}}
// The first group is the root; a group without "parent" hangs under the root.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioMixer;

class AudioMixerGroup {
public:
    const std::string& name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }
    // The mixer the group belongs to; nullptr once that mixer is gone.
    std::shared_ptr<AudioMixer> audioMixer() const { return mixer_.lock(); }
    float volumeDecibels() const { return volumeDb_; }
    // Linear gain of this group and all above it.
    float EffectiveGain() const;

private:
    friend class AudioMixer;
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
    std::weak_ptr<AudioMixer> mixer_;
    float volumeDb_ = 0.0f;
    float defaultDb_ = 0.0f;
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    // The mixer at a resource path, built once per world (so every user shares its settings);
    // nullptr with an error line when the file is missing or malformed.
    static std::shared_ptr<AudioMixer> Load(const std::string& resourcePath);
    // An empty mixer with a root group named "Master".
    static std::shared_ptr<AudioMixer> Create(const std::string& name);

    const std::string& name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& masterGroup() const { return groups_.front(); }
    // Adds a group under `parentName` (the root when empty or unknown); returns the existing
    // group when one has that name.
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& groupName, const std::string& parentName = "",
                                              float volumeDecibels = 0.0f);
    std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& groupName) const;
    // Every group whose path ("Master/Music/UI") contains `subPath`, in creation order.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(const std::string& subPath) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

    // Names `parameter` as the volume of `groupName`; false when there is no such group.
    bool ExposeVolume(const std::string& parameter, const std::string& groupName);
    // Sets an exposed volume in decibels (clamped to -80..20; -80 is silence). False for an
    // unknown parameter.
    bool SetFloat(const std::string& parameter, float decibels);
    bool GetFloat(const std::string& parameter, float& decibels) const;
    // Puts an exposed volume back to the group's value from the file.
    bool ClearFloat(const std::string& parameter);

    static float DecibelsToLinear(float decibels);   // 0 at -80 dB or below
    static float LinearToDecibels(float linear);     // -80 at 0 or below

private:
    AudioMixer() = default;
    std::string PathOf(const AudioMixerGroup& group) const;

    std::string name_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;   // root first
    std::map<std::string, std::shared_ptr<AudioMixerGroup>> exposed_;
};

}  // namespace engine
