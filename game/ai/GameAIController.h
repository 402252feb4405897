#pragma once
// The AI opponent of the battle scene: plays the enemy half with its own bag, coin, props and
// placement loop. One per battle scene; GameManager::gameAIController points at it.

#include "engine/core/Component.h"

namespace game {

class GameAIController : public engine::Component {
public:
    ~GameAIController() override;
};

}  // namespace game
