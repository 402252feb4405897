#pragma once
// 升职令: each new level-1 attacking unit generated for the owner (bag refreshes, shovels,
// furnaces, farmers) starts at level 2 with levelTwoChance % (a roll in [0, 100] at most the
// chance). Units that cannot rise above level 1 are left alone.

#include "game/props/PassiveItemBase.h"
#include "game/match/GridFaction.h"

#include "engine/core/Object.h"

namespace game {

class GameManager;
class PlacedItemBase;

class PassiveItem_ShengZhiLing : public engine::ConfigAssetBase<PassiveItem_ShengZhiLing, PassiveItemBase> {
public:
    static constexpr const char* TypeName = "PassiveItem_ShengZhiLing";

    void Read(const nlohmann::json& j) override;

    float LevelTwoChance() const { return levelTwoChance; }

    float levelTwoChance = 10.0f;   // percent

protected:
    void OnInitialized() override;
    void OnDestroy() override;

private:
    void OnItemGenerated(PlacedItemBase* item, GridFaction side);

    engine::Ref<GameManager> subscribedTo_;
};

}  // namespace game
