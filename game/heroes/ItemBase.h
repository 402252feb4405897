#pragma once
// The item data asset that every prop and every weapon item derives from. Library assets are shared
// and read-only; whoever needs to change one works on a copy (engine::Assets::Copy). A library file
// lists its items inline, each with a "type" naming its class.

#include "engine/core/Assets.h"

#include <functional>
#include <memory>
#include <string>

namespace game {

enum class ItemQuality : int32_t {
    普通 = 0,
    稀有 = 1,
    史诗 = 2,
    传说 = 3,
    卓越 = 4,
};

class ItemBase : public engine::ConfigAsset {
public:
    using Factory = std::function<std::unique_ptr<ItemBase>()>;

    // The class named by an item's "type": "WeaponItemBase" or one registered with RegisterType;
    // nullptr for an unknown type (the loader reports it).
    static std::unique_ptr<ItemBase> CreateByType(const std::string& type);
    // Adds an item class for the current world (the props register theirs at start-up).
    static void RegisterType(const std::string& type, Factory factory);

    void Read(const nlohmann::json& j) override;

    const std::string& ItemId() const { return itemId; }
    const std::string& ItemName() const { return itemName; }
    const std::string& ItemDescription() const { return itemDescription; }
    const std::string& Icon() const { return icon; }
    ItemQuality Quality() const { return quality; }
    int Price() const { return price; }

    std::string itemId;            // compared exactly by libraries, the loadout and the service
    std::string itemName;
    std::string itemDescription;
    std::string icon;              // sprite resource path (engine::Sprites::Load)
    ItemQuality quality = ItemQuality::稀有;
    int price = 0;

protected:
    ItemBase() = default;
    ItemBase(const ItemBase&) = default;
};

}  // namespace game
