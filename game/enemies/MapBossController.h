#pragma once
// A map boss's behaviour beside its Monster. A monster whose object carries one is a boss: it
// pays no coin and leaves no revival record. The boss's route, skills and configuration come
// with the boss spawner; until it configures a boss, no hit turns into health.

#include "engine/core/Component.h"

namespace game {

class MapBossController : public engine::Component {
public:
    // True when the hit healed the boss instead of hurting it; false for any hit without a boss
    // record or of 0 or less.
    bool TryConvertIncomingDamageToHealth(float incomingDamage);
};

}  // namespace game
