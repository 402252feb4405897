#pragma once
// A weapon or weapon-fragment item of the weapon-item library. A weapon's complete item and its
// fragment item share the weapon's weaponId; compoundNum fragments make one complete weapon.

#include "game/props/ItemBase.h"

namespace game {

class WeaponItemBase : public engine::ConfigAssetBase<WeaponItemBase, ItemBase> {
public:
    static constexpr const char* TypeName = "WeaponItemBase";

    void Read(const nlohmann::json& j) override;

    bool IsFragment() const { return isFragment; }
    int CompoundNum() const { return compoundNum; }
    int SellPrice() const { return sellPrice; }
    const std::string& WeaponId() const { return weaponId; }
    // A fragment counts only with a compoundNum above 0.
    bool IsUsableFragment() const { return isFragment && compoundNum > 0; }

    bool isFragment = false;
    int compoundNum = 0;     // fragments that make one complete weapon
    int sellPrice = 0;       // coins for one piece (one complete weapon or one fragment)
    std::string weaponId;    // the weapon template's id
};

}  // namespace game
