#pragma once
// A configurable drop table: weights per item quality and the fragment ids of each quality. A
// roll picks a quality by weight, then an id of that quality at random. Nothing in the match uses
// one; WeaponFragmentDropManager::SpawnByQuality spawns from it.

#include "game/props/ItemBase.h"

#include "engine/core/Assets.h"

#include <string>
#include <vector>

namespace game {

class WeaponFragmentDropTable : public engine::ConfigAssetBase<WeaponFragmentDropTable> {
public:
    struct QualityWeight {
        ItemQuality quality = ItemQuality::普通;
        float weight = 1.0f;
        void Read(const nlohmann::json& j);
    };
    struct QualityItemIds {
        ItemQuality quality = ItemQuality::普通;
        std::vector<std::string> itemIds;
        void Read(const nlohmann::json& j);
    };

    void Read(const nlohmann::json& j) override;

    // By weight, skipping weights of 0 or less; false (and 普通) when no weight is above 0.
    bool TryRollQuality(ItemQuality& quality) const;
    // An id of the first entry of that quality; false without one or with an empty list.
    bool TryRollItemId(ItemQuality quality, std::string& itemId) const;
    // A quality, then one of its ids; a quality without ids falls back to 普通 with a warning.
    bool TryRollItemId(std::string& itemId) const;

    std::vector<QualityWeight> qualityWeights{{ItemQuality::普通, 50.0f},
                                              {ItemQuality::稀有, 30.0f},
                                              {ItemQuality::卓越, 15.0f},
                                              {ItemQuality::史诗, 4.0f},
                                              {ItemQuality::传说, 1.0f}};
    std::vector<QualityItemIds> itemsByQuality;
};

// The quality's own name ("普通", "稀有", ...); its number for any other value.
std::string ItemQualityName(ItemQuality quality);

}  // namespace game
