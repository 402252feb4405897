/*
 * Places a farmer on the owner's side each time the cooldown runs out. An attempt first searches
 * for a free cell in a fixed order that depends on the side, and only then creates the farmer,
 * activates it, puts it on the cell and tells the game manager. The cooldown restarts after every
 * attempt, so a full board is tried again one interval later.
 */
#include "game/props/PassiveItem_Farmer.h"

#include "game/match/Farmer.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/props/PropBoard.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace game {

namespace {
constexpr const char* TAG = "[农民]";
}

void PassiveItem_Farmer::Read(const nlohmann::json& j) {
    PassiveItemBase::Read(j);
    engine::json::Read(j, "farmerTemplate", farmerTemplate);
    engine::json::Read(j, "spawnInterval", spawnInterval);
}

void PassiveItem_Farmer::OnInitialized() {
    // A negative interval becomes 0, and the prop then tries on every update.
    cooldownDuration = std::max(0.0f, spawnInterval);
    StartCooldown();
}

void PassiveItem_Farmer::OnPassiveUpdate() {
    if (IsCoolingDown()) return;
    TrySpawn();
    StartCooldown();
}

GridCell* PassiveItem_Farmer::FirstFreeCell(const GridMap& board) const {
    const int width = PropBoard::Width(board);
    const int height = PropBoard::Height(board);
    const GridFaction side = OwnerFaction();
    // On a board 5 wide and 8 high the player's search starts at row 7, column 0, and the other
    // one at row 0, column 4.
    if (side == GridFaction::Player) {
        for (int row = height - 1; row >= 0; --row) {
            for (int column = 0; column < width; ++column) {
                if (GridCell* cell = PropBoard::FreeOwnGrassCell(board, column, row, side)) return cell;
            }
        }
        return nullptr;
    }
    for (int row = 0; row < height; ++row) {
        for (int column = width - 1; column >= 0; --column) {
            if (GridCell* cell = PropBoard::FreeOwnGrassCell(board, column, row, side)) return cell;
        }
    }
    return nullptr;
}

void PassiveItem_Farmer::TrySpawn() {
    if (farmerTemplate.empty()) {
        engine::Log::Warning("[农民] 没有配置农民预制体。");
        return;
    }
    GridMap* board = PropBoard::Board(gridMap);
    GridCell* cell = board != nullptr ? FirstFreeCell(*board) : nullptr;
    // Leaving before MakeItem means that a full board creates no object that would have to be
    // removed again.
    if (cell == nullptr) return;
    const GridFaction side = OwnerFaction();
    PlacedItemBase* made = PropBoard::MakeItem(farmerTemplate, side, TAG);
    auto* farmer = dynamic_cast<Farmer*>(made);
    if (farmer == nullptr) {
        // A null result needs no cleanup; an item of the wrong class does.
        if (made != nullptr) {
            engine::Log::Warning("[农民] 预制体上没有农民组件：" + farmerTemplate);
            engine::Object::Destroy(made->gameObject());
        }
        return;
    }
    farmer->gameObject()->SetActive(true);
    cell->PutItem(farmer);
    if (GameManager* manager = GameManager::Instance()) manager->NotifyItemGenerated(farmer, side);
}

}  // namespace game
