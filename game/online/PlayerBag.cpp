/*
 * Keeps the weapon inventory as a list of shared entries with an index by item id beside it, and
 * turns it into the JSON array sent to the service. Library definitions decide whether an entry
 * counts as whole weapons or as fragments, and folding merges both kinds into one fragment stack
 * per weapon. Folding replaces list entries and leaves the index stale, so it has to come before
 * indexing, and WeaponsChanged comes last so that listeners find both finished. On the way out the
 * stacks are split again into whole copies and a remainder.
 */
#include "game/online/PlayerBag.h"

#include "game/props/ItemLibrarySO.h"
#include "game/heroes/WeaponBase.h"
#include "game/heroes/WeaponItemBase.h"
#include "game/heroes/WeaponLibrarySO.h"
#include "game/match/EventCenter.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"

#include <algorithm>
#include <climits>

namespace game {

namespace {

// The world's service owns the bag, so another world starts with a fresh copy of the template.
struct PlayerBagHolder : engine::WorldService {
    std::shared_ptr<PlayerBag> instance;
};

// Remembers libraries found missing, so their absence is reported once per world.
struct BagLibraryState : engine::WorldService {
    bool weaponItemsMissing = false;
    bool propsMissing = false;
};

// The flag belongs to the caller and is set on the first failed load; from then on the path is not
// tried again while that flag lives. A successful load is not noted here, so each later call asks
// the asset cache again.
const ItemLibrarySO* LoadLibraryOnce(const char* path, bool& missing) {
    if (missing) return nullptr;
    const auto library = engine::Assets::Load<ItemLibrarySO>(path);
    if (!library) missing = true;
    return library.get();   // the world's asset cache keeps it alive
}

// Counts come from the service; sums saturate instead of wrapping.
int SaturatingAdd(int a, long long b) {
    // The sum is formed in 64 bits and clamped before the cast: 2147483647 + 5 stays 2147483647.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, INT_MIN, INT_MAX));
}
int SaturatingMultiply(int a, int b) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) * b, INT_MIN, INT_MAX));
}

// Gives nullptr for a null item as well as for one of another kind, so a failed lookup can be
// passed straight in.
const WeaponItemBase* AsWeaponItem(const ItemBase* item) { return dynamic_cast<const WeaponItemBase*>(item); }

// Complete weapons of the item library whose template in the weapon library is white.
std::vector<const WeaponItemBase*> WhiteCompleteWeapons(const ItemLibrarySO& items, const WeaponLibrarySO& weapons) {
    std::vector<const WeaponItemBase*> found;
    for (const auto& item : items.Items()) {
        const WeaponItemBase* info = AsWeaponItem(item.get());
        // Entries without an item id or weapon id are left out, since the caller stores the one
        // and searches for a fragment form by the other.
        if (info == nullptr || info->isFragment || info->itemId.empty() || info->weaponId.empty()) continue;
        const WeaponBase* weapon = nullptr;
        if (weapons.TryGetWeaponById(info->weaponId, weapon) && weapon->Grade() == WeaponGrade::白色) {
            found.push_back(info);
        }
    }
    return found;
}

// The first fragment form of a weapon in the given library.
const WeaponItemBase* FragmentIn(const ItemLibrarySO& items, const std::string& weaponId) {
    for (const auto& item : items.Items()) {
        const WeaponItemBase* info = AsWeaponItem(item.get());
        // The first match in library order wins. IsUsableFragment keeps out definitions whose
        // compoundNum could not serve as a divisor or multiplier.
        if (info != nullptr && info->IsUsableFragment() && info->weaponId == weaponId) return info;
    }
    return nullptr;
}

}  // namespace

// Returns the world's bag, building it from the template on the first call. A failed load is not
// remembered, so the next call tries again and logs again.
PlayerBag* PlayerBag::Instance() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    PlayerBagHolder& holder = world->Service<PlayerBagHolder>();
    if (holder.instance) return holder.instance.get();

    const auto tmpl = engine::Assets::Load<PlayerBag>(ResourcePath);
    if (!tmpl) {
        engine::Log::Error("未找到 PlayerBag 资源，请在配置目录下创建 " + std::string(ResourcePath) + "。");
        return nullptr;
    }
    auto copy = engine::Assets::Copy(*tmpl);
    // The template's entries stay untouched: the copy gets entries of its own.
    copy->Weapons.clear();
    // Copying the pointers would let count changes in the running game reach the template, so each
    // entry is made anew; null entries are dropped.
    for (const auto& entry : tmpl->Weapons) {
        if (entry) copy->Weapons.push_back(std::make_shared<HasItemData>(entry->itemID, entry->itemCount));
    }
    // Listeners that came along with the copy are dropped before anyone subscribes to the runtime
    // bag.
    copy->WeaponsChanged.Clear();
    copy->NormalizeWeaponStacks();
    copy->InitializeItemDictionary();
    holder.instance = std::move(copy);
    return holder.instance.get();
}

// Only fills the coins and the list. It neither folds nor indexes nor raises an event; for the
// template's data Instance does the first two on the copy.
void PlayerBag::Read(const nlohmann::json& j) {
    engine::json::Read(j, "goldNum", goldNum_);
    std::vector<HasItemData> weapons;
    engine::json::Read(j, "Weapons", weapons);
    Weapons.clear();
    for (auto& entry : weapons) Weapons.push_back(std::make_shared<HasItemData>(std::move(entry)));
}

void PlayerBag::SetGoldNum(int value) {
    goldNum_ = value;
    // The event goes out even when the value is unchanged; without an EventCenter the coins are
    // stored silently.
    if (EventCenter* hub = EventCenter::Instance()) hub->EventTrigger(GameEvent::金币变化);
}

const ItemLibrarySO* PlayerBag::WeaponItemLibrary() {
    engine::World* world = engine::World::Current();
    if (world == nullptr) return nullptr;
    BagLibraryState& state = world->Service<BagLibraryState>();
    return LoadLibraryOnce(ItemLibrarySO::WeaponItemLibraryPath, state.weaponItemsMissing);
}

const WeaponItemBase* PlayerBag::GetWeaponItemInfo(const HasItemData* entry) const {
    return entry != nullptr ? FindWeaponItemInfo(entry->itemID) : nullptr;
}

const WeaponItemBase* PlayerBag::FindWeaponItemInfo(const std::string& itemId) {
    const ItemLibrarySO* library = WeaponItemLibrary();
    return library != nullptr ? AsWeaponItem(library->FindItemById(itemId)) : nullptr;
}

const WeaponItemBase* PlayerBag::FindCompleteWeaponInfo(const std::string& weaponId) {
    const ItemLibrarySO* library = WeaponItemLibrary();
    // An empty id is refused because it would match a definition whose own weaponId is empty.
    if (weaponId.empty() || library == nullptr) return nullptr;
    for (const auto& item : library->Items()) {
        const WeaponItemBase* weapon = AsWeaponItem(item.get());
        if (weapon != nullptr && !weapon->isFragment && weapon->weaponId == weaponId) return weapon;
    }
    return nullptr;
}

const WeaponItemBase* PlayerBag::FindFragmentWeaponInfo(const std::string& weaponId) {
    const ItemLibrarySO* library = WeaponItemLibrary();
    if (weaponId.empty() || library == nullptr) return nullptr;
    return FragmentIn(*library, weaponId);
}

HasItemDataPtr PlayerBag::FindWeaponItemByItemId(const std::string& itemId) const {
    for (const auto& entry : Weapons) {
        if (entry && entry->itemID == itemId) return entry;
    }
    return nullptr;
}

// Looks for entries with a complete definition, so a weapon that folding turned into a fragment
// stack is not found here, even when the stack is enough for a whole copy.
HasItemDataPtr PlayerBag::FindWeaponItem(const std::string& weaponId) const {
    for (const auto& entry : Weapons) {
        const WeaponItemBase* info = GetWeaponItemInfo(entry.get());
        if (info != nullptr && !info->isFragment && info->weaponId == weaponId) return entry;
    }
    return nullptr;
}

// An owned entry is returned as the shared object from the list, so changing its count changes the
// inventory. The entry made from a definition is not in the list and says nothing about ownership.
HasItemDataPtr PlayerBag::GetOrCreateWeaponItemData(const std::string& weaponId) const {
    if (weaponId.empty()) return nullptr;
    if (HasItemDataPtr owned = FindWeaponItem(weaponId)) return owned;
    const ItemLibrarySO* library = WeaponItemLibrary();
    if (library == nullptr) {
        engine::World* world = engine::World::Current();
        if (world == nullptr) return nullptr;
        // The prop library stands in only when the weapon-item library is missing, not when that
        // library lacks the weapon.
        library = LoadLibraryOnce(ItemLibrarySO::PropLibraryPath, world->Service<BagLibraryState>().propsMissing);
    }
    if (library == nullptr) return nullptr;
    for (const auto& item : library->Items()) {
        const WeaponItemBase* weapon = AsWeaponItem(item.get());
        if (weapon == nullptr || weapon->isFragment) continue;
        // The id may be a weaponId or an itemId here, while the search among owned entries above
        // compares weaponId alone.
        if (weapon->weaponId == weaponId || weapon->itemId == weaponId) {
            return std::make_shared<HasItemData>(weapon->itemId, 1);
        }
    }
    return nullptr;
}

// Converts complete weapons to fragments before looking for a stack: 2 copies with compoundNum 10
// are added as 20 fragments. An id unknown to the library is added under its own id with the
// amount as given.
HasItemDataPtr PlayerBag::AddWeaponItem(const std::string& itemId, int amount) {
    if (itemId.empty() || amount <= 0) return nullptr;
    // Points at the id to store, either the caller's string or the fragment definition's, which
    // the library keeps alive.
    const std::string* id = &itemId;
    const WeaponItemBase* info = FindWeaponItemInfo(itemId);
    if (info != nullptr && !info->isFragment) {
        if (const WeaponItemBase* fragment = FindFragmentWeaponInfo(info->weaponId)) {
            amount = SaturatingMultiply(amount, fragment->compoundNum);
            id = &fragment->itemId;
        }
    }
    // An index that matches the list only needs the new entry; one a page left behind is rebuilt.
    const bool indexed = IsItemDictionaryCurrent();
    HasItemDataPtr entry = FindWeaponItemByItemId(*id);
    const bool added = !entry;
    if (entry) {
        entry->itemCount = SaturatingAdd(entry->itemCount, amount);
    } else {
        entry = std::make_shared<HasItemData>(*id, amount);
        Weapons.push_back(entry);
    }
    if (!indexed) {
        InitializeItemDictionary();
    } else if (added) {
        // The index was current and the list had no entry with this id, so the key is free and
        // emplace is sure to insert.
        WeaponsDir.emplace(entry->itemID, entry);
    }
    WeaponsChanged.Invoke();
    return entry;
}

// Takes the whole amount or nothing: from 5, removing 3 leaves 2, while removing 6 returns false.
// An entry that reaches 0 leaves the list, and the index is rebuilt so that it does not keep the
// entry.
bool PlayerBag::RemoveWeaponItem(const std::string& itemId, int amount) {
    if (amount <= 0 || itemId.empty()) return false;
    const HasItemDataPtr entry = FindWeaponItemByItemId(itemId);
    if (!entry || entry->itemCount < amount) return false;
    entry->itemCount -= amount;
    if (entry->itemCount <= 0) std::erase(Weapons, entry);
    InitializeItemDictionary();
    return true;
}

bool PlayerBag::CanEquipWeaponItem(const HasItemData* entry) const {
    const WeaponItemBase* info = GetWeaponItemInfo(entry);
    // The definition is null for a null entry too, so the count is read only from an entry that
    // exists.
    if (info == nullptr || entry->itemCount <= 0) return false;
    if (!info->isFragment) return true;
    // With compoundNum 10, a stack of 25 qualifies and a stack of 9 does not.
    return info->compoundNum > 0 && info->compoundNum <= entry->itemCount;
}

// Leaves the inventory as it is; RemoveOneEquippableWeapon does the taking. Call this one first:
// after the last 10 of 10 fragments are taken, the entry holds 0 and no longer qualifies.
HasItemDataPtr PlayerBag::CreateEquippedWeaponItemData(const HasItemData* entry) const {
    if (!CanEquipWeaponItem(entry)) return nullptr;
    const WeaponItemBase* info = GetWeaponItemInfo(entry);
    // A fragment stack may be large enough and still give nullptr, when the library has no
    // complete form of the weapon.
    const WeaponItemBase* complete = info->isFragment ? FindCompleteWeaponInfo(info->weaponId) : info;
    return complete != nullptr ? std::make_shared<HasItemData>(complete->itemId, 1) : nullptr;
}

bool PlayerBag::RemoveOneEquippableWeapon(const HasItemData* entry) {
    if (!CanEquipWeaponItem(entry)) return false;
    const WeaponItemBase* info = GetWeaponItemInfo(entry);
    const std::string id = entry->itemID;   // the entry may leave the list below
    // Removal goes by item id, so the count that matters in the end is that of the first list
    // entry with this id.
    return RemoveWeaponItem(id, info->isFragment ? info->compoundNum : 1);
}

void PlayerBag::ReplaceWeapons(std::vector<HasItemDataPtr> weapons) {
    Weapons = std::move(weapons);
    NormalizeWeaponStacks();
    InitializeItemDictionary();
    WeaponsChanged.Invoke();
}

// For each usable fragment definition, gathers the entries of its weapon into one stack at the
// place of the first. With compoundNum 10, the list 2 complete A, B, 5 fragments of A becomes 25
// fragments of A, B. Existing entry objects are replaced, so pointers held from before no longer
// belong to the list, and the caller has to rebuild the index.
bool PlayerBag::NormalizeWeaponStacks() {
    const ItemLibrarySO* library = WeaponItemLibrary();
    if (Weapons.empty() || library == nullptr) return false;
    bool changed = false;
    for (const auto& item : library->Items()) {
        const WeaponItemBase* fragment = AsWeaponItem(item.get());
        if (fragment == nullptr || !fragment->IsUsableFragment() || fragment->weaponId.empty()) continue;

        long long sum = 0;
        size_t firstMatch = 0;
        int matches = 0;
        // Marks the entries to be merged, so the second pass can drop them without resolving their
        // definitions again. Null entries and unknown ids stay unmarked and are kept.
        std::vector<bool> matching(Weapons.size(), false);
        for (size_t i = 0; i < Weapons.size(); ++i) {
            const WeaponItemBase* info = GetWeaponItemInfo(Weapons[i].get());
            if (info == nullptr || info->weaponId != fragment->weaponId) continue;
            sum += info->isFragment ? static_cast<long long>(Weapons[i]->itemCount)
                                    : static_cast<long long>(Weapons[i]->itemCount) * fragment->compoundNum;
            if (matches++ == 0) firstMatch = i;
            matching[i] = true;
        }
        if (matches == 0) continue;
        // The sum is kept in 64 bits and limited once at the end, so the running total does not
        // wrap.
        const int total = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
        // A single match may still be a complete entry that needs converting; it is skipped only
        // if it already has the fragment id and the full count.
        if (matches == 1) {
            const HasItemDataPtr own = FindWeaponItemByItemId(fragment->itemId);
            if (own && own->itemCount == total) continue;   // already folded
        }
        std::vector<HasItemDataPtr> kept;
        kept.reserve(Weapons.size());
        for (size_t i = 0; i < Weapons.size(); ++i) {
            // The new stack goes in where the first match stood, which keeps the display order. A
            // total of 0 or less adds no stack, so the weapon disappears from the list.
            if (i == firstMatch && total > 0) kept.push_back(std::make_shared<HasItemData>(fragment->itemId, total));
            if (!matching[i]) kept.push_back(Weapons[i]);
        }
        Weapons = std::move(kept);
        changed = true;
    }
    return changed;
}

// Compares entry objects, not just ids, so an entry replaced by another with the same id is
// noticed. With two entries of one id, the index holds the later, the earlier fails the
// comparison, and the result is false.
bool PlayerBag::IsItemDictionaryCurrent() const {
    size_t entries = 0;
    for (const auto& entry : Weapons) {
        if (!entry) continue;
        ++entries;
        const auto found = WeaponsDir.find(entry->itemID);
        if (found == WeaponsDir.end() || found->second != entry) return false;
    }
    // Catches ids left in the index after their entries were removed from the list: 2 entries
    // against 3 keys is not current.
    return entries == WeaponsDir.size();
}

void PlayerBag::InitializeItemDictionary() {
    WeaponsDir.clear();
    for (const auto& entry : Weapons) {
        if (!entry) continue;
        if (WeaponsDir.count(entry->itemID) > 0) {
            engine::Log::Warning("PlayerBag 中存在重复的 itemID：" + entry->itemID + "，后面的配置将覆盖前面的配置。");
        }
        // List and index share the entry object, so a changed count shows in both without a
        // rebuild.
        WeaponsDir[entry->itemID] = entry;
    }
}

bool PlayerBag::EnsureInitialWhiteWeapons(const ItemLibrarySO* weaponItemLibrary, const WeaponLibrarySO* weaponLibrary,
                                          int count) {
    if (!Weapons.empty() || weaponItemLibrary == nullptr || count < 1 || weaponLibrary == nullptr) return false;
    const std::vector<const WeaponItemBase*> candidates = WhiteCompleteWeapons(*weaponItemLibrary, *weaponLibrary);
    if (candidates.empty()) {
        engine::Log::Warning("初始武器生成失败：武器配置表中没有白色完整武器。");
        return false;
    }
    const int last = static_cast<int>(candidates.size()) - 1;
    for (int i = 0; i < count; ++i) {
        // The clamp keeps the pick a valid position whatever Range does at its upper end. Draws
        // are independent, so one weapon can come up more than once.
        const int pick = std::clamp(engine::Random::Range(0, last + 1), 0, last);
        const WeaponItemBase* drawn = candidates[static_cast<size_t>(pick)];
        const WeaponItemBase* fragment = FragmentIn(*weaponItemLibrary, drawn->weaponId);
        const std::string& id = fragment != nullptr ? fragment->itemId : drawn->itemId;
        const int amount = fragment != nullptr ? fragment->compoundNum : 1;
        // A repeated draw adds to the stack already there: two draws of a weapon with compoundNum
        // 10 give 20 fragments.
        if (HasItemDataPtr entry = FindWeaponItemByItemId(id)) {
            entry->itemCount = SaturatingAdd(entry->itemCount, amount);
        } else {
            Weapons.push_back(std::make_shared<HasItemData>(id, amount));
        }
    }
    // Folding resolves items through the bag's own library, which need not be the one passed in.
    NormalizeWeaponStacks();
    InitializeItemDictionary();
    WeaponsChanged.Invoke();
    return true;
}

// Splits each fragment stack into whole weapons and a rest without changing the bag: 25 fragments
// at compoundNum 10 go out as 2 complete and 5 fragments. Complete entries and unknown ids go out
// with their counts as they are.
std::vector<HasItemData> PlayerBag::BuildInventoryWireEntries() const {
    std::vector<HasItemData> wire;
    for (const auto& entry : Weapons) {
        if (!entry || entry->itemID.empty()) continue;
        const WeaponItemBase* info = GetWeaponItemInfo(entry.get());
        if (info == nullptr || !info->IsUsableFragment()) {
            wire.emplace_back(entry->itemID, entry->itemCount);
            continue;
        }
        const WeaponItemBase* complete = FindCompleteWeaponInfo(info->weaponId);
        if (complete == nullptr) {
            // No complete form to send whole copies as: the whole stack goes out as fragments.
            if (entry->itemCount > 0) wire.emplace_back(entry->itemID, entry->itemCount);
            continue;
        }
        // IsUsableFragment was checked above, so the divisor is above 0.
        const int whole = entry->itemCount / info->compoundNum;
        const int remainder = entry->itemCount % info->compoundNum;
        if (whole > 0) wire.emplace_back(complete->itemId, whole);
        if (remainder > 0) wire.emplace_back(entry->itemID, remainder);
    }
    return wire;
}

std::string PlayerBag::InventoryWireJson() {
    nlohmann::json body = nlohmann::json::array();
    if (const PlayerBag* bag = Instance()) {
        for (const HasItemData& entry : bag->BuildInventoryWireEntries()) {
            // The nested braces form a list of name and value pairs, which nlohmann::json turns
            // into an object.
            body.push_back({{"name", entry.itemID}, {"quantity", entry.itemCount}});
        }
    }
    // Written compactly with non-ASCII text unescaped. The replace handler puts a replacement
    // character for invalid UTF-8, where the default handler would throw.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace game
