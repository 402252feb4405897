/*
 * Keeps the match loadout as three lists and gives access to one shared copy of it. Instance
 * stores that copy in a service of the current world, so another world gets its own. A weapon
 * lookup goes from the hero id to its entry, normalizes the weapon id and asks the match manager's
 * library for the template. Lookups stop at the first entry for a hero, while SetWeaponId clears
 * away duplicates.
 */
#include "game/heroes/PlayerGameInDataSO.h"

#include "game/heroes/WeaponIdUtility.h"
#include "game/heroes/WeaponLibrarySO.h"
#include "game/match/GameManager.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace game {

namespace {
struct LoadoutHolder : engine::WorldService {
    std::shared_ptr<PlayerGameInDataSO> instance;
};

void AddUnique(std::vector<std::string>& ids, const std::string& id) {
    if (id.empty() || std::find(ids.begin(), ids.end(), id) != ids.end()) return;
    ids.push_back(id);
}

// A list filled from JSON may hold an id twice, as AddUnique guards just the additions; one call
// then leaves the second in place.
bool RemoveFirst(std::vector<std::string>& ids, const std::string& id) {
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) return false;
    ids.erase(it);
    return true;
}
}  // namespace

PlayerGameInDataSO* PlayerGameInDataSO::Instance() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    LoadoutHolder& holder = world->Service<LoadoutHolder>();
    if (!holder.instance) {
        holder.instance = engine::Assets::LoadCopy<PlayerGameInDataSO>(ResourcePath);
        if (!holder.instance) {
            engine::Log::Error("未能加载玩家游戏内数据，请确认资源路径：Resources/Config/PlayerGameInDataSO");
            // The empty loadout is stored like a loaded one, so later calls return it without
            // trying the asset or logging the error again.
            holder.instance = std::make_shared<PlayerGameInDataSO>();
        }
    }
    // The holder keeps ownership. Do not hold this pointer across ResetRuntimeInstance, which lets
    // go of the object.
    return holder.instance.get();
}

void PlayerGameInDataSO::ResetRuntimeInstance() {
    if (engine::World* world = engine::World::Current()) world->Service<LoadoutHolder>().instance.reset();
}

void PlayerGameInDataSO::Read(const nlohmann::json& j) {
    engine::json::Read(j, "equipList", equipList);
    engine::json::Read(j, "activeItemIds", activeItemIds);
    engine::json::Read(j, "passiveItemIds", passiveItemIds);
}

std::string PlayerGameInDataSO::GetWeaponId(const std::string& characterId) {
    if (characterId.empty()) return {};
    for (WeaponEquipEntry& entry : equipList) {
        if (entry.characterId != characterId) continue;
        // Written back into the entry, which is why this getter is not const.
        entry.weaponId = WeaponIdUtility::Normalize(entry.weaponId);
        return entry.weaponId;
    }
    return {};
}

const WeaponBase* PlayerGameInDataSO::GetWeapon(const std::string& characterId) {
    const std::string weaponId = GetWeaponId(characterId);
    if (weaponId.empty()) return nullptr;
    const GameManager* manager = GameManager::Instance();
    const WeaponLibrarySO* library = manager != nullptr ? manager->WeaponLibrary() : nullptr;
    if (library == nullptr) {
        engine::Log::Warning("[PlayerGameInDataSO] GameManager 上未配置 WeaponLibrary。");
        return nullptr;
    }
    return library->GetWeaponById(weaponId);
}

void PlayerGameInDataSO::SetWeaponId(const std::string& characterId, const std::string& weaponId) {
    // Normalized before the empty test, so an id that normalizes to nothing also counts as a
    // removal.
    const std::string normalized = WeaponIdUtility::Normalize(weaponId);
    if (characterId.empty()) {
        engine::Log::Warning("无法保存武器配置：英灵 characterId 为空。");
        return;
    }
    if (normalized.empty()) {
        RemoveWeaponId(characterId);
        return;
    }
    bool kept = false;
    // Runs from the back so that an erase shifts only entries already visited. With A:x, B:y, A:z
    // and a new weapon w for A, index 2 becomes A:w, index 1 is skipped and index 0 is erased,
    // leaving B:y, A:w.
    for (size_t i = equipList.size(); i-- > 0;) {
        if (equipList[i].characterId != characterId) continue;
        if (!kept) {
            equipList[i].weaponId = normalized;
            kept = true;
        } else {
            equipList.erase(equipList.begin() + static_cast<long>(i));
        }
    }
    if (!kept) equipList.emplace_back(characterId, normalized);
}

void PlayerGameInDataSO::RemoveWeaponId(const std::string& characterId) {
    if (characterId.empty()) return;
    // Removes all entries of the hero; taking out just the first would let a duplicate behind it
    // show up in the next lookup.
    std::erase_if(equipList, [&](const WeaponEquipEntry& e) { return e.characterId == characterId; });
}

void PlayerGameInDataSO::AddActiveItemId(const std::string& itemId) { AddUnique(activeItemIds, itemId); }
void PlayerGameInDataSO::AddPassiveItemId(const std::string& itemId) { AddUnique(passiveItemIds, itemId); }
bool PlayerGameInDataSO::RemoveActiveItemId(const std::string& itemId) { return RemoveFirst(activeItemIds, itemId); }
bool PlayerGameInDataSO::RemovePassiveItemId(const std::string& itemId) { return RemoveFirst(passiveItemIds, itemId); }

}  // namespace game
