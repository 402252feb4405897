/*
 * Listens for generated items and makes up to two independent rolls for each attacking unit of the
 * owner: whether the gamble happens, then which way it goes. The level change is left to the unit
 * itself, and its level is read again afterwards for the log line. Teardown unsubscribes from the
 * manager that was remembered at initialization.
 */
#include "game/props/PassiveItem_ShengZhiLingGaiLv.h"

#include "game/heroes/CommonAndHeChengBase.h"
#include "game/match/GameManager.h"

#include "engine/core/Format.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {

void PassiveItem_ShengZhiLingGaiLv::Read(const nlohmann::json& j) {
    PassiveItemBase::Read(j);
    engine::json::Read(j, "triggerChance", triggerChance);
    engine::json::Read(j, "upgradeSuccessRate", upgradeSuccessRate);
}

void PassiveItem_ShengZhiLingGaiLv::OnInitialized() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    manager->OnItemGenerated.Add(this, &PassiveItem_ShengZhiLingGaiLv::OnItemGenerated);
    subscribedTo_ = manager;
}

void PassiveItem_ShengZhiLingGaiLv::OnDestroy() {
    if (GameManager* manager = subscribedTo_.get()) {
        manager->OnItemGenerated.Remove(this, &PassiveItem_ShengZhiLingGaiLv::OnItemGenerated);
    }
    subscribedTo_.Reset();
}

// The downgrade line is written also for a level-1 unit, which stays at level 1.
void PassiveItem_ShengZhiLingGaiLv::OnItemGenerated(PlacedItemBase* item, GridFaction side) {
    if (side != OwnerFaction()) return;
    auto* unit = dynamic_cast<CommonAndHeChengBase*>(item);
    if (unit == nullptr) return;
    // Written as a negated "less than" so that a chance that is not a number also ends here.
    if (!(engine::Random::Range(0.0f, 100.0f) < triggerChance)) return;
    // With the defaults of 10 and 50, about 5 % of units win the upgrade roll, 5 % lose it and 90
    // % are untouched.
    if (engine::Random::Range(0.0f, 100.0f) < upgradeSuccessRate) {
        // A unit at its maximum that wins this roll keeps its level; it does not fall through to
        // the downgrade.
        if (unit->level >= unit->maxLevel) return;
        unit->Upgrade();
        engine::Log::Info(engine::Format("[升职令（概率）] {0} 升级至 {1} 级", unit->ItemName, unit->level));
        return;
    }
    unit->Downgrade();
    engine::Log::Info(engine::Format("[升职令（概率）] {0} 降级至 {1} 级", unit->ItemName, unit->level));
}

}  // namespace game
