#pragma once
// The straight flight the boss projectiles share: at their target's x and y, at their own z.

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace game::BossProjectileFlight {

// The point a projectile at `self` flies at for a target at `target`.
engine::Vector3 AimPoint(const engine::Transform& self, const engine::Vector3& target);
// Turns the right axis of `self` towards the aim point when it is not on top of it.
void Face(engine::Transform& self, const engine::Vector3& aim);
// Moves `self` towards the aim point by speed × the frame time without passing it; true when it
// has arrived.
bool Advance(engine::Transform& self, const engine::Vector3& aim, float speed);

}  // namespace game::BossProjectileFlight
