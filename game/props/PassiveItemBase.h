#pragma once
// A prop that acts by itself: once at the start (OnInitialized), every frame (OnPassiveUpdate,
// ticked by its owner), or on match events. Its optional cooldown runs on the match clock.

#include "game/props/ItemBase.h"

namespace game {

class PassiveItemBase : public ItemBase {
public:
    void Read(const nlohmann::json& j) override;

    // The per-frame tick: runs OnPassiveUpdate on an initialised copy, nothing otherwise.
    void TriggerPassiveUpdate();

    float CooldownDuration() const { return cooldownDuration; }
    void SetCooldownDuration(float seconds);
    float CooldownRemaining() const;
    // Only with a positive duration: a copy without one never cools down.
    bool IsCoolingDown() const { return cooldownDuration > 0.0f && CooldownRemaining() > 0.0f; }
    float CooldownProgress() const;
    void StartCooldown();

    float cooldownDuration = 0.0f;   // seconds; some props set it at initialisation
    float cooldownEndTime = 0.0f;    // match clock; 0 on a fresh copy

protected:
    virtual void OnPassiveUpdate() {}

    PassiveItemBase() = default;
    PassiveItemBase(const PassiveItemBase&) = default;
};

}  // namespace game
