#pragma once
// The player's passive-prop icon.

#include "game/ui/PassivePropBtnUIBase.h"

namespace game {

class Player_PassivePropBtnUI : public PassivePropBtnUIBase {};

}  // namespace game
