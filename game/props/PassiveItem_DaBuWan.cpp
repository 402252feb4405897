#include "game/props/PassiveItem_DaBuWan.h"

#include "game/match/ADouController.h"
#include "game/match/GameManager.h"

#include "engine/core/JsonRead.h"

namespace game {

void PassiveItem_DaBuWan::Read(const nlohmann::json& j) {
    PassiveItemBase::Read(j);
    engine::json::Read(j, "healthBonus", healthBonus);
}

// A dead hero is left as it is, and the bonus counts as spent.
void PassiveItem_DaBuWan::TryApply() {
    if (hasApplied) return;
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    ADouController* hero = OwnerFaction() == GridFaction::Enemy ? manager->EnemyADou() : manager->ADou();
    if (hero == nullptr) return;
    hero->AddMaxHealth(healthBonus);
    hasApplied = true;
}

}  // namespace game
