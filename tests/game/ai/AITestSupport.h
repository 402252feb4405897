#pragma once
// Props, presets and libraries for the AI tests: plain active and passive props of a chosen
// quality in a prop library, and presets put into the world's asset cache under a path.

#include "game/ai/AIAttrSO.h"
#include "game/ai/AIDifficultyPresetLibrarySO.h"
#include "game/props/ActiveItemBase.h"
#include "game/props/ItemLibrarySO.h"
#include "game/props/PassiveItemBase.h"

#include "engine/core/Assets.h"

#include <memory>
#include <string>
#include <vector>

namespace aitest {

class TestActiveProp : public engine::ConfigAssetBase<TestActiveProp, game::ActiveItemBase> {
protected:
    void OnActivate() override {}
};

class TestPassiveProp : public engine::ConfigAssetBase<TestPassiveProp, game::PassiveItemBase> {};

struct PropRow {
    std::string id;
    game::ItemQuality quality;
    bool active;
};

// A prop library of these props, each named after its id with "名" in front.
inline std::shared_ptr<game::ItemLibrarySO> MakePropLibrary(const std::vector<PropRow>& rows) {
    auto library = std::make_shared<game::ItemLibrarySO>();
    for (const PropRow& row : rows) {
        std::shared_ptr<game::ItemBase> item;
        if (row.active) {
            item = std::make_shared<TestActiveProp>();
        } else {
            item = std::make_shared<TestPassiveProp>();
        }
        item->itemId = row.id;
        item->itemName = "名" + row.id;
        item->quality = row.quality;
        library->items.push_back(std::move(item));
    }
    return library;
}

// A preset in the asset cache at path, so libraries can name it.
inline std::shared_ptr<game::AIAttrSO> PutPreset(const std::string& path) {
    auto preset = std::make_shared<game::AIAttrSO>();
    engine::Assets::Put(path, preset);
    return preset;
}

inline game::AIDifficultyPresetGroup Group(game::AIDifficulty difficulty, std::vector<std::string> presets) {
    game::AIDifficultyPresetGroup group;
    group.difficulty = difficulty;
    group.presets = std::move(presets);
    return group;
}

}  // namespace aitest
