/*
 * Turns an item's type name into a new, empty item object and reads the fields common to all items
 * from JSON. Classes other than the weapon item come from factories kept per world, so they must
 * be registered in the current world before a library is loaded.
 */
#include "game/heroes/ItemBase.h"

#include "game/heroes/WeaponItemBase.h"

#include "engine/core/JsonRead.h"
#include "engine/core/World.h"

#include <map>

namespace game {

namespace {
struct ItemTypeRegistry : engine::WorldService {
    std::map<std::string, ItemBase::Factory> factories;
};
}  // namespace

std::unique_ptr<ItemBase> ItemBase::CreateByType(const std::string& type) {
    // Tested before the registry, so weapon items work without a world and a registration cannot
    // replace them.
    if (type == WeaponItemBase::TypeName) return std::make_unique<WeaponItemBase>();
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    const auto& factories = world->Service<ItemTypeRegistry>().factories;
    const auto it = factories.find(type);
    return it != factories.end() && it->second ? it->second() : nullptr;
}

void ItemBase::RegisterType(const std::string& type, Factory factory) {
    if (engine::World* world = engine::World::Current()) {
        // Registering a name again replaces its factory.
        world->Service<ItemTypeRegistry>().factories[type] = std::move(factory);
    }
}

void ItemBase::Read(const nlohmann::json& j) {
    engine::json::Read(j, "itemId", itemId);
    engine::json::Read(j, "itemName", itemName);
    engine::json::Read(j, "itemDescription", itemDescription);
    engine::json::Read(j, "icon", icon);
    engine::json::Read(j, "quality", quality);
    engine::json::Read(j, "price", price);
}

}  // namespace game
