// The AI's placement decisions: one per turn of the placement loop, in a fixed priority order,
// each taking the first fitting cell of its half, scanned column by column. Cells count as the
// AI's by the map asset the board was built from, so a shovelled Grass cell is not "buildable".

#include "game/ai/GameAIController.h"

#include "game/heroes/CommonCharacter.h"
#include "game/heroes/YingLing.h"
#include "game/match/ChanZi.h"
#include "game/match/GridCell.h"
#include "game/match/GridCellData.h"
#include "game/match/GridMap.h"
#include "game/match/GridMapData.h"
#include "game/match/PlacedItemBase.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

namespace {

// The sign test runs first because the cast would turn a negative index such as -1 into a huge
// size_t. An empty bag accepts no index.
bool IsBagIndex(int index, size_t bagSize) { return index >= 0 && static_cast<size_t>(index) < bagSize; }

}  // namespace

// A null item fails all three casts and ends as Other, so the bag scans test for an empty slot
// before they ask for the category.
GameAIController::AIItemCategory GameAIController::GetItemCategory(const PlacedItemBase* item) {
    if (dynamic_cast<const ChanZi*>(item) != nullptr) return AIItemCategory::Shovel;
    if (dynamic_cast<const CommonCharacter*>(item) != nullptr) return AIItemCategory::BasicSoldier;
    if (dynamic_cast<const YingLing*>(item) != nullptr) return AIItemCategory::Hero;
    return AIItemCategory::Other;
}

// Two heroes are judged by YingLing::CanMergeUpgrade alone; the Id and level test at the end is
// reached only when at least one of the two is not a hero.
bool GameAIController::CanMerge(PlacedItemBase* dragging, PlacedItemBase* target) const {
    if (dragging == nullptr || target == nullptr) return false;
    if (dynamic_cast<const ChanZi*>(dragging) != nullptr || dynamic_cast<const ChanZi*>(target) != nullptr) return false;
    const auto* draggingHero = dynamic_cast<const YingLing*>(dragging);
    const auto* targetHero = dynamic_cast<const YingLing*>(target);
    if (draggingHero != nullptr && targetHero != nullptr) return draggingHero->CanMergeUpgrade(targetHero);
    const auto* draggingSoldier = dynamic_cast<const CommonCharacter*>(dragging);
    const auto* targetSoldier = dynamic_cast<const CommonCharacter*>(target);
    if (draggingSoldier == nullptr || targetSoldier == nullptr) return false;
    // Units without an Id never merge, otherwise two unnamed ones would count as equal. The cap is
    // the target's: with a maxLevel of 3, two level-2 soldiers of one Id merge and two level-3
    // soldiers do not.
    return !draggingSoldier->Id.empty() && draggingSoldier->Id == targetSoldier->Id &&
           draggingSoldier->level == targetSoldier->level && draggingSoldier->level < targetSoldier->maxLevel;
}

// Faction and type are read from the map asset, while the pushed pointers are the live cells.
// Earlier contents of the list are dropped, and without a board or map it stays empty. On a 2 x 2
// enemy area the order is (0,0), (0,1), (1,0), (1,1), and this order decides which cell the
// callers take first.
void GameAIController::CollectEnemyCells(bool buildableOnly, std::vector<GridCell*>& cells) const {
    cells.clear();
    const GridMap* board = gridMap_.get();
    const GridMapData* map = board != nullptr ? board->GetGridMapData() : nullptr;
    if (map == nullptr) return;
    for (int column = 0; column < map->Width(); ++column) {
        for (int row = 0; row < map->Height(); ++row) {
            const GridCellData authored = map->GetCellData(column, row);
            if (authored.Faction != GridFaction::Enemy) continue;
            if (buildableOnly && authored.Type != GridCellType::Buildable) continue;
            // A cell without a view is left out, so callers can use each pointer in the list
            // without a null test.
            if (GridCell* cell = board->GetCellView(column, row)) cells.push_back(cell);
        }
    }
}

bool GameAIController::TryPlaceAnyItem() {
    // The chain stops at the first step that returns true. A step returns false both when nothing
    // fits and when a placement was refused, so the next kind still gets its chance in the same
    // turn.
    return TryMergeAnyHero() || TryMergeAnyBasicSoldier() || TryPlaceFirstItemOfCategory(AIItemCategory::Hero) ||
           TryPlaceFirstItemOfCategory(AIItemCategory::Shovel) ||
           TryPlaceFirstItemOfCategory(AIItemCategory::BasicSoldier) ||
           TryPlaceFirstItemOfCategory(AIItemCategory::Other);
}

bool GameAIController::TryMergeAnyHero() { return TryMergeAnyOf(AIItemCategory::Hero); }

bool GameAIController::TryMergeAnyBasicSoldier() { return TryMergeAnyOf(AIItemCategory::BasicSoldier); }

bool GameAIController::TryMergeAnyOf(AIItemCategory category) {
    if (!gridMap_ || gridMap_->GetGridMapData() == nullptr) return false;
    // One scan serves every bag item: the loops below only test cells until PlaceItemOnCell is
    // called, and the method returns right after that.
    CollectEnemyCells(false, scratchCells_);
    for (size_t i = 0; i < aiBag.size(); ++i) {
        PlacedItemBase* item = aiBag[i].get();
        if (item == nullptr || GetItemCategory(item) != category) continue;
        item->Faction = GridFaction::Enemy;
        for (GridCell* cell : scratchCells_) {
            PlacedItemBase* occupant = cell->CurrentItem();
            if (occupant == nullptr || !CanMerge(item, occupant)) continue;
            PlaceItemOnCell(item, cell, static_cast<int>(i));
            // An empty slot is the sign of success, since PlaceItemOnCell returns early when
            // AIPlaceDirect refuses. After a refusal no further cell or item is tried here.
            return !aiBag[i];
        }
    }
    return false;
}

// An item without a cell is skipped, not final: with heroes in slots 0 and 2 and no cell for the
// first, slot 2 is tried next. A refused placement, however, ends the search with false.
bool GameAIController::TryPlaceFirstItemOfCategory(AIItemCategory category) {
    for (size_t i = 0; i < aiBag.size(); ++i) {
        PlacedItemBase* item = aiBag[i].get();
        if (item == nullptr || GetItemCategory(item) != category) continue;
        item->Faction = GridFaction::Enemy;
        if (GridCell* cell = FindBestCellForItem(item)) {
            PlaceItemOnCell(item, cell, static_cast<int>(i));
            return !aiBag[i];
        }
        // Reached only when the hero has neither a merge target nor an accepted empty cell, so no
        // soldier is given up while a normal placement is possible.
        if (category == AIItemCategory::Hero && dynamic_cast<YingLing*>(item) != nullptr &&
            TryReplaceLevelOneSoldierWithHero(item, static_cast<int>(i))) {
            return true;
        }
    }
    return false;
}

GridCell* GameAIController::FindBestCellForItem(PlacedItemBase* item) {
    if (item == nullptr || !gridMap_ || gridMap_->GetGridMapData() == nullptr) return nullptr;
    CollectEnemyCells(false, scratchCells_);
    // Merge targets get a full pass of their own before empty cells are considered: an equal unit
    // at (3,2) wins over a free cell at (0,0). CanPlace is not asked for them.
    for (GridCell* cell : scratchCells_) {
        if (PlacedItemBase* occupant = cell->CurrentItem(); occupant != nullptr && CanMerge(item, occupant)) return cell;
    }
    for (GridCell* cell : scratchCells_) {
        if (cell->CurrentItem() == nullptr && item->CanPlace(cell)) return cell;
    }
    return nullptr;
}

bool GameAIController::TryReplaceLevelOneSoldierWithHero(PlacedItemBase* hero, int bagIndex) {
    // The slot must hold this very hero, because success clears it; a stale index would otherwise
    // drop a different item from the bag.
    if (hero == nullptr || !IsBagIndex(bagIndex, aiBag.size()) || aiBag[static_cast<size_t>(bagIndex)].get() != hero) {
        return false;
    }
    const GridMap* board = gridMap_.get();
    const GridMapData* map = board != nullptr ? board->GetGridMapData() : nullptr;
    if (map == nullptr) return false;
    GridCell* soldierCell = nullptr;
    // The whole board is scanned before anything changes, because a single free or viewless
    // buildable cell further on still calls the replacement off. The soldier's cell is therefore
    // only remembered here.
    for (int column = 0; column < map->Width(); ++column) {
        for (int row = 0; row < map->Height(); ++row) {
            if (map->GetCellData(column, row) != GridCellData(GridCellType::Buildable, GridFaction::Enemy)) continue;
            GridCell* cell = board->GetCellView(column, row);
            // A free buildable cell: the field is not full.
            if (cell == nullptr || cell->CurrentItem() == nullptr) return false;
            const auto* soldier = dynamic_cast<const CommonCharacter*>(cell->CurrentItem());
            // The null test keeps the first match in column order; the loop goes on only to
            // confirm that the field is full.
            if (soldierCell == nullptr && soldier != nullptr && soldier->level == 1) soldierCell = cell;
        }
    }
    if (soldierCell == nullptr) return false;

    // The soldier leaves the cell before the hero is placed, so AIPlaceDirect meets a vacated
    // cell. From here until PutItem or Destroy, this local pointer is what the method has to
    // restore or remove him.
    PlacedItemBase* soldier = soldierCell->TakeItem();
    hero->Faction = GridFaction::Enemy;
    if (!hero->AIPlaceDirect(soldierCell)) {
        soldierCell->PutItem(soldier);
        return false;
    }
    // Past this point the hero stands on the board, so the bag lets go of it and the soldier can
    // be destroyed. Doing either earlier would lose a unit whenever the placement is refused.
    aiBag[static_cast<size_t>(bagIndex)].Reset();
    if (soldier != nullptr) engine::Object::Destroy(soldier->gameObject());
    if (engine::Log::InfoEnabled()) {
        engine::Log::Info("[AI] 场上已满，英雄 " + hero->gameObject()->name() + " 替换 1 级小兵 " +
                              engine::Format("→ ({0}, {1})", soldierCell->x(), soldierCell->y()),
                          this);
    }
    return true;
}

void GameAIController::PlaceItemOnCell(PlacedItemBase* item, GridCell* targetCell, int bagIndex) {
    if (item == nullptr || targetCell == nullptr) return;
    // A shovel is used up by its placement: take its name first.
    placedNameScratch_.assign(item->gameObject()->name());
    const std::string& name = placedNameScratch_;
    item->Faction = GridFaction::Enemy;
    // A refusal leaves the bag slot untouched, so the item can be tried again on a later turn.
    if (!item->AIPlaceDirect(targetCell)) {
        engine::Log::Warning("[AI] 放置失败：" + name, this);
        return;
    }
    if (engine::Log::InfoEnabled()) {
        engine::Log::Info(engine::Format("[AI] 成功放置：{0} → ({1}, {2})", name, targetCell->x(), targetCell->y()),
                          this);
    }
    // The slot is cleared only while it still holds this item, so an entry changed during the
    // placement is kept. The pointer is only compared, not followed, because a shovel is already
    // used up by now.
    if (IsBagIndex(bagIndex, aiBag.size()) && aiBag[static_cast<size_t>(bagIndex)].get() == item) {
        aiBag[static_cast<size_t>(bagIndex)].Reset();
    }
}

}  // namespace game
