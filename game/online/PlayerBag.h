#pragma once
// The player's meta coins and weapon inventory. One runtime copy per process of the asset
// "Config/PlayerBag"; the service's profile overwrites it, and the pages, the match's loot and the
// starter weapons change it. A weapon that has a fragment form is held as one stack of fragments
// (a complete copy counting as compoundNum fragments); other weapons stay complete entries.
// Weapon definitions come from the weapon-item library; without it nothing is known, folding
// does nothing and entries keep their ids and counts.

#include "game/online/HasItemData.h"

#include "engine/core/Assets.h"
#include "engine/core/Delegate.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

class ItemLibrarySO;
class WeaponItemBase;
class WeaponLibrarySO;

class PlayerBag : public engine::ConfigAssetBase<PlayerBag> {
public:
    static constexpr const char* ResourcePath = "Config/PlayerBag";

    // The runtime copy, made on first use; nullptr (with an error line) while the asset is missing.
    static PlayerBag* Instance();

    void Read(const nlohmann::json& j) override;

    int GoldNum() const { return goldNum_; }
    // Stores the value as it is and raises 金币变化.
    void SetGoldNum(int value);

    // The library the bag resolves items through: the weapon-item library, nullptr when missing.
    static const ItemLibrarySO* WeaponItemLibrary();

    // The definition of an entry's item id; nullptr for a null entry or an unknown id.
    const WeaponItemBase* GetWeaponItemInfo(const HasItemData* entry) const;
    static const WeaponItemBase* FindWeaponItemInfo(const std::string& itemId);
    // The first complete definition of a weapon, in library order.
    static const WeaponItemBase* FindCompleteWeaponInfo(const std::string& weaponId);
    // The first fragment definition of a weapon with compoundNum above 0.
    static const WeaponItemBase* FindFragmentWeaponInfo(const std::string& weaponId);

    HasItemDataPtr FindWeaponItemByItemId(const std::string& itemId) const;
    // The first entry whose definition is complete and has that weaponId.
    HasItemDataPtr FindWeaponItem(const std::string& weaponId) const;
    // An owned complete entry of the weapon, or a new detached (itemId, 1); nullptr when unknown.
    HasItemDataPtr GetOrCreateWeaponItemData(const std::string& weaponId) const;

    // Adds amount of an item; a complete weapon with a fragment form goes in as compoundNum
    // fragments per copy. Raises WeaponsChanged. Nothing is sent: callers post the inventory.
    HasItemDataPtr AddWeaponItem(const std::string& itemId, int amount);
    // Takes amount from the first entry with the id; false (no change) when it holds fewer.
    // Raises nothing: its callers refresh their own views.
    bool RemoveWeaponItem(const std::string& itemId, int amount);

    // Whether one complete weapon can be taken from the entry.
    bool CanEquipWeaponItem(const HasItemData* entry) const;
    // A new detached entry (complete weapon's itemId, 1), not put into the inventory.
    HasItemDataPtr CreateEquippedWeaponItemData(const HasItemData* entry) const;
    // Takes one weapon out: compoundNum fragments from a stack, or 1 from a complete entry.
    bool RemoveOneEquippableWeapon(const HasItemData* entry);

    // The list itself becomes the inventory; then folding, index and WeaponsChanged.
    void ReplaceWeapons(std::vector<HasItemDataPtr> weapons);
    // Folds entries into one stack per weapon with a fragment form; true when something changed.
    bool NormalizeWeaponStacks();
    // Rebuilds WeaponsDir from Weapons (a later duplicate replaces the earlier, with a warning).
    void InitializeItemDictionary();
    // Whether WeaponsDir is what InitializeItemDictionary would make of Weapons now.
    bool IsItemDictionaryCurrent() const;

    // Gives an empty inventory count starter weapons, each drawn at random from the white complete
    // weapons of the libraries (a weapon with a fragment form goes in as a full set of fragments).
    // False, changing nothing, for a bag that holds anything, a missing library or a count below 1.
    bool EnsureInitialWhiteWeapons(const ItemLibrarySO* weaponItemLibrary, const WeaponLibrarySO* weaponLibrary,
                                   int count);

    // The inventory as the service stores it: whole weapons and loose fragments, in list order.
    std::vector<HasItemData> BuildInventoryWireEntries() const;
    // The body of SetItemInventory: [{"name": id, "quantity": n}, ...]; "[]" without a bag.
    static std::string InventoryWireJson();

    std::vector<HasItemDataPtr> Weapons;                 // display order; pages may edit, then index
    engine::CallbackList<> WeaponsChanged;
    std::map<std::string, HasItemDataPtr> WeaponsDir;    // itemID -> entry of Weapons

private:
    int goldNum_ = 102;
};

}  // namespace game
