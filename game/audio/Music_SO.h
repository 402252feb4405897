#pragma once
// The audio catalogue ("MusicSO"): background music and effects by name, each with a volume factor
// and an optional mixer group. Instance() loads the asset once and works on a copy of it; without
// the asset there is no catalogue and the by-name sounds play nothing.

#include "engine/core/Assets.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioMixerGroup;
}  // namespace engine

namespace game {

class Music_SO : public engine::ConfigAssetBase<Music_SO> {
public:
    static constexpr const char* ResourcePath = "MusicSO";

    // One entry. In the file: "name", "audioClip" (a clip resource path), "volume" and an optional
    // "Mixer": {"mixer": mixer resource path, "group": group name}.
    struct MusicMessage {
        std::string name = "请重命名";
        std::shared_ptr<engine::AudioClip> audioClip;
        float volume = 1.0f;   // factor on the music or effect volume
        std::shared_ptr<engine::AudioMixerGroup> Mixer;

        void Read(const nlohmann::json& j);
    };

    // A group of effects; the label only sorts the file, lookups go by entry name.
    struct AssortData {
        std::string typeName;
        std::vector<MusicMessage> message;

        void Read(const nlohmann::json& j);
    };

    // The working copy, loaded, copied and initialised on first use; nullptr without the asset
    // (the loader's error line comes once per world).
    static Music_SO* Instance();

    void Read(const nlohmann::json& j) override;

    // Fills both maps once. A repeated name is reported and skipped (the first entry keeps the
    // name); an empty name is skipped silently. Effect names are one space across all groups.
    void Init();
    bool isInit() const { return isInit_; }

    // The entry of that name; nullptr with an error line naming the key.
    const MusicMessage* GetAudioBGMMassage(const std::string& bgKey) const;
    const MusicMessage* GetAudioEFMMassage(const std::string& efKey) const;

    const std::map<std::string, MusicMessage, std::less<>>& bgmDic() const { return bgmDic_; }
    const std::map<std::string, MusicMessage, std::less<>>& efmDic() const { return efmDic_; }

    std::vector<MusicMessage> bgMusicMessages;
    std::vector<AssortData> efmMusicMessages;

private:
    std::map<std::string, MusicMessage, std::less<>> bgmDic_;
    std::map<std::string, MusicMessage, std::less<>> efmDic_;
    bool isInit_ = false;
};

}  // namespace game
