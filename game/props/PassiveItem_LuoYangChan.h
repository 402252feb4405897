#pragma once
// 洛阳铲: every cooldownDuration seconds (the asset's own value; 0 digs on every frame) a shovel
// into the owner's bag, through the bag's item hooks; when the bag has no free slot, or the
// shovel could not be added, one random free grass cell of the owner's half is dug buildable
// instead.

#include "game/props/PassiveItemBase.h"

#include "engine/core/Object.h"

#include <string>

namespace game {

class GridMap;

class PassiveItem_LuoYangChan : public engine::ConfigAssetBase<PassiveItem_LuoYangChan, PassiveItemBase> {
public:
    static constexpr const char* TypeName = "PassiveItem_LuoYangChan";

    void Read(const nlohmann::json& j) override;

    std::string shovelTemplate;

protected:
    void OnInitialized() override;
    void OnPassiveUpdate() override;

private:
    void Dig();
    bool OwnerBagHasFreeSlot() const;
    // Makes a shovel and adds it to the owner's bag; false (the shovel gone) when it was not added.
    bool TryAddShovelToBag();
    // Turns one free own grass cell, chosen uniformly, buildable; nothing without one.
    void DigRandomGrassCell();

    engine::Ref<GridMap> gridMap;
};

}  // namespace game
