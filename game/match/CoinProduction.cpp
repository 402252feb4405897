/*
 * Turns elapsed time into whole payouts and looks up the AI controller; the caller owns both the
 * gauge and the kept reference.
 */
#include "game/match/CoinProduction.h"

#include "game/ai/GameAIController.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace game::CoinProduction {

int AdvanceGauge(float& progress, float deltaTime, float interval) {
    // From 0.1, a 5 second frame at interval 2 gives 2.6: two payouts, 0.6 kept.
    progress += deltaTime / std::max(interval, MinInterval);
    int payouts = 0;
    while (progress >= 1.0f) {
        progress -= 1.0f;
        ++payouts;
    }
    return payouts;
}

GameAIController* ResolveAIController(engine::Ref<GameAIController>& kept) {
    if (!kept) kept = engine::FindObjectOfType<GameAIController>();
    return kept.get();
}

}  // namespace game::CoinProduction
