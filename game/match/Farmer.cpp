/*
 * Turns time spent on the board into coin. Each frame the scaled delta time and the level's
 * interval go into the shared gauge step, which advances productionProgress and answers how many
 * payouts fell due; each one then goes to the farmer's own side. Placement and the description
 * texts read the same fields, so a level change shows in both pace and text.
 */
#include "game/match/Farmer.h"

#include "game/ai/GameAIController.h"
#include "game/match/CoinProduction.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"

#include "engine/core/Format.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace game {

namespace {

constexpr float DEFAULT_INTERVAL = 20.0f;

}  // namespace

float Farmer::ProductionIterval() const {
    if (productionIntervals.empty()) return DEFAULT_INTERVAL;
    // Levels outside the list use its nearest end: with three entries, level 5 gives clamp(4, 0,
    // 2) = 2 and level 0 gives 0. The empty check above must stay first, since an empty list would
    // make the upper bound -1.
    const int index = std::clamp(level - 1, 0, static_cast<int>(productionIntervals.size()) - 1);
    return std::max(CoinProduction::MinInterval, productionIntervals[static_cast<size_t>(index)]);
}

engine::Vector3 Farmer::GetCoinPopupPosition() const {
    return coinpos ? coinpos->position() : transform()->position();
}

bool Farmer::CanPlace(GridCell* targetCell) {
    return targetCell != nullptr && targetCell->CellData().Faction == Faction &&
           targetCell->CellData().Type == GridCellType::Grass;
}

PlaceResult Farmer::Place(GridCell* targetCell) {
    return CanPlace(targetCell) ? PlaceResult::MoveToGridSlot : PlaceResult::Failed;
}

void Farmer::Update() {
    CommonCharacter::Update();
    // In the bag, dragged or held in the air, the gauge keeps its value.
    if (!IsPlacedOnMap()) return;
    const int payouts = CoinProduction::AdvanceGauge(productionProgress, engine::Time::deltaTime(), ProductionIterval());
    for (int i = 0; i < payouts; ++i) PayOut();
}

void Farmer::PayOut() {
    if (Faction == GridFaction::Enemy) {
        if (GameAIController* ai = CoinProduction::ResolveAIController(aiController_)) ai->AddAICoin(goldPerProduction);
        return;
    }
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    manager->AddCoin(goldPerProduction);
    // Unlike GetCoinPopupPosition, this does not fall back to the farmer's own position.
    if (coinpos) manager->ShowCoinPopup(coinpos->position(), goldPerProduction);
}

void Farmer::InitializeItemDescriptionReplaceDictionary() {
    SetItemDescriptionValue("productionInterval", engine::Format("{0:0.##}", ProductionIterval()));
    SetItemDescriptionValue("gold", std::to_string(goldPerProduction));
}

}  // namespace game
