/*
 * Reads the difficulty groups from JSON and draws one preset at random for a given difficulty.
 * Both readers build their list aside and assign it only once it has been read to the end, so a
 * missing or null list leaves the present one in place. The draw walks the groups in order and
 * loads the presets by path.
 */
#include "game/ai/AIDifficultyPresetLibrarySO.h"

#include "game/ai/AIAttrSO.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Random.h"

#include <algorithm>

namespace game {

void AIDifficultyPresetGroup::Read(const nlohmann::json& j) {
    engine::json::Read(j, "difficulty", difficulty);
    const auto it = j.find("presets");
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) throw engine::json::JsonReadError("'presets': expected a list");
    std::vector<std::string> paths;
    for (size_t i = 0; i < it->size(); ++i) {
        std::string path;
        // A null entry keeps its place as an empty path, which GetRandomPreset skips.
        if (!(*it)[i].is_null()) engine::json::ReadValue((*it)[i], path, "presets[" + std::to_string(i) + "]");
        paths.push_back(std::move(path));
    }
    presets = std::move(paths);
}

void AIDifficultyPresetLibrarySO::Read(const nlohmann::json& j) {
    const auto it = j.find("groups");
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) throw engine::json::JsonReadError("'groups': expected a list");
    std::vector<AIDifficultyPresetGroup> read;
    for (size_t i = 0; i < it->size(); ++i) {
        if ((*it)[i].is_null()) continue;
        AIDifficultyPresetGroup group;
        engine::json::ReadValue((*it)[i], group, "groups[" + std::to_string(i) + "]");
        read.push_back(std::move(group));
    }
    groups = std::move(read);
}

std::shared_ptr<const AIAttrSO> AIDifficultyPresetLibrarySO::GetRandomPreset(AIDifficulty difficulty) const {
    std::vector<std::shared_ptr<const AIAttrSO>> present;
    for (const AIDifficultyPresetGroup& group : groups) {
        if (group.difficulty != difficulty) continue;
        present.clear();
        for (const std::string& path : group.presets) {
            if (path.empty()) continue;
            if (auto preset = engine::Assets::Load<AIAttrSO>(path)) present.push_back(std::move(preset));
        }
        // Only a loaded preset ends the search: if the first matching group yields none and the
        // second yields 3, the draw is among those 3.
        if (present.empty()) continue;
        // A scripted draw may lie outside the range; keep it on the list.
        const int count = static_cast<int>(present.size());
        return present[std::clamp(engine::Random::Range(0, count), 0, count - 1)];
    }
    return nullptr;
}

}  // namespace game
