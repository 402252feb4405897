#pragma once
// The tunables of one soldier template ("Config/Soldiers/<kind>"): identity, names, level arrays,
// maximum level and the skeleton data of its body.

#include "engine/core/Assets.h"

#include <string>
#include <vector>

namespace game {

class SoldierConfig : public engine::ConfigAssetBase<SoldierConfig> {
public:
    void Read(const nlohmann::json& j) override;

    std::string Id;
    std::string ItemName;
    std::string ItemBaseDescription;
    int maxLevel = 5;
    std::vector<float> attackDamage{1.0f};
    std::vector<float> attackSpeed{1.01f};
    std::vector<float> attackRadius{0.0f};
    std::string skeleton;   // resource path of the body's skeleton data
};

}  // namespace game
