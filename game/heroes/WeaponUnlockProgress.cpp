/*
 * Keeps each weapon's fragment count and unlock flag as integers in the key-value store and reads
 * them afresh on every call, so nothing is cached in memory. A key that was never written reads as
 * 0: no fragments, still locked.
 */
#include "game/heroes/WeaponUnlockProgress.h"

#include "game/heroes/WeaponFragmentDropManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/KeyValueStore.h"

namespace game::weaponunlock {

int FragmentCount(const WeaponUnlockSpec& spec) { return engine::KeyValueStore::GetInt(spec.fragmentCountKey, 0); }

bool IsUnlocked(const WeaponUnlockSpec& spec) { return engine::KeyValueStore::GetInt(spec.unlockedKey, 0) == 1; }

bool TryDropFragment(const WeaponUnlockSpec& spec, const engine::Vector3& position, GridFaction faction,
                     void (*addFragment)()) {
    // Only values above the chance fail, so a draw equal to it still drops.
    if (engine::Random::value() > MonsterDropChance) return false;
    WeaponFragmentDropManager::Spawn(position, spec.fragmentItemId, faction, addFragment);
    return true;
}

void AddFragment(const WeaponUnlockSpec& spec) {
    engine::KeyValueStore::SetInt(spec.fragmentCountKey, FragmentCount(spec) + 1);
    engine::KeyValueStore::Save();
}

bool TryCraft(const WeaponUnlockSpec& spec) {
    const int count = FragmentCount(spec);
    if (IsUnlocked(spec) || count < spec.requiredFragments) return false;
    // Surplus fragments are kept: 7 held at a price of 5 leaves 2. Both keys are set before the
    // one Save.
    engine::KeyValueStore::SetInt(spec.fragmentCountKey, count - spec.requiredFragments);
    engine::KeyValueStore::SetInt(spec.unlockedKey, 1);
    engine::KeyValueStore::Save();
    if (spec.craftedLogLine != nullptr) engine::Log::Info(spec.craftedLogLine);
    return true;
}

}  // namespace game::weaponunlock
