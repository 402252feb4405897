/*
 * Adds a chest to the shovel's use. The base dig runs first, and only its ConsumeSelf result leads
 * on to creating the chest at the position saved beforehand.
 */
#include "game/match/JinChanChan.h"

#include "game/match/CoinChest.h"
#include "game/match/GridCell.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"

namespace game {

PlaceResult JinChanChan::Place(GridCell* targetCell) {
    if (targetCell == nullptr) return PlaceResult::Failed;
    // The dig rebuilds the cell's object, so its place is read first.
    const engine::Vector3 position = targetCell->transform()->position();
    const PlaceResult dug = ChanZi::Place(targetCell);
    // Any other result is passed on unchanged and no chest appears.
    if (dug != PlaceResult::ConsumeSelf) return dug;

    engine::GameObject* chestObject = nullptr;
    if (!coinChestPrefab.empty()) {
        chestObject = engine::Templates::Instantiate(coinChestPrefab, position, engine::Quaternion::identity());
    }
    if (chestObject == nullptr) {
        engine::Log::Warning("[金铲铲] 没有配置金币宝箱预制体。", this);
        // The dig has already happened, so the item is used up even without a chest.
        return PlaceResult::ConsumeSelf;
    }
    if (Faction == GridFaction::Enemy) {
        // A chest object without a CoinChest component simply stays unclaimed.
        if (CoinChest* chest = chestObject->GetComponent<CoinChest>()) chest->ClaimForAI();
    }
    return PlaceResult::ConsumeSelf;
}

}  // namespace game
