#include "game/ai/GameAIController.h"

namespace game {

GameAIController::~GameAIController() = default;

}  // namespace game
