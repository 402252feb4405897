/*
 * Finds a unit, checks its side and whether it already has the wheel, and applies the bonus
 * through TryApplyWindFireWheel, whose result decides about the cooldown. The player's drop does
 * all this in one call, while the AI stores its target in CanAIUseInternal and takes it back in
 * OnAIUse.
 */
#include "game/props/ActiveItem_GongSuFu.h"

#include "game/heroes/CommonAndHeChengBase.h"
#include "game/match/GameManager.h"

#include "engine/core/JsonRead.h"

namespace game {

namespace {
constexpr const char* ONCE_PER_UNIT_TIP = "同一个角色只能使用一次风火轮";
}

void ActiveItem_GongSuFu::Read(const nlohmann::json& j) {
    UnitTargetingPropBase::Read(j);
    engine::json::Read(j, "attackSpeedBonusPercent", attackSpeedBonusPercent);
}

bool ActiveItem_GongSuFu::IsValidTarget(const CommonAndHeChengBase& unit, GridFaction side) const {
    return unit.Faction == side && !unit.HasReceivedWindFireWheel();
}

void ActiveItem_GongSuFu::OnItemDragEnd(engine::Vector2 screenPosition) {
    if (!CanDrop()) return;
    CommonAndHeChengBase* unit = FindUnitAt(screenPosition).unit;
    if (unit == nullptr) return;
    // Tested apart from IsValidTarget, which would refuse the same unit without telling the player
    // why. A unit of the other side gets no tip.
    if (unit->Faction == GridFaction::Player && unit->HasReceivedWindFireWheel()) {
        if (GameManager* manager = GameManager::Instance()) manager->ShowBattleTip(ONCE_PER_UNIT_TIP);
        return;
    }
    if (IsValidTarget(*unit, GridFaction::Player) && unit->TryApplyWindFireWheel(attackSpeedBonusPercent)) StartCooldown();
}

bool ActiveItem_GongSuFu::CanAIUseInternal() {
    // Assigned even when nothing is found, which drops an earlier target.
    aiTarget = FirstValidEnemyUnitInBagOrField();
    return static_cast<bool>(aiTarget);
}

bool ActiveItem_GongSuFu::OnAIUse() {
    CommonAndHeChengBase* unit = TakeValidAITarget();
    return unit != nullptr && unit->TryApplyWindFireWheel(attackSpeedBonusPercent);
}

}  // namespace game
