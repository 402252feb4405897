/*
 * Listens for generated items on the manager and rolls once for each eligible unit of the owner's
 * side, raising it straight to level 2. The subscription is made at initialization and removed at
 * teardown from the manager that was remembered.
 */
#include "game/props/PassiveItem_ShengZhiLing.h"

#include "game/heroes/CommonAndHeChengBase.h"
#include "game/match/GameManager.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Random.h"

namespace game {

void PassiveItem_ShengZhiLing::Read(const nlohmann::json& j) {
    PassiveItemBase::Read(j);
    engine::json::Read(j, "levelTwoChance", levelTwoChance);
}

void PassiveItem_ShengZhiLing::OnInitialized() {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    manager->OnItemGenerated.Add(this, &PassiveItem_ShengZhiLing::OnItemGenerated);
    subscribedTo_ = manager;
}

void PassiveItem_ShengZhiLing::OnDestroy() {
    if (GameManager* manager = subscribedTo_.get()) manager->OnItemGenerated.Remove(this, &PassiveItem_ShengZhiLing::OnItemGenerated);
    subscribedTo_.Reset();
}

void PassiveItem_ShengZhiLing::OnItemGenerated(PlacedItemBase* item, GridFaction side) {
    if (side != OwnerFaction()) return;
    auto* unit = dynamic_cast<CommonAndHeChengBase*>(item);
    // Units generated above level 1 are skipped, since setting level 2 could lower them or do
    // nothing.
    if (unit == nullptr || unit->level != 1 || unit->maxLevel <= 1) return;
    if (engine::Random::Range(0.0f, 100.0f) <= levelTwoChance) unit->SetLevel(2);
}

}  // namespace game
