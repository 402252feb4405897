#pragma once
// The result page after a won match.

#include "game/ui/UIGameResult.h"

namespace game {

class UIGameVictory : public UIGameResult {
public:
    UIGameVictory() { victory = true; }
};

}  // namespace game
