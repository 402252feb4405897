#pragma once
// A meteor strike: the land mine's one-shot trap with a short arming delay and a lethal hit. Init
// switches its collider off for activateDelay seconds; 0.1 s after the first contact of a monster
// of its side it hits every such monster touching it for 999 and goes 0.5 s later. A meteor placed
// without Init keeps the Player side and a live collider.

#include "game/match/OneShotTrap.h"

#include "engine/core/Object.h"
#include "engine/time/Routine.h"

namespace engine {
class Collider2D;
}

namespace game {

class Meteor : public OneShotTrap {
public:
    Meteor();

    float activateDelay = 0.5f;   // seconds after Init before the collider is switched on

    // Sets the side and arms the meteor after activateDelay.
    void Init(GridFaction faction);
    engine::Collider2D* Collider() const { return col_.get(); }

private:
    engine::Routine ActivateRoutine();

    engine::Ref<engine::Collider2D> col_;
};

}  // namespace game
