/*
 * Shifts both sides' attack-speed multipliers on the manager when the item starts, and shifts them
 * back on teardown. The bonuses are turned from percent to fractions once and kept, so the amount
 * taken back does not depend on later changes to the configured percentages. Apply does both
 * directions through its sign.
 */
#include "game/props/PassiveItem_QiTouBingJin.h"

#include "game/match/GameManager.h"

#include "engine/core/JsonRead.h"

namespace game {

void PassiveItem_QiTouBingJin::Read(const nlohmann::json& j) {
    PassiveItemBase::Read(j);
    engine::json::Read(j, "ownerSpeedBonusPercent", ownerSpeedBonusPercent);
    engine::json::Read(j, "opponentSpeedBonusPercent", opponentSpeedBonusPercent);
}

void PassiveItem_QiTouBingJin::Apply(GameManager& manager, float sign) const {
    const bool ownerIsEnemy = OwnerFaction() == GridFaction::Enemy;
    // References are bound so that the sums below change the manager's own fields.
    float& own = ownerIsEnemy ? manager.EnemyAttackSpeedMultiplier : manager.PlayerAttackSpeedMultiplier;
    float& opponent = ownerIsEnemy ? manager.PlayerAttackSpeedMultiplier : manager.EnemyAttackSpeedMultiplier;
    own += sign * appliedOwnerBonus_;
    opponent += sign * appliedOpponentBonus_;
}

void PassiveItem_QiTouBingJin::OnInitialized() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    // The defaults of 40 and 20 percent become 0.4 and 0.2, added to the multipliers and not
    // multiplied into them.
    appliedOwnerBonus_ = ownerSpeedBonusPercent / 100.0f;
    appliedOpponentBonus_ = opponentSpeedBonusPercent / 100.0f;
    Apply(*manager, 1.0f);
    appliedTo_ = manager;
}

void PassiveItem_QiTouBingJin::OnDestroy() {
    GameManager* manager = appliedTo_.get();
    if (!IsObtained() || manager == nullptr) return;
    Apply(*manager, -1.0f);
    appliedTo_.Reset();
}

}  // namespace game
