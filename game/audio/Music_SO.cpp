/*
 * Turns the audio catalogue's JSON into two maps keyed by entry name and answers lookups from
 * them. Read fills the two lists, and Init then indexes them, so a lookup made before Init finds
 * nothing. The maps hold copies of the entries, so a change to a list after Init does not reach
 * them.
 */
#include "game/audio/Music_SO.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace game {

namespace {

using Dictionary = std::map<std::string, Music_SO::MusicMessage, std::less<>>;

// The working copy of the world; a failed load is remembered so its error line comes once.
struct MusicSOSlot : engine::WorldService {
    std::shared_ptr<Music_SO> instance;
    bool loadTried = false;
};

void AddEntry(Dictionary& dictionary, const Music_SO::MusicMessage& entry, const char* duplicateError) {
    if (dictionary.find(entry.name) != dictionary.end()) {
        engine::Log::Error(duplicateError + entry.name);
        return;
    }
    // An empty name never enters the map, so several of them do not set off the duplicate error
    // above either.
    if (!entry.name.empty()) dictionary.emplace(entry.name, entry);
}

const Music_SO::MusicMessage* Find(const Dictionary& dictionary, const std::string& key, const char* missingError) {
    const auto it = dictionary.find(key);
    // The pointer leads into the map's own node, which later insertions do not move, so it holds
    // as long as the catalogue itself.
    if (it != dictionary.end()) return &it->second;
    engine::Log::Error(missingError + key);
    return nullptr;
}

}  // namespace

void Music_SO::MusicMessage::Read(const nlohmann::json& j) {
    engine::json::Read(j, "name", name);
    std::string clipPath;
    engine::json::Read(j, "audioClip", clipPath);
    if (!clipPath.empty()) audioClip = engine::AudioClip::Load(clipPath);
    engine::json::Read(j, "volume", volume);
    const auto mixer = j.find("Mixer");
    // A missing or null "Mixer" leaves the entry without a group, but any other value that is not
    // an object throws: "Mixer": "Main" is an error, not a path.
    if (mixer == j.end() || mixer->is_null()) return;
    if (!mixer->is_object()) throw engine::json::JsonReadError("'Mixer': expected {\"mixer\": ..., \"group\": ...}");
    std::string mixerPath;
    std::string groupName;
    engine::json::Read(*mixer, "mixer", mixerPath);
    engine::json::Read(*mixer, "group", groupName);
    if (mixerPath.empty()) return;
    const auto loaded = engine::AudioMixer::Load(mixerPath);
    if (!loaded) return;   // the mixer loader names the file
    // No group name means the mixer's master group. A named group that is not found only warns,
    // and the entry stays usable with a null Mixer.
    Mixer = groupName.empty() ? loaded->masterGroup() : loaded->FindGroup(groupName);
    if (!Mixer) engine::Log::Warning("音频 " + name + " 的混音器 " + mixerPath + " 没有分组 " + groupName);
}

void Music_SO::AssortData::Read(const nlohmann::json& j) {
    engine::json::Read(j, "typeName", typeName);
    engine::json::Read(j, "message", message);
}

Music_SO* Music_SO::Instance() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    // The slot belongs to the current world, so another world makes its own copy and its own load
    // attempt. Without a world no attempt is recorded.
    MusicSOSlot& slot = world->Service<MusicSOSlot>();
    if (!slot.instance && !slot.loadTried) {
        slot.loadTried = true;
        slot.instance = engine::Assets::LoadCopy<Music_SO>(ResourcePath);
        // Lookups read only the maps, so Init has to run before the pointer is handed out.
        if (slot.instance) slot.instance->Init();
    }
    return slot.instance.get();
}

void Music_SO::Read(const nlohmann::json& j) {
    engine::json::Read(j, "bgMusicMessages", bgMusicMessages);
    engine::json::Read(j, "efmMusicMessages", efmMusicMessages);
}

void Music_SO::Init() {
    if (isInit_) return;
    isInit_ = true;
    for (const MusicMessage& entry : bgMusicMessages) AddEntry(bgmDic_, entry, "背景音乐字典添加失败，名字重复：");
    for (const AssortData& group : efmMusicMessages) {
        // The groups are flattened in file order: if two groups both hold "hit", the entry of the
        // earlier group stays and the later one is reported.
        for (const MusicMessage& entry : group.message) AddEntry(efmDic_, entry, "音效字典添加失败，名字重复：");
    }
}

const Music_SO::MusicMessage* Music_SO::GetAudioBGMMassage(const std::string& bgKey) const {
    return Find(bgmDic_, bgKey, "获取背景-背景值错");
}

const Music_SO::MusicMessage* Music_SO::GetAudioEFMMassage(const std::string& efKey) const {
    return Find(efmDic_, efKey, "获取音效-背景值错");
}

}  // namespace game
