#pragma once
// The sweeping soldier: strikes every monster in its range at once.

#include "game/heroes/CommonCharacter.h"

namespace game {

class Qi : public CommonCharacter {
protected:
    void AttackOnce() override;
};

}  // namespace game
