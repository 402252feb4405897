#pragma once
// The tunables of one coin producer template ("Config/Producers/<kind>"): identity, names and
// descriptions, maximum level, its interval (the farmer's per-level list or the furnace's base),
// the gold per payout and the skeleton data of its body.

#include "engine/core/Assets.h"

#include <string>
#include <vector>

namespace game {

class ProducerConfig : public engine::ConfigAssetBase<ProducerConfig> {
public:
    void Read(const nlohmann::json& j) override;

    std::string Id;
    std::string ItemName;
    std::string ItemBaseDescription;
    // With "{productionInterval}" and "{gold}".
    std::string ItemSelectDescription;
    int maxLevel = 5;
    std::vector<float> productionIntervals{20.0f};   // the farmer's
    float baseProductionInterval = 20.0f;            // the furnace's
    int goldPerProduction = 1;
    std::string skeleton;   // resource path of the body's skeleton data
};

}  // namespace game
