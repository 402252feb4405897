/*
 * The cooldown is kept as an end time and read back as the distance to it, so nothing has to tick.
 * The HUD's Trigger calls refuse a copy that is not obtained and then pass to the virtual hooks.
 * Of these only TriggerActivate tests and starts the cooldown, so a click or drop hook that
 * applies an effect itself must do both. The AI's path runs CanAIUse, then OnAIUse, and starts the
 * cooldown only when the latter returns true.
 */
#include "game/props/ActiveItemBase.h"

#include "game/heroes/CommonAndHeChengBase.h"
#include "game/match/GameManager.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Transform.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace game {

void ActiveItemBase::Read(const nlohmann::json& j) {
    ItemBase::Read(j);
    engine::json::Read(j, "cooldownDuration", cooldownDuration);
}

float ActiveItemBase::CooldownRemaining() const { return std::max(0.0f, cooldownEndTime - engine::Time::time()); }

float ActiveItemBase::CooldownProgress() const {
    // Returns before the division. With a duration of 10 and 4 seconds left the result below is 1
    // - 4 / 10 = 0.6.
    if (cooldownDuration <= 0.0f) return 1.0f;
    return std::clamp(1.0f - CooldownRemaining() / cooldownDuration, 0.0f, 1.0f);
}

void ActiveItemBase::StartCooldown() { cooldownEndTime = engine::Time::time() + cooldownDuration; }

void ActiveItemBase::TriggerActivate() {
    if (!isObtained) {
        engine::Log::Warning("[主动道具] " + itemName + " 尚未获得，无法触发。");
        return;
    }
    if (IsCoolingDown()) return;
    OnActivate();
    StartCooldown();
}

bool ActiveItemBase::CanAIUse() {
    // CanAIUseInternal stands last because it may search for and store a target; the cheaper tests
    // keep it from running for a prop that could not be used anyway.
    return isObtained && OwnerFaction() == GridFaction::Enemy && !IsCoolingDown() && CanAIUseInternal();
}

// The target is chosen afresh by CanAIUse; a use that reports no effect leaves the prop ready and
// tells the player nothing.
bool ActiveItemBase::AIUse() {
    if (!CanAIUse() || !OnAIUse()) return false;
    StartCooldown();
    if (GameManager* manager = GameManager::Instance()) manager->ShowAIItemUsedTip(itemName);
    return true;
}

bool ActiveItemBase::OnAIUse() {
    OnActivate();
    return true;
}

void ActiveItemBase::TriggerClick(engine::Vector2 screenPosition) {
    if (!isObtained) {
        engine::Log::Warning("[主动道具] " + itemName + " 尚未获得，无法点击。");
        return;
    }
    OnItemClick(screenPosition);
}

void ActiveItemBase::TriggerDrag(engine::Vector2 screenPosition) {
    if (!isObtained) {
        engine::Log::Warning("[主动道具] " + itemName + " 尚未获得，无法拖拽。");
        return;
    }
    OnItemDrag(screenPosition);
}

void ActiveItemBase::TriggerDragEnd(engine::Vector2 screenPosition) {
    if (!isObtained) {
        engine::Log::Warning("[主动道具] " + itemName + " 尚未获得，无法结束拖拽。");
        return;
    }
    OnItemDragEnd(screenPosition);
}

bool ActiveItemBase::TryGetDragTargetCharacter(engine::Vector2 screenPosition, CommonAndHeChengBase*& unit) {
    unit = nullptr;
    return false;
}

bool ActiveItemBase::TryGetDragGuideTarget(engine::Vector2 screenPosition, engine::Vector3& worldPoint) {
    CommonAndHeChengBase* unit = nullptr;
    // The call is virtual, so a prop that overrides only TryGetDragTargetCharacter gets its guide
    // line from here.
    if (TryGetDragTargetCharacter(screenPosition, unit) && unit != nullptr) {
        worldPoint = unit->transform()->position();
        return true;
    }
    worldPoint = engine::Vector3::zero();
    return false;
}

}  // namespace game
