#pragma once
// The result page after a lost match.

#include "game/ui/UIGameResult.h"

namespace game {

class UIGameFail : public UIGameResult {
public:
    UIGameFail() { victory = false; }
};

}  // namespace game
