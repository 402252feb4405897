#pragma once
// 续命丹: once both escorted heroes exist, the owner's gains playerHealthBonus hearts and the
// opponent's enemyHealthBonus (maximum and current), once; retried on every tick until then.

#include "game/props/PassiveItemBase.h"

namespace game {

class PassiveItem_XuMingDan : public engine::ConfigAssetBase<PassiveItem_XuMingDan, PassiveItemBase> {
public:
    static constexpr const char* TypeName = "PassiveItem_XuMingDan";

    void Read(const nlohmann::json& j) override;

    bool HasApplied() const { return hasApplied; }

    int playerHealthBonus = 5;   // the owner's hero
    int enemyHealthBonus = 3;    // the opponent's hero

protected:
    void OnInitialized() override { TryApply(); }
    void OnPassiveUpdate() override { TryApply(); }

private:
    void TryApply();

    bool hasApplied = false;
};

}  // namespace game
