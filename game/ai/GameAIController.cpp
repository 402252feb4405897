#include "game/ai/GameAIController.h"

#include "game/match/GameManager.h"
#include "game/match/PlacedItemBase.h"
#include "game/match/PlacedItemGroupConfig.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace game {

GameAIController::~GameAIController() = default;

bool GameAIController::TryAddItemToFirstEmptySlot(PlacedItemBase* item) {
    if (item == nullptr) return false;
    const auto slot = std::find_if(aiBag.begin(), aiBag.end(), [](const auto& entry) { return !entry; });
    if (slot == aiBag.end()) return false;
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr) {
        item = manager->TransformItemBeforeAdd(item, GridFaction::Enemy);
        if (item == nullptr) return false;
    }
    item->Faction = GridFaction::Enemy;
    item->gameObject()->SetActive(false);
    *slot = item;
    if (manager != nullptr) manager->NotifyItemGenerated(item, GridFaction::Enemy);
    return true;
}

void GameAIController::AddAICoin(int amount) {
    if (amount <= 0) return;
    aiCoin_ += amount;
}

}  // namespace game
