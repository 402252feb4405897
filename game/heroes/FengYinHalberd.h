#pragma once
// 风吟戟: a whip that adds its flat values and nothing more.

#include "game/heroes/WeaponBase.h"

namespace game {

class FengYinHalberd : public WeaponBase {
public:
    FengYinHalberd();
};

}  // namespace game
