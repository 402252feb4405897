/*
 * Spawns furnaces on a timer and merges equal ones for the AI. Each expired cooldown leads to one
 * spawn attempt, which collects the free cells, picks one at random, and places and announces a
 * new furnace. For the AI the attempt ends with merging, which rescans the board after each merged
 * pair. Both steps share scratchCells_, so the spawn empties it before the merge can refill it.
 */
#include "game/props/PassiveItem_AlchemyFurnace.h"

#include "game/match/AlchemyFurnace.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/SpineEffectPool.h"
#include "game/props/PropBoard.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace game {

namespace {
constexpr const char* TAG = "[炼丹炉]";
}

void PassiveItem_AlchemyFurnace::Read(const nlohmann::json& j) {
    PassiveItemBase::Read(j);
    engine::json::Read(j, "furnaceTemplate", furnaceTemplate);
    engine::json::Read(j, "spawnInterval", spawnInterval);
}

void PassiveItem_AlchemyFurnace::OnInitialized() {
    // A negative interval is stored as 0, which counts as no cooldown.
    cooldownDuration = std::max(0.0f, spawnInterval);
    StartCooldown();
}

// With an interval of 0 the prop tries on every frame.
void PassiveItem_AlchemyFurnace::OnPassiveUpdate() {
    if (IsCoolingDown()) return;
    TrySpawn();
    StartCooldown();
}

void PassiveItem_AlchemyFurnace::TrySpawn() {
    if (furnaceTemplate.empty()) {
        engine::Log::Warning("[炼丹炉] 没有配置炼丹炉预制体。");
        return;
    }
    GridMap* board = PropBoard::Board(gridMap);
    if (board == nullptr) return;
    const GridFaction side = OwnerFaction();
    scratchCells_.clear();
    for (int row = 0; row < PropBoard::Height(*board); ++row) {
        for (int column = 0; column < PropBoard::Width(*board); ++column) {
            if (GridCell* cell = PropBoard::FreeOwnGrassCell(*board, column, row, side)) scratchCells_.emplace_back(cell);
        }
    }
    if (scratchCells_.empty()) return;
    // The index must stay below the size: with 7 free cells it may run from 0 to 6.
    GridCell* cell = scratchCells_[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(scratchCells_.size())))].get();
    scratchCells_.clear();
    PlacedItemBase* made = PropBoard::MakeItem(furnaceTemplate, side, TAG);
    auto* furnace = dynamic_cast<AlchemyFurnace*>(made);
    if (furnace == nullptr) {
        // An item of another class is destroyed here, since it would otherwise stay in the scene
        // without a cell.
        if (made != nullptr) {
            engine::Log::Warning("[炼丹炉] 预制体上没有炼丹炉组件：" + furnaceTemplate);
            engine::Object::Destroy(made->gameObject());
        }
        return;
    }
    furnace->SetLevel(1);
    furnace->gameObject()->SetActive(true);
    cell->PutItem(furnace);
    if (GameManager* manager = GameManager::Instance()) manager->NotifyItemGenerated(furnace, side);
    // Merging comes last because it may remove and destroy the furnace just placed, which the
    // notification above still needs.
    if (side == GridFaction::Enemy) AutoMergeEnemyFurnaces();
}

void PassiveItem_AlchemyFurnace::AutoMergeEnemyFurnaces() {
    // Each merge takes one furnace off the board, so the loop ends. If an upgrade adds one level
    // and the maximum allows it, four furnaces of level 1 become 2, 1, 1, then 2, 2, then a single
    // 3.
    while (MergeOneEnemyPair()) {
    }
}

bool PassiveItem_AlchemyFurnace::MergeOneEnemyPair() {
    // Uses the board reference as it stands, without the lookup that TrySpawn makes.
    GridMap* board = gridMap.get();
    if (board == nullptr || board->GetGridMapData() == nullptr) return false;
    scratchCells_.clear();
    for (int row = 0; row < PropBoard::Height(*board); ++row) {
        for (int column = 0; column < PropBoard::Width(*board); ++column) {
            GridCell* cell = board->GetCellView(column, row);
            const auto* furnace = cell != nullptr ? dynamic_cast<const AlchemyFurnace*>(cell->CurrentItem()) : nullptr;
            if (furnace != nullptr && furnace->Faction == GridFaction::Enemy) scratchCells_.emplace_back(cell);
        }
    }
    for (size_t a = 0; a < scratchCells_.size(); ++a) {
        GridCell* targetCell = scratchCells_[a].get();
        // The static casts here and below rely on the dynamic_cast in the scan, as no cell changes
        // in between.
        auto* target = static_cast<AlchemyFurnace*>(targetCell->CurrentItem());
        if (target->level >= target->maxLevel) continue;
        // Starting after a keeps a furnace from being paired with itself; the earlier cell keeps
        // its furnace and gains the level.
        for (size_t b = a + 1; b < scratchCells_.size(); ++b) {
            GridCell* sourceCell = scratchCells_[b].get();
            const auto* source = static_cast<const AlchemyFurnace*>(sourceCell->CurrentItem());
            if (source->level != target->level) continue;
            PlacedItemBase* taken = sourceCell->TakeItem();
            target->Upgrade();
            SpineEffectPool::PlayCharacterMerge(targetCell->Anchor()->position());
            engine::Object::Destroy(taken->gameObject());
            engine::Log::Info(engine::Format("[炼丹炉] AI 自动合成完成，目标炼丹炉升级为 {0} 级。", target->level));
            scratchCells_.clear();
            // The collected list no longer matches the board after a merge, so the caller starts a
            // new scan.
            return true;
        }
    }
    scratchCells_.clear();
    return false;
}

}  // namespace game
