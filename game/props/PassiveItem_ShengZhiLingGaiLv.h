#pragma once
// 升职令（概率）: a gamble on each new attacking unit generated for the owner: with triggerChance %
// (a roll in [0, 100] below the chance) it is rolled again, and with upgradeSuccessRate % it goes
// one level up (none at its maximum), else one level down (none at level 1).

#include "game/props/PassiveItemBase.h"
#include "game/match/GridFaction.h"

#include "engine/core/Object.h"

namespace game {

class GameManager;
class PlacedItemBase;

class PassiveItem_ShengZhiLingGaiLv : public engine::ConfigAssetBase<PassiveItem_ShengZhiLingGaiLv, PassiveItemBase> {
public:
    static constexpr const char* TypeName = "PassiveItem_ShengZhiLingGaiLv";

    void Read(const nlohmann::json& j) override;

    float triggerChance = 10.0f;        // percent
    float upgradeSuccessRate = 50.0f;   // percent

protected:
    void OnInitialized() override;
    void OnDestroy() override;

private:
    void OnItemGenerated(PlacedItemBase* item, GridFaction side);

    engine::Ref<GameManager> subscribedTo_;
};

}  // namespace game
