#pragma once
// 炼丹炉: every spawnInterval seconds a level-1 alchemy furnace of the owner's side on a random free
// grass cell of its half; the first comes one interval after initialisation, and the timer
// restarts whether a furnace could be placed or not. The AI's furnaces merge by themselves: after
// each spawn for the AI, and whenever the AI controller asks (AutoMergeEnemyFurnaces).

#include "game/props/PassiveItemBase.h"

#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace game {

class AlchemyFurnace;
class GridCell;
class GridMap;

class PassiveItem_AlchemyFurnace : public engine::ConfigAssetBase<PassiveItem_AlchemyFurnace, PassiveItemBase> {
public:
    static constexpr const char* TypeName = "PassiveItem_AlchemyFurnace";

    void Read(const nlohmann::json& j) override;

    // Merges equal AI furnaces on the board, one pair at a time, until no pair is left. A copy
    // that has not looked the board up yet (before its first spawn attempt) merges nothing; the
    // player's furnaces are never merged.
    void AutoMergeEnemyFurnaces();

    std::string furnaceTemplate;
    float spawnInterval = 25.0f;

protected:
    void OnInitialized() override;
    void OnPassiveUpdate() override;

private:
    void TrySpawn();
    // One merge of the first mergeable pair in board order; false when none was found.
    bool MergeOneEnemyPair();

    engine::Ref<GridMap> gridMap;
    // Reused by the spawn's cell choice and the merge's furnace list.
    std::vector<engine::Ref<GridCell>> scratchCells_;
};

}  // namespace game
