#include "game/enemies/MapBossController.h"

namespace game {

bool MapBossController::TryConvertIncomingDamageToHealth(float incomingDamage) {
    // No boss record is configured yet, so no hit can heal.
    (void)incomingDamage;
    return false;
}

}  // namespace game
