#pragma once
// The tunables of one Three-Kingdoms hero ("Config/ThreeKingdoms/<Class>"): identity, names,
// level arrays, maximum level, the skill texts of the unit detail panel and the skeleton data
// of its figure.

#include "engine/core/Assets.h"

#include <string>
#include <vector>

namespace game {

class ThreeKingdomsHeroConfig : public engine::ConfigAssetBase<ThreeKingdomsHeroConfig> {
public:
    void Read(const nlohmann::json& j) override;

    std::string Id;
    std::string ItemName;
    std::string ItemBaseDescription;
    int maxLevel = 3;
    std::vector<float> attackDamage{1.0f};
    std::vector<float> attackSpeed{1.01f};
    std::vector<float> attackRadius{2.5f};
    std::string skillName;
    std::string skillDescription;
    std::string skeleton;   // resource path of the figure's skeleton data
};

}  // namespace game
