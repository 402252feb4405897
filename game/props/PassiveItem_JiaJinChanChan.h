#pragma once
// 加金铲铲: every plain shovel about to be added to the owner's bag (through the match's
// before-added hooks) is replaced by a golden shovel; the plain one is destroyed. Golden shovels
// and other items pass unchanged.

#include "game/props/PassiveItemBase.h"
#include "game/match/GridFaction.h"

#include "engine/core/Object.h"

#include <string>

namespace game {

class GameManager;
class PlacedItemBase;

class PassiveItem_JiaJinChanChan : public engine::ConfigAssetBase<PassiveItem_JiaJinChanChan, PassiveItemBase> {
public:
    static constexpr const char* TypeName = "PassiveItem_JiaJinChanChan";

    void Read(const nlohmann::json& j) override;

    std::string goldenShovelTemplate;

protected:
    void OnInitialized() override;
    void OnDestroy() override;

private:
    // The link of the before-added chain: the item to add in place of `item`.
    PlacedItemBase* ReplaceShovel(PlacedItemBase* item, GridFaction side);

    engine::Ref<GameManager> subscribedTo_;
};

}  // namespace game
