/*
 * Maps template paths to dormant copies and back. Find builds a copy on the first request and
 * returns the stored one afterwards, while PathOf searches the same store in reverse. Both work on
 * a service of the current world, so a copy from another world is not recognised.
 */
#include "game/match/TemplatePrototypes.h"

#include "game/match/PlacedItemBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <map>

namespace game::TemplatePrototypes {

namespace {

constexpr const char* HOLDER_NAME = "PlacedItem Templates";

struct PrototypeStore : engine::WorldService {
    engine::Ref<engine::GameObject> holder;
    std::map<std::string, engine::Ref<PlacedItemBase>> built;   // template path -> its dormant copy
};

engine::GameObject* Holder(PrototypeStore& store) {
    if (!store.holder) {
        engine::GameObject* holder = engine::GameObject::Create(HOLDER_NAME);
        // Switched off before any copy is placed under it, since a copy created under an active
        // parent would wake.
        holder->SetActive(false);
        engine::Object::DontDestroyOnLoad(holder);
        store.holder = holder;
    }
    return store.holder.get();
}

}  // namespace

PlacedItemBase* Find(const std::string& path) {
    engine::World* world = engine::World::Current();
    if (world == nullptr || path.empty() || !engine::Templates::Exists(path)) return nullptr;
    PrototypeStore& store = world->Service<PrototypeStore>();
    // An entry whose copy was destroyed fails the second test; a new copy is built and overwrites
    // it below.
    if (const auto it = store.built.find(path); it != store.built.end() && it->second) return it->second.get();
    engine::GameObject* copy = engine::Templates::Instantiate(path, Holder(store)->transform());
    PlacedItemBase* item = copy != nullptr ? copy->GetComponent<PlacedItemBase>() : nullptr;
    if (item == nullptr) {
        // Failures are not stored, so asking again for such a template instantiates and discards
        // another copy.
        if (copy != nullptr) engine::Object::DestroyImmediate(copy);
        return nullptr;
    }
    store.built[path] = item;
    return item;
}

std::string PathOf(const PlacedItemBase* prototype) {
    engine::World* world = engine::World::Current();
    if (world == nullptr || prototype == nullptr) return {};
    // FindService, unlike Service in Find, is checked for null here: with no store, no copy was
    // built.
    const PrototypeStore* store = world->FindService<PrototypeStore>();
    if (store == nullptr) return {};
    for (const auto& [path, item] : store->built) {
        if (item.get() == prototype) return path;
    }
    return {};
}

}  // namespace game::TemplatePrototypes
