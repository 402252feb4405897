#pragma once
// 全体攻速符: while the copy lives, both sides' attack-speed multipliers are raised by
// attackSpeedBonusPercent / 100, whoever carries it. Its teardown takes back what it added.

#include "game/props/PassiveItemBase.h"

#include "engine/core/Object.h"

namespace game {

class GameManager;

class PassiveItem_GongSuFuQuanTi : public engine::ConfigAssetBase<PassiveItem_GongSuFuQuanTi, PassiveItemBase> {
public:
    static constexpr const char* TypeName = "PassiveItem_GongSuFuQuanTi";

    void Read(const nlohmann::json& j) override;

    float attackSpeedBonusPercent = 20.0f;

protected:
    void OnInitialized() override;
    void OnDestroy() override;

private:
    // The manager that got the bonus and the bonus it got; a copy made without a manager adds
    // nothing and so takes nothing back.
    engine::Ref<GameManager> appliedTo_;
    float appliedBonus_ = 0.0f;
};

}  // namespace game
