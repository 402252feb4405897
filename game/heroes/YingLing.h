#pragma once
// A mythological hero: an attacking unit of the board with skeletal animation, an attack
// pre-delay and skills. Each hero kind derives from it.

#include "game/heroes/CommonAndHeChengBase.h"

namespace game {

class YingLing : public CommonAndHeChengBase {
public:
    ~YingLing() override;
};

}  // namespace game
