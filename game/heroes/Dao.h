#pragma once
// The blade soldier: strikes the monster that has been in its range longest.

#include "game/heroes/CommonCharacter.h"

namespace game {

class Dao : public CommonCharacter {
public:
    // Plays the attack animation alone.
    void PlaySlashAnimation() { PlaySpineAttackAnimation(); }

protected:
    void AttackOnce() override;
};

}  // namespace game
