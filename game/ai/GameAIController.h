#pragma once
// The AI opponent of the battle scene: plays the enemy half with its own bag, coin, props and
// placement loop. One per battle scene; GameManager::gameAIController points at it.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <vector>

namespace game {

class PlacedItemBase;
class PlacedItemGroupConfig;

class GameAIController : public engine::Component {
public:
    ~GameAIController() override;

    // The bag itself, one entry per slot, empty for a free slot. Its items wait hidden (inactive)
    // until they are placed; props read it for targets and may replace an entry in place.
    std::vector<engine::Ref<PlacedItemBase>>& AIBag() { return aiBag; }
    const std::vector<engine::Ref<PlacedItemBase>>& AIBag() const { return aiBag; }
    // The match's copy of the AI's item groups; nullptr while the AI has none.
    PlacedItemGroupConfig* AIRuntimeConfig() const { return aiRuntimeConfig_.get(); }
    // The AI's in-match coin.
    int AICoin() const { return aiCoin_; }

    // Adds a positive amount to the AI's coin; nothing for 0 or less. No notification.
    void AddAICoin(int amount);

    // Puts the item into the first free slot as the Enemy's, through the match manager's
    // before-added hooks, hidden, and announces it as generated. False for no item, a full bag or
    // a hook's veto (the item is then left as it is).
    bool TryAddItemToFirstEmptySlot(PlacedItemBase* item);

    std::vector<engine::Ref<PlacedItemBase>> aiBag;

private:
    std::shared_ptr<PlacedItemGroupConfig> aiRuntimeConfig_;
    int aiCoin_ = 0;
};

}  // namespace game
