#pragma once
// What the two coin producers (Farmer, AlchemyFurnace) share: the production gauge and the lookup
// of the AI opponent that an enemy producer pays.

#include "engine/core/Object.h"

namespace game {

class GameAIController;

namespace CoinProduction {

// Intervals below this pay no faster.
inline constexpr float MinInterval = 0.01f;

// Adds one frame's share to the gauge and returns how many payouts fell due; the gauge keeps
// what is left below 1. A long frame can pay several times.
int AdvanceGauge(float& progress, float deltaTime, float interval);

// The scene's AI controller: the kept one, else looked up now and kept; nullptr while none exists.
GameAIController* ResolveAIController(engine::Ref<GameAIController>& kept);

}  // namespace CoinProduction

}  // namespace game
