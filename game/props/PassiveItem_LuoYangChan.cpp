/*
 * Runs a repeating timer that produces one shovel per round, or digs a cell when the bag cannot
 * take it. The cooldown starts at initialization, so the first dig comes after a full wait, and it
 * restarts after each attempt whether or not that attempt achieved anything. Dig tries the bag
 * first and falls back to the board. The player's bag and the AI's bag are reached through
 * different objects, so the bag methods branch on the owner's side.
 */
#include "game/props/PassiveItem_LuoYangChan.h"

#include "game/ai/GameAIController.h"
#include "game/match/ChanZi.h"
#include "game/match/GameManager.h"
#include "game/match/GridCell.h"
#include "game/match/GridMap.h"
#include "game/match/PlayerItemGridParent.h"
#include "game/props/PropBoard.h"

#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>

namespace game {

namespace {
constexpr const char* TAG = "[洛阳铲]";
}

void PassiveItem_LuoYangChan::Read(const nlohmann::json& j) {
    PassiveItemBase::Read(j);
    engine::json::Read(j, "shovelTemplate", shovelTemplate);
}

void PassiveItem_LuoYangChan::OnInitialized() { StartCooldown(); }

// Restarting the cooldown after Dig, even a fruitless one, means that a missing template is warned
// about once per round.
void PassiveItem_LuoYangChan::OnPassiveUpdate() {
    if (IsCoolingDown()) return;
    Dig();
    StartCooldown();
}

void PassiveItem_LuoYangChan::Dig() {
    if (shovelTemplate.empty()) {
        engine::Log::Warning("[洛阳铲] 没有配置铲子预制体。");
        return;
    }
    // The slot check comes first so that no shovel is built merely to be thrown away when the bag
    // is full. A failed add still falls through to the board.
    if (OwnerBagHasFreeSlot() && TryAddShovelToBag()) return;
    DigRandomGrassCell();
}

// A missing manager, bag or AI controller counts as no free slot, which sends the dig to the
// board.
bool PassiveItem_LuoYangChan::OwnerBagHasFreeSlot() const {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return false;
    if (OwnerFaction() == GridFaction::Player) {
        const PlayerItemGridParent* bag = manager->playerItemGridParent.get();
        return bag != nullptr && bag->EmptySlotCount() > 0;
    }
    const GameAIController* ai = manager->gameAIController.get();
    if (ai == nullptr) return false;
    const auto& slots = ai->AIBag();
    // An AI slot is free when its entry tests false.
    return std::any_of(slots.begin(), slots.end(), [](const auto& entry) { return !entry; });
}

bool PassiveItem_LuoYangChan::TryAddShovelToBag() {
    const GridFaction side = OwnerFaction();
    PlacedItemBase* made = PropBoard::MakeItem(shovelTemplate, side, TAG);
    if (made == nullptr) return false;
    // The template name comes from configuration, so the object built from it is checked to be a
    // shovel before it goes near a bag.
    if (dynamic_cast<ChanZi*>(made) == nullptr) {
        engine::Log::Warning("[洛阳铲] 预制体上没有铲子组件：" + shovelTemplate);
        engine::Object::Destroy(made->gameObject());
        return false;
    }
    // A hook may replace the shovel (and destroy it), so only this handle says whether it is still there.
    const engine::Ref<PlacedItemBase> shovel(made);
    GameManager* manager = GameManager::Instance();
    bool added = false;
    if (side == GridFaction::Player) {
        PlayerItemGridParent* bag = manager != nullptr ? manager->playerItemGridParent.get() : nullptr;
        added = bag != nullptr && bag->TryAddItemToFirstEmptySlot(made);
    } else {
        // The AI's shovel is deactivated before it is added, which the player's is not.
        made->gameObject()->SetActive(false);
        GameAIController* ai = manager != nullptr ? manager->gameAIController.get() : nullptr;
        added = ai != nullptr && ai->TryAddItemToFirstEmptySlot(made);
    }
    // A rejected shovel belongs to no bag, so it is destroyed here. The handle is tested first
    // because `made` may already point to a destroyed object.
    if (!added && shovel) engine::Object::Destroy(shovel->gameObject());
    return added;
}

// One pass over the board: the k-th free cell met takes the choice with probability 1/k.
void PassiveItem_LuoYangChan::DigRandomGrassCell() {
    GridMap* board = PropBoard::Board(gridMap);
    if (board == nullptr) return;
    const GridFaction side = OwnerFaction();
    GridCell* chosen = nullptr;
    int seen = 0;
    for (int row = 0; row < PropBoard::Height(*board); ++row) {
        for (int column = 0; column < PropBoard::Width(*board); ++column) {
            GridCell* cell = PropBoard::FreeOwnGrassCell(*board, column, row, side);
            if (cell == nullptr) continue;
            ++seen;
            // Range excludes its upper bound, so the first free cell is taken for certain (0 of
            // 1). With three free cells, the first survives with 1 × 1/2 × 2/3 = 1/3, the same as
            // the other two.
            if (engine::Random::Range(0, seen) == 0) chosen = cell;
        }
    }
    if (chosen != nullptr) board->TryUseShovel(chosen->x(), chosen->y());
}

}  // namespace game
