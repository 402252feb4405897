#pragma once
// The sweeping soldier: strikes every monster in its range at once.

#include "game/heroes/CommonCharacter.h"

#include "engine/core/Object.h"

#include <vector>

namespace game {

class Monster;

class Qi : public CommonCharacter {
public:
    Qi();

protected:
    void AttackOnce() override;

private:
    MonsterList strikeTargets_;   // the strike's targets, kept for the next
    bool striking_ = false;
};

}  // namespace game
