/*
 * Raises the maximum health of both escorted heroes by one shared step that runs at initialization
 * and again on updates until it succeeds.
 */
#include "game/props/PassiveItem_XuMingDan.h"

#include "game/match/ADouController.h"
#include "game/match/GameManager.h"

#include "engine/core/JsonRead.h"

namespace game {

void PassiveItem_XuMingDan::Read(const nlohmann::json& j) {
    PassiveItemBase::Read(j);
    engine::json::Read(j, "playerHealthBonus", playerHealthBonus);
    engine::json::Read(j, "enemyHealthBonus", enemyHealthBonus);
}

void PassiveItem_XuMingDan::TryApply() {
    // AddMaxHealth is cumulative, so without this flag every tick would add hearts again.
    if (hasApplied) return;
    const GameManager* manager = GameManager::Instance();
    // Both heroes must exist before either is touched, so a retry cannot give one of them its
    // bonus twice.
    if (manager == nullptr || manager->ADou() == nullptr || manager->EnemyADou() == nullptr) return;
    const bool ownerIsEnemy = OwnerFaction() == GridFaction::Enemy;
    ADouController* own = ownerIsEnemy ? manager->EnemyADou() : manager->ADou();
    ADouController* opponent = ownerIsEnemy ? manager->ADou() : manager->EnemyADou();
    // The names mean owner and opponent: for an enemy-owned copy with the defaults, the enemy's
    // hero gets 5 and the player's gets 3.
    own->AddMaxHealth(playerHealthBonus);
    opponent->AddMaxHealth(enemyHealthBonus);
    hasApplied = true;
}

}  // namespace game
