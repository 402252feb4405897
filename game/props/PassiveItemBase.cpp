/*
 * Gates the per-frame hook on initialisation and stores the cooldown as an end time, so the
 * remaining time is computed on demand.
 */
#include "game/props/PassiveItemBase.h"

#include "engine/core/JsonRead.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace game {

void PassiveItemBase::Read(const nlohmann::json& j) {
    ItemBase::Read(j);
    engine::json::Read(j, "cooldownDuration", cooldownDuration);
}

void PassiveItemBase::TriggerPassiveUpdate() {
    if (isObtained) OnPassiveUpdate();
}

void PassiveItemBase::SetCooldownDuration(float seconds) { cooldownDuration = std::max(0.0f, seconds); }

float PassiveItemBase::CooldownRemaining() const { return std::max(0.0f, cooldownEndTime - engine::Time::time()); }

float PassiveItemBase::CooldownProgress() const {
    if (cooldownDuration <= 0.0f) return 1.0f;
    // With a duration of 20 and 5 seconds remaining this gives 0.75.
    return std::clamp(1.0f - CooldownRemaining() / cooldownDuration, 0.0f, 1.0f);
}

// Changing the duration later does not move this end time.
void PassiveItemBase::StartCooldown() { cooldownEndTime = engine::Time::time() + cooldownDuration; }

}  // namespace game
