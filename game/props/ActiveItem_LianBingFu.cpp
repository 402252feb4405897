/*
 * Rolls a random level change on one unit and plays an effect over it. The player's drop and the
 * AI's use share the roll and the effect but differ in what counts as a use: the drop starts the
 * cooldown after any roll, while the AI's use reports success only for a moved level. The AI works
 * in two steps, CanAIUseInternal storing a unit in aiTarget and OnAIUse taking it back through
 * TakeValidAITarget, so the choice must come before the use.
 */
#include "game/props/ActiveItem_LianBingFu.h"

#include "game/heroes/CommonAndHeChengBase.h"
#include "game/match/GridCell.h"
#include "game/props/PropEffects.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {

void ActiveItem_LianBingFu::Read(const nlohmann::json& j) {
    UnitTargetingPropBase::Read(j);
    engine::json::Read(j, "upgradeChancePercent", upgradeChancePercent);
    engine::json::Read(j, "levelChangeEffectTemplate", levelChangeEffectTemplate);
    engine::json::Read(j, "levelChangeEffectAnimationName", levelChangeEffectAnimationName);
}

bool ActiveItem_LianBingFu::IsValidTarget(const CommonAndHeChengBase& unit, GridFaction side) const {
    return unit.Faction == side;
}

bool ActiveItem_LianBingFu::ChangeLevel(CommonAndHeChengBase& unit) const {
    const int before = unit.level;
    const std::string name = UnitLogName(unit);
    // The comparison is strict: with a chance of 50 a roll of 49.9 upgrades and a roll of 50
    // downgrades, and a chance of 0 never upgrades.
    if (engine::Random::Range(0.0f, 100.0f) < upgradeChancePercent) {
        // The maximum is looked at only once the roll has come up as an upgrade, so a unit at its
        // maximum can still lose a level.
        if (unit.level >= unit.maxLevel) {
            engine::Log::Info("[练兵符] " + name + " 已达最高等级，无法升级");
            return false;
        }
        unit.Upgrade();
        engine::Log::Info(engine::Format("[练兵符] {0} 升级成功，当前等级 {1}", name, unit.level));
    } else {
        unit.Downgrade();
        engine::Log::Info(engine::Format("[练兵符] {0} 升级失败降级，当前等级 {1}", name, unit.level));
    }
    // Compares the levels instead of relying on the branch taken, so an Upgrade or Downgrade that
    // leaves the level alone gives false.
    return unit.level != before;
}

void ActiveItem_LianBingFu::PlayEffect(const CommonAndHeChengBase& unit) const {
    PropEffects::PlayUnitEffect({"天命无常统一特效", "天命无常统一特效_", levelChangeEffectTemplate,
                                 levelChangeEffectAnimationName, true, unit.gameObject()->name()},
                                &unit);
}

// The player's gamble counts whatever it gives, an unchanged level included.
void ActiveItem_LianBingFu::OnItemDragEnd(engine::Vector2 screenPosition) {
    if (!CanDrop()) return;
    CommonAndHeChengBase* unit = FindUnitAt(screenPosition).unit;
    if (unit == nullptr || !IsValidTarget(*unit, GridFaction::Player)) return;
    ChangeLevel(*unit);
    PlayEffect(*unit);
    StartCooldown();
}

// A board unit below its maximum first, else any board unit; the AI's bag is not searched.
bool ActiveItem_LianBingFu::CanAIUseInternal() {
    CommonAndHeChengBase* anyUnit = nullptr;
    aiTarget.Reset();
    for (const GridCell* cell : PropTargeting::BoardCells()) {
        auto* unit = dynamic_cast<CommonAndHeChengBase*>(cell->CurrentItem());
        if (unit == nullptr || unit->Faction != GridFaction::Enemy) continue;
        // A unit at its maximum could only stay or drop, so it is kept merely as a fallback in
        // anyUnit.
        if (unit->level < unit->maxLevel) {
            aiTarget = unit;
            return true;
        }
        if (anyUnit == nullptr) anyUnit = unit;
    }
    aiTarget = anyUnit;
    return static_cast<bool>(aiTarget);
}

// The AI's use counts only when the level moved.
bool ActiveItem_LianBingFu::OnAIUse() {
    CommonAndHeChengBase* unit = TakeValidAITarget();
    if (unit == nullptr || !ChangeLevel(*unit)) return false;
    PlayEffect(*unit);
    return true;
}

}  // namespace game
