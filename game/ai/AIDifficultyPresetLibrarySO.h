#pragma once
// The AI preset library ("Config/AIDifficultyPresetLibrary"): groups of presets by difficulty,
// from which the pre-match selection and the AI controller draw the opponent's preset.

#include "game/ai/AIDifficulty.h"

#include "engine/core/Assets.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace game {

class AIAttrSO;

struct AIDifficultyPresetGroup {
    AIDifficulty difficulty = AIDifficulty::极简;
    std::vector<std::string> presets;   // preset resource paths; null or empty for an empty entry

    void Read(const nlohmann::json& j);
};

class AIDifficultyPresetLibrarySO : public engine::ConfigAssetBase<AIDifficultyPresetLibrarySO> {
public:
    static constexpr const char* ResourcePath = "Config/AIDifficultyPresetLibrary";

    // A null group is left out.
    void Read(const nlohmann::json& j) override;

    // One preset of the first group of this difficulty that has any, drawn uniformly; groups whose
    // entries are all empty or fail to load are passed over. nullptr when no group has one.
    std::shared_ptr<const AIAttrSO> GetRandomPreset(AIDifficulty difficulty) const;

    std::vector<AIDifficultyPresetGroup> groups;   // several may share a difficulty
};

}  // namespace game
