#pragma once
// 齐头并进: while the copy lives, the owner's attack-speed multiplier is raised by
// ownerSpeedBonusPercent / 100 and the opponent's by opponentSpeedBonusPercent / 100. Copies add
// up; each teardown takes back what its copy added.

#include "game/props/PassiveItemBase.h"

#include "engine/core/Object.h"

namespace game {

class GameManager;

class PassiveItem_QiTouBingJin : public engine::ConfigAssetBase<PassiveItem_QiTouBingJin, PassiveItemBase> {
public:
    static constexpr const char* TypeName = "PassiveItem_QiTouBingJin";

    void Read(const nlohmann::json& j) override;

    float ownerSpeedBonusPercent = 40.0f;
    float opponentSpeedBonusPercent = 20.0f;

protected:
    void OnInitialized() override;
    void OnDestroy() override;

private:
    // Adds the two bonuses (sign +1) or takes them back (sign −1).
    void Apply(GameManager& manager, float sign) const;

    engine::Ref<GameManager> appliedTo_;
    float appliedOwnerBonus_ = 0.0f;
    float appliedOpponentBonus_ = 0.0f;
};

}  // namespace game
