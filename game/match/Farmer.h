#pragma once
// The farmer: a coin producer that never attacks. It stands on its side's Grass cells (never in
// the bag) and, while placed on the board, fills a production gauge in scaled time; each full
// gauge pays goldPerProduction to its side: the match manager's coin for the player (with a coin
// text at coinpos), the AI opponent's coin for the enemy (no text). Its interval comes per level
// from productionIntervals. Merges with an equal farmer like a soldier.

#include "game/heroes/CommonCharacter.h"

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class Transform;
}

namespace game {

class GameAIController;

class Farmer : public CommonCharacter {
public:
    // Seconds per payout per level (index level − 1, clamped); 20 when empty.
    std::vector<float> productionIntervals{20.0f};
    // Where the coin text shows; a farmer without one pays without a text.
    engine::Ref<engine::Transform> coinpos;
    int goldPerProduction = 1;
    // The gauge, 0 to below 1 between frames.
    float productionProgress = 0.0f;

    // The level's interval, at least 0.01 s.
    float ProductionIterval() const;
    float CurrentProductionInterval() const { return ProductionIterval(); }
    // The world position of coinpos; the farmer's own position without one.
    engine::Vector3 GetCoinPopupPosition() const;
    // The AI controller found on the first enemy payout; nullptr before.
    GameAIController* AIController() const { return aiController_.get(); }

    bool IsCoinProducer() const override { return true; }
    bool IsCanAttack() override { return false; }
    // The cell exists, is of the farmer's side and is Grass.
    bool CanPlace(GridCell* targetCell) override;
    PlaceResult Place(GridCell* targetCell) override;

protected:
    // The soldier's step (which never attacks for a producer), then production.
    void Update() override;
    void InitializeItemDescriptionReplaceDictionary() override;

private:
    void PayOut();

    engine::Ref<GameAIController> aiController_;
};

}  // namespace game
