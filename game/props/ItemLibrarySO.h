#pragma once
// A library of item assets looked up by item id: the prop library and the weapon-item library.
// The lookup table is built when the items are read or copied and kept while they stay the same: a
// lookup first checks that the list still holds the entries the table was built from, so adding,
// removing or replacing an entry is seen by the next lookup. The first of two items with one id wins.

#include "game/props/ItemBase.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

class ItemLibrarySO : public engine::ConfigAssetBase<ItemLibrarySO> {
public:
    // Where the shipped libraries live: the props, and the weapon and weapon-fragment items.
    static constexpr const char* PropLibraryPath = "Config/ItemLibrarySO";
    static constexpr const char* WeaponItemLibraryPath = "Config/WeaponItemLibrarySO";

    ItemLibrarySO() = default;
    ItemLibrarySO(const ItemLibrarySO& other);
    ItemLibrarySO& operator=(const ItemLibrarySO&) = delete;

    void Read(const nlohmann::json& j) override;

    // The items as authored, in order; entries may be null.
    const std::vector<std::shared_ptr<ItemBase>>& Items() const { return items; }
    // The item with exactly this id; nullptr with a warning when none has it.
    const ItemBase* GetItemById(const std::string& itemId) const;
    // The same without the warning, for callers that probe.
    const ItemBase* FindItemById(const std::string& itemId) const;
    // Forgets the lookup table; the next lookup rebuilds it (needed only after an item's id changed in place).
    void RefreshDict() const { dict_.reset(); }

    std::vector<std::shared_ptr<ItemBase>> items;

private:
    void BuildDict() const;
    // True when the table exists and was built from the entries the list holds now.
    bool DictMatchesItems() const;

    mutable std::unique_ptr<std::map<std::string, const ItemBase*>> dict_;   // runtime only
    mutable std::vector<const ItemBase*> dictSource_;                        // the entries dict_ was built from
};

}  // namespace game
