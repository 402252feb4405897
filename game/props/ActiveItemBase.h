#pragma once
// A prop that a side uses on purpose: the player drags it from its HUD button onto a target, the
// AI opponent uses it through CanAIUse and AIUse. After a use it cools down on the match clock
// (scaled time), so cooldowns stand still while the match is paused. Every call needs an
// initialised copy (OnInit).

#include "game/props/ItemBase.h"

#include "engine/core/Math.h"

#include <string>
#include <utility>
#include <vector>

namespace game {

class CommonAndHeChengBase;

class ActiveItemBase : public ItemBase {
public:
    void Read(const nlohmann::json& j) override;

    float CooldownDuration() const { return cooldownDuration; }
    // Seconds until the prop is ready, 0 when ready.
    float CooldownRemaining() const;
    bool IsCoolingDown() const { return CooldownRemaining() > 0.0f; }
    // 1 when ready or without a cooldown; rises from 0 right after a use.
    virtual float CooldownProgress() const;
    // The cooldown ends cooldownDuration seconds from now.
    void StartCooldown();
    // Ready at once.
    void ResetCooldown() { cooldownEndTime = 0.0f; }

    // A plain activation: OnActivate, then the cooldown. Nothing while cooling; a warning for a
    // copy that was never initialised.
    void TriggerActivate();
    // The AI's two calls: whether it can use the prop now (choosing its target), then the use.
    // A use that took effect starts the cooldown and shows the player the opponent's tip.
    bool CanAIUse();
    bool AIUse();
    // The HUD's calls on click, on drag begin and every drag move, and at the drop.
    void TriggerClick(engine::Vector2 screenPosition);
    void TriggerDrag(engine::Vector2 screenPosition);
    void TriggerDragEnd(engine::Vector2 screenPosition);

    // What the HUD reads while the prop is dragged.
    // The screen-space template shown under the pointer; empty for none.
    virtual std::string DragVisualTemplate() const { return {}; }
    // The unit under the pointer that the prop would accept; false (and nullptr) for none.
    virtual bool TryGetDragTargetCharacter(engine::Vector2 screenPosition, CommonAndHeChengBase*& unit);
    // Where the guide line ends: the accepted unit's position, else false and the zero point.
    virtual bool TryGetDragGuideTarget(engine::Vector2 screenPosition, engine::Vector3& worldPoint);
    // The board cells to highlight, as (row, column) pairs.
    virtual std::vector<std::pair<int, int>> GetDragPreviewPositions() { return {}; }

    float cooldownDuration = 0.0f;   // seconds, authored per prop
    float cooldownEndTime = 0.0f;    // match clock; 0 on a fresh copy, so it is ready

protected:
    // The effect of a plain activation.
    virtual void OnActivate() = 0;
    // The prop's own test for the AI; may choose and store the target. True by default.
    virtual bool CanAIUseInternal() { return true; }
    // Applies the AI's use with the stored target; runs OnActivate by default.
    virtual bool OnAIUse();
    virtual void OnItemClick(engine::Vector2 screenPosition) {}
    virtual void OnItemDrag(engine::Vector2 screenPosition) {}
    virtual void OnItemDragEnd(engine::Vector2 screenPosition) {}

    ActiveItemBase() = default;
    ActiveItemBase(const ActiveItemBase&) = default;
};

}  // namespace game
