/*
 * Hands out three asset libraries by the same two steps: the GameManager's own copy when it has
 * one, otherwise a copy loaded from a fixed path and kept in a service of the current world. The
 * GameManager is asked again on each call, so a loaded fallback gives way as soon as a manager
 * offers its own. Without a world to keep the fallback in, the result is nullptr.
 */
#include "game/online/GameLibraries.h"

#include "game/heroes/WeaponLibrarySO.h"
#include "game/match/CharacterLibrarySO.h"
#include "game/match/GameManager.h"
#include "game/props/ItemLibrarySO.h"

#include "engine/core/Assets.h"
#include "engine/core/World.h"

#include <memory>

namespace game {

namespace {

struct LoadedLibraries : engine::WorldService {
    std::shared_ptr<const ItemLibrarySO> weaponItems;
    std::shared_ptr<const WeaponLibrarySO> weapons;
    std::shared_ptr<const CharacterLibrarySO> characters;
    // The flags are separate from the pointers because a null pointer alone can't tell a failed
    // load from one not yet tried.
    bool weaponItemsLoaded = false;
    bool weaponsLoaded = false;
    bool charactersLoaded = false;
};

template <class T>
const T* LoadOnce(const char* path, std::shared_ptr<const T>& held, bool& loaded) {
    if (!loaded) {
        held = engine::Assets::Load<T>(path);
        // The flag is set whatever Load returned, so a null result is kept and Load isn't called
        // again in this world.
        loaded = true;
    }
    return held.get();
}

LoadedLibraries* Loaded() {
    engine::World* world = engine::World::Current();
    return world != nullptr ? &world->Service<LoadedLibraries>() : nullptr;
}

}  // namespace

const ItemLibrarySO* GameLibraries::WeaponItemLibrary() {
    if (const GameManager* manager = GameManager::Instance(); manager != nullptr && manager->WeaponitemLibrary()) {
        return manager->WeaponitemLibrary();
    }
    LoadedLibraries* loaded = Loaded();
    if (loaded == nullptr) return nullptr;
    return LoadOnce(ItemLibrarySO::WeaponItemLibraryPath, loaded->weaponItems, loaded->weaponItemsLoaded);
}

const WeaponLibrarySO* GameLibraries::WeaponLibrary() {
    if (const GameManager* manager = GameManager::Instance(); manager != nullptr && manager->WeaponLibrary()) {
        return manager->WeaponLibrary();
    }
    LoadedLibraries* loaded = Loaded();
    if (loaded == nullptr) return nullptr;
    return LoadOnce(WeaponLibrarySO::ResourcePath, loaded->weapons, loaded->weaponsLoaded);
}

const CharacterLibrarySO* GameLibraries::CharacterLibrary() {
    if (const GameManager* manager = GameManager::Instance(); manager != nullptr && manager->CharacterLibrary()) {
        return manager->CharacterLibrary();
    }
    LoadedLibraries* loaded = Loaded();
    if (loaded == nullptr) return nullptr;
    return LoadOnce(CharacterLibrarySO::ResourcePath, loaded->characters, loaded->charactersLoaded);
}

}  // namespace game
