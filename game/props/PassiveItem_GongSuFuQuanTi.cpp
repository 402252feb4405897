/*
 * Adds one bonus to both sides' attack speed multipliers at start-up and subtracts it again at
 * teardown.
 */
#include "game/props/PassiveItem_GongSuFuQuanTi.h"

#include "game/match/GameManager.h"

#include "engine/core/JsonRead.h"

namespace game {

void PassiveItem_GongSuFuQuanTi::Read(const nlohmann::json& j) {
    PassiveItemBase::Read(j);
    engine::json::Read(j, "attackSpeedBonusPercent", attackSpeedBonusPercent);
}

void PassiveItem_GongSuFuQuanTi::OnInitialized() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    // A bonus of 15 percent gives 0.15. The stored amount lets OnDestroy subtract the same value
    // even if the percent changes meanwhile.
    appliedBonus_ = attackSpeedBonusPercent / 100.0f;
    manager->PlayerAttackSpeedMultiplier += appliedBonus_;
    manager->EnemyAttackSpeedMultiplier += appliedBonus_;
    appliedTo_ = manager;
}

void PassiveItem_GongSuFuQuanTi::OnDestroy() {
    GameManager* manager = appliedTo_.get();
    if (!IsObtained() || manager == nullptr) return;
    manager->PlayerAttackSpeedMultiplier -= appliedBonus_;
    manager->EnemyAttackSpeedMultiplier -= appliedBonus_;
    // Clearing the reference keeps a second teardown from subtracting again.
    appliedTo_.Reset();
}

}  // namespace game
