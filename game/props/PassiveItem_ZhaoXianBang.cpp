/*
 * Scales one group's weight in the owner's per-match refresh configuration. TryApply runs at
 * initialization and on updates: while the configuration is missing it returns quietly and tries
 * again, and once it is found the item makes its single attempt. OwnerRuntimeConfig hides whether
 * that configuration sits with the player's bag or the AI controller.
 */
#include "game/props/PassiveItem_ZhaoXianBang.h"

#include "game/ai/GameAIController.h"
#include "game/match/GameManager.h"
#include "game/match/PlacedItemGroupConfig.h"
#include "game/match/PlayerItemGridParent.h"

#include "engine/core/Format.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

namespace game {

void PassiveItem_ZhaoXianBang::Read(const nlohmann::json& j) {
    PassiveItemBase::Read(j);
    engine::json::Read(j, "heChengGroupName", heChengGroupName);
    engine::json::Read(j, "weightMultiplier", weightMultiplier);
}

// Null at any step, be it manager, bag, controller or configuration, means "not yet" to the
// caller.
PlacedItemGroupConfig* PassiveItem_ZhaoXianBang::OwnerRuntimeConfig() const {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return nullptr;
    if (OwnerFaction() == GridFaction::Enemy) {
        const GameAIController* ai = manager->gameAIController.get();
        return ai != nullptr ? ai->AIRuntimeConfig() : nullptr;
    }
    const PlayerItemGridParent* bag = manager->playerItemGridParent.get();
    return bag != nullptr ? bag->runtimeConfig.get() : nullptr;
}

// A missing group counts as applied too: it is warned once, not on every tick.
void PassiveItem_ZhaoXianBang::TryApply() {
    if (hasApplied) return;
    PlacedItemGroupConfig* config = OwnerRuntimeConfig();
    if (config == nullptr) return;
    // Set before the search, so both outcomes below are final. Multiplying twice would compound:
    // with the default 2, a weight of 30 would go to 60 and then 120.
    hasApplied = true;
    for (PlacedItemGroup& group : config->groups) {
        // The name must match exactly, and only the first group bearing it is changed.
        if (group.groupName != heChengGroupName) continue;
        const float before = group.groupWeight;
        group.groupWeight *= weightMultiplier;
        engine::Log::Info(engine::Format("[招贤榜] \"{0}\" 组权重从 {1} 提升至 {2}", group.groupName, before, group.groupWeight));
        return;
    }
    engine::Log::Warning("[招贤榜] 未找到名为 \"" + heChengGroupName + "\" 的组");
}

}  // namespace game
