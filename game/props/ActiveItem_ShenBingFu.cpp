/*
 * Raises one unit by a level and plays an effect over it, for a player's drop or for the AI's use.
 * Both routes end in Apply, which checks nothing itself, so the unit has to be tested before the
 * call: the drop asks IsValidTarget, the AI's use relies on what TakeValidAITarget returns.
 */
#include "game/props/ActiveItem_ShenBingFu.h"

#include "game/heroes/CommonAndHeChengBase.h"
#include "game/props/PropEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"

namespace game {

void ActiveItem_ShenBingFu::Read(const nlohmann::json& j) {
    UnitTargetingPropBase::Read(j);
    engine::json::Read(j, "upgradeEffectTemplate", upgradeEffectTemplate);
    engine::json::Read(j, "upgradeEffectAnimationName", upgradeEffectAnimationName);
}

bool ActiveItem_ShenBingFu::IsValidTarget(const CommonAndHeChengBase& unit, GridFaction side) const {
    // A unit at its maximum is refused here, so a drop on it neither upgrades nor starts the
    // cooldown.
    return unit.Faction == side && unit.level < unit.maxLevel;
}

void ActiveItem_ShenBingFu::Apply(CommonAndHeChengBase& unit) const {
    unit.Upgrade();
    PropEffects::PlayUnitEffect({"升职令统一特效", "统一特效_", upgradeEffectTemplate, upgradeEffectAnimationName, true,
                                 unit.gameObject()->name()},
                                &unit);
}

void ActiveItem_ShenBingFu::OnItemDragEnd(engine::Vector2 screenPosition) {
    if (!CanDrop()) return;
    CommonAndHeChengBase* unit = FindUnitAt(screenPosition).unit;
    if (unit == nullptr || !IsValidTarget(*unit, GridFaction::Player)) return;
    Apply(*unit);
    StartCooldown();
}

bool ActiveItem_ShenBingFu::CanAIUseInternal() {
    // Overwrites the previous choice; an empty result means the AI has no use for the prop now.
    aiTarget = FirstValidEnemyUnitInBagOrField();
    return static_cast<bool>(aiTarget);
}

bool ActiveItem_ShenBingFu::OnAIUse() {
    CommonAndHeChengBase* unit = TakeValidAITarget();
    if (unit == nullptr) return false;
    Apply(*unit);
    return true;
}

}  // namespace game
