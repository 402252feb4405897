#pragma once
// 包子: dropped on the owner's escorted hero, a gamble of one heart: with healChancePercent % the
// hero gains one (a heart past the maximum raises it), else loses one. maxUseCount uses per
// match, and none before initialCooldownDuration has passed; the player's uses have no cooldown
// of their own, the AI's do.

#include "game/props/ActiveItemBase.h"

#include "engine/core/Math.h"

#include <vector>

namespace engine {
class Collider2D;
}

namespace game {

class ADouController;

class ActiveItem_BaoZi : public engine::ConfigAssetBase<ActiveItem_BaoZi, ActiveItemBase> {
public:
    static constexpr const char* TypeName = "ActiveItem_BaoZi";

    void Read(const nlohmann::json& j) override;

    // 0 with no use left; otherwise how far the initial cooldown has run (1 once it is over).
    float CooldownProgress() const override;
    // The player's hero under the pointer while the bun can be eaten.
    bool TryGetDragGuideTarget(engine::Vector2 screenPosition, engine::Vector3& worldPoint) override;

    int RemainingUseCount() const { return remainingUseCount; }
    int MaxUseCount() const { return maxUseCount; }
    bool IsInitialCoolingDown() const;

    float healChancePercent = 55.0f;
    int maxUseCount = 10;
    float initialCooldownDuration = 60.0f;

protected:
    void OnInitialized() override;
    void OnActivate() override {}
    bool CanAIUseInternal() override;
    bool OnAIUse() override;
    void OnItemDragEnd(engine::Vector2 screenPosition) override;

private:
    bool IsReadyToEat() const { return !IsInitialCoolingDown() && remainingUseCount > 0; }
    bool IsPointerOnHero(engine::Vector2 screenPosition, const ADouController* hero);
    // One use: the roll and its heart; false when refused (no hero, a dead one, no use left).
    bool Eat(ADouController* hero);

    int remainingUseCount = 0;
    float initialCooldownEndTime = 0.0f;
    std::vector<engine::Collider2D*> overlapResults;   // reused by every pointer test
};

}  // namespace game
