/*
 * Steers a projectile in the x-y plane one frame at a time. AimPoint sets the goal at the
 * projectile's own depth, Face turns towards it, and Advance moves and reports arrival. No state
 * is kept between calls, so callers pass a fresh aim point each frame.
 */
#include "game/enemies/BossProjectileFlight.h"

#include "engine/core/Transform.h"
#include "engine/time/Time.h"

#include <cmath>

namespace game::BossProjectileFlight {

namespace {

// Closer than this (squared), the direction to the aim point is too short to turn by.
constexpr float MIN_FACING_DISTANCE_SQUARED = 0.0001f;
constexpr float ARRIVAL_DISTANCE = 0.001f;
constexpr float RADIANS_TO_DEGREES = 57.29577951308232f;

}  // namespace

engine::Vector3 AimPoint(const engine::Transform& self, const engine::Vector3& target) {
    return {target.x, target.y, self.position().z};
}

void Face(engine::Transform& self, const engine::Vector3& aim) {
    const engine::Vector3 position = self.position();
    const float dx = aim.x - position.x;
    const float dy = aim.y - position.y;
    if (dx * dx + dy * dy <= MIN_FACING_DISTANCE_SQUARED) return;
    // The angle is measured from the x axis: an aim straight above, with dx 0 and dy 2, gives 90
    // degrees.
    self.SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, std::atan2(dy, dx) * RADIANS_TO_DEGREES));
}

bool Advance(engine::Transform& self, const engine::Vector3& aim, float speed) {
    const engine::Vector3 next = engine::Vector3::MoveTowards(self.position(), aim, speed * engine::Time::deltaTime());
    self.SetPosition(next);
    return engine::Vector3::Distance(next, aim) <= ARRIVAL_DISTANCE;
}

}  // namespace game::BossProjectileFlight
