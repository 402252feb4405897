#pragma once
// The alchemy furnace: a coin producer that never attacks and, once placed, never moves: it stands
// on its side's Grass cells and can only be merged with an equal furnace. While placed on the board
// it fills a production gauge in scaled time, halving its interval with every level; each full
// gauge pays goldPerProduction to its side (the match manager's coin or the AI opponent's) and
// shows a coin text for either side. Its body plays "attack" once, then loops "idle"; it never flips.

#include "game/heroes/CommonCharacter.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace game {

class GameAIController;

class AlchemyFurnace : public CommonCharacter {
public:
    // Seconds per payout at level 1.
    float baseProductionInterval = 20.0f;
    int goldPerProduction = 1;
    // Where the coin text shows; 0.5 above the furnace when unset.
    engine::Ref<engine::Transform> coinPopupPosition;
    // The gauge, 0 to below 1 between frames.
    float productionProgress = 0.0f;

    // max(0.01, base / 2^(level − 1)): 20, 10, 5, 2.5, 1.25 s with the default base.
    float CurrentProductionInterval() const;
    engine::Vector3 CoinPopupWorldPosition() const;
    // The AI controller found on the first enemy payout; nullptr before.
    GameAIController* AIController() const { return aiController_.get(); }

    bool IsCoinProducer() const override { return true; }
    // Placed, it only merges.
    bool CanMoveBetweenSlots() const override { return false; }
    bool IsCanAttack() override { return false; }
    void ApplyHorizontalFacing(bool faceRight) override {}
    // The cell exists, is of the furnace's side and is Grass.
    bool CanPlace(GridCell* targetCell) override;
    PlaceResult Place(GridCell* targetCell) override;

protected:
    void Update() override;
    void InitializeItemDescriptionReplaceDictionary() override;
    // Plays "attack" once with "idle" looping behind it; the furnace's own sprite stays on.
    void InitializeSpineAnimation() override;

private:
    void PayOut();

    engine::Ref<GameAIController> aiController_;
};

}  // namespace game
