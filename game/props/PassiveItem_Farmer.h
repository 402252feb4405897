#pragma once
// 农民: every spawnInterval seconds a farmer of the owner's side on the first free grass cell of
// its half: for the player from the top row down, each row from its first column; for the AI from
// row 0 up, each row from its last column. Timed like 炼丹炉; farmers are not merged by the prop.

#include "game/props/PassiveItemBase.h"

#include "engine/core/Object.h"

#include <string>

namespace game {

class GridCell;
class GridMap;

class PassiveItem_Farmer : public engine::ConfigAssetBase<PassiveItem_Farmer, PassiveItemBase> {
public:
    static constexpr const char* TypeName = "PassiveItem_Farmer";

    void Read(const nlohmann::json& j) override;

    std::string farmerTemplate;
    float spawnInterval = 25.0f;

protected:
    void OnInitialized() override;
    void OnPassiveUpdate() override;

private:
    void TrySpawn();
    // The first free own grass cell in the side's order; nullptr when there is none.
    GridCell* FirstFreeCell(const GridMap& board) const;

    engine::Ref<GridMap> gridMap;
};

}  // namespace game
