#pragma once
// One of the opponent's passive-prop icons.

#include "game/ui/PassivePropBtnUIBase.h"

namespace game {

class AI_PassivePropBtnUI : public PassivePropBtnUIBase {};

}  // namespace game
