/*
 * Doubles the attack range of one ranged unit and plays an effect over it. The player's drop and
 * the AI's use both end in Apply, which checks nothing itself, so the unit must have been accepted
 * before the call. The AI's choice waits in aiTarget between CanAIUseInternal and OnAIUse.
 */
#include "game/props/ActiveItem_YuDiQianLi.h"

#include "game/heroes/CommonAndHeChengBase.h"
#include "game/heroes/Gong.h"
#include "game/heroes/YingLing.h"
#include "game/match/GridCell.h"
#include "game/props/PropEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

namespace game {

void ActiveItem_YuDiQianLi::Read(const nlohmann::json& j) {
    UnitTargetingPropBase::Read(j);
    engine::json::Read(j, "placementEffectTemplate", placementEffectTemplate);
    engine::json::Read(j, "placementEffectAnimationName", placementEffectAnimationName);
}

// Of the soldiers only the bow counts as ranged.
bool ActiveItem_YuDiQianLi::IsValidTarget(const CommonAndHeChengBase& unit, GridFaction side) const {
    // A unit that already reports a doubled range is refused, so neither a second doubling nor a
    // cooldown is spent on it.
    if (unit.Faction != side || unit.IsAttackRangeDoubled()) return false;
    if (dynamic_cast<const Gong*>(&unit) != nullptr) return true;
    const auto* hero = dynamic_cast<const YingLing*>(&unit);
    // A unit that is neither a Gong nor a YingLing leaves hero null and is refused.
    return hero != nullptr && hero->IsRangedUnit();
}

void ActiveItem_YuDiQianLi::Apply(CommonAndHeChengBase& unit) const {
    unit.DoubleAttackRange();
    PropEffects::PlayUnitEffect({"千里目统一特效", "千里目统一特效_", placementEffectTemplate,
                                 placementEffectAnimationName, true, unit.gameObject()->name()},
                                &unit);
    // InfoEnabled is asked first so that the message is put together only when it will be logged.
    if (engine::Log::InfoEnabled()) engine::Log::Info("[御敌千里] " + UnitLogName(unit) + " 攻击范围翻倍。");
}

void ActiveItem_YuDiQianLi::OnItemDragEnd(engine::Vector2 screenPosition) {
    if (!CanDrop()) return;
    CommonAndHeChengBase* unit = FindUnitAt(screenPosition).unit;
    if (unit == nullptr || !IsValidTarget(*unit, GridFaction::Player)) return;
    Apply(*unit);
    StartCooldown();
}

// A board unit that already reaches something first, else the first accepted board unit.
bool ActiveItem_YuDiQianLi::CanAIUseInternal() {
    CommonAndHeChengBase* first = nullptr;
    aiTarget.Reset();
    for (const GridCell* cell : PropTargeting::BoardCells()) {
        auto* unit = dynamic_cast<CommonAndHeChengBase*>(cell->CurrentItem());
        if (unit == nullptr || !IsValidTarget(*unit, GridFaction::Enemy)) continue;
        // Twice a radius of 0 is still 0, so such a unit would gain nothing and is kept only as
        // the fallback in first.
        if (unit->GetAttackRadius() > 0.0f) {
            aiTarget = unit;
            return true;
        }
        if (first == nullptr) first = unit;
    }
    aiTarget = first;
    return static_cast<bool>(aiTarget);
}

bool ActiveItem_YuDiQianLi::OnAIUse() {
    CommonAndHeChengBase* unit = TakeValidAITarget();
    if (unit == nullptr) return false;
    Apply(*unit);
    return true;
}

}  // namespace game
