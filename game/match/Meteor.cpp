/*
 * Gives the shared trap its own damage and delay, and holds contacts back by keeping the collider
 * off until ActivateRoutine switches it on.
 */
#include "game/match/Meteor.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

namespace game {

namespace {

constexpr int METEOR_DAMAGE = 999;
constexpr float METEOR_DAMAGE_DELAY = 0.1f;

}  // namespace

Meteor::Meteor() {
    damage = METEOR_DAMAGE;
    damageDelay = METEOR_DAMAGE_DELAY;
}

void Meteor::Init(GridFaction faction) {
    // Set before the collider goes live, because the base class compares each arriving monster
    // with this side.
    SetOwnerFaction(faction);
    col_ = GetComponent<engine::Collider2D>();
    if (engine::Collider2D* collider = col_.get()) collider->SetEnabled(false);
    StartRoutine(ActivateRoutine());
}

engine::Routine Meteor::ActivateRoutine() {
    co_await engine::WaitSeconds(activateDelay);
    // Read afresh after the wait, since the collider may be gone by then.
    if (engine::Collider2D* collider = col_.get()) collider->SetEnabled(true);
}

}  // namespace game
