#pragma once
// The energy pill the shop sells: buying it grants energyrestorenum energy. Neither an active nor
// a passive prop, so a match's loader skips it.

#include "game/props/ItemBase.h"

namespace game {

class Item_XingJunWan : public engine::ConfigAssetBase<Item_XingJunWan, ItemBase> {
public:
    static constexpr const char* TypeName = "Item_XingJunWan";

    void Read(const nlohmann::json& j) override;

    int energyrestorenum = 10;   // energy granted per pill bought
};

}  // namespace game
