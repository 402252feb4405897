/*
 * Decides whether a weapon fragment drops, which one, and puts its pickup on the board. The three
 * spawning entries differ only in how they choose the item id: a monster's death draws from the
 * fixed tiers, Spawn is given the id, and SpawnByQuality rolls a drop table. All of them end in
 * SpawnInternal, which counts the drop with the match manager and then reuses an idle pickup or
 * instantiates a new one. The class holds no state of its own; the counts live in the manager and
 * the idle pickups in the world.
 */
#include "game/heroes/WeaponFragmentDropManager.h"

#include "game/heroes/WeaponFragmentDropTable.h"
#include "game/heroes/WeaponItemBase.h"
#include "game/heroes/WeaponFragmentPickup.h"
#include "game/heroes/WeaponUnlockProgress.h"
#include "game/match/GameManager.h"
#include "game/online/PlayerBag.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"

#include <array>
#include <vector>

namespace game {

namespace {

using FragmentDropData = WeaponFragmentDropManager::FragmentDropData;

// The four tiers, green to orange, each a list of fragments drawn uniformly. The roll does not
// look at what the player owns.
const std::array<std::vector<FragmentDropData>, 4>& Tiers() {
    // Built once on the first call and kept for the whole run, which is why TierEntry may return a
    // reference into it. The order must match the numbers TierOf returns. Fragments share their
    // tier's weight: the single first entry has 40 %, each of the second tier 17.5 %, each of the
    // third about 6.7 % and each of the last about 1.7 %.
    static const std::array<std::vector<FragmentDropData>, 4> tiers{{
        {{"蛇骨鞭碎片", &SnakeBoneWhipProgress::AddFragment}},
        {{"flame_halberd_fragment", &FlameHalberdProgress::AddFragment},
         {"qing_yun_sword_fragment", &QingYunSwordProgress::AddFragment}},
        {{"open_heaven_pearl_fragment", &OpenHeavenPearlProgress::AddFragment},
         {"fire_tip_spear_fragment", &FireTipSpearProgress::AddFragment},
         {"wind_thunder_golden_staff_fragment", &WindThunderGoldenStaffProgress::AddFragment}},
        {{"chase_wind_sword_fragment", &ChaseWindSwordProgress::AddFragment},
         {"god_whip_fragment", &GodWhipProgress::AddFragment},
         {"red_embroidered_ball_fragment", &RedEmbroideredBallProgress::AddFragment}},
    }};
    return tiers;
}

}  // namespace

// Compares r with the running sums of the weights: 0–39 gives tier 0, 40–74 tier 1, 75–94 tier 2
// and 95–99 tier 3. Values outside 0–99 still land in the first or last tier, so the result can
// always index Tiers().
int WeaponFragmentDropManager::TierOf(int r) {
    if (r < GreenFragmentWeight) return 0;
    if (r < GreenFragmentWeight + BlueFragmentWeight) return 1;
    if (r < GreenFragmentWeight + BlueFragmentWeight + PurpleFragmentWeight) return 2;
    return 3;
}

const FragmentDropData& WeaponFragmentDropManager::TierEntry(int r, int index) {
    const std::vector<FragmentDropData>& tier = Tiers()[static_cast<size_t>(TierOf(r))];
    const int size = static_cast<int>(tier.size());
    // The second modulo brings negative indices into range: with 3 entries, -1 % 3 is -1, plus 3
    // is 2, so -1 picks the last entry. The bare remainder would turn into a huge size_t.
    return tier[static_cast<size_t>(((index % size) + size) % size)];
}

bool WeaponFragmentDropManager::TrySpawnRandomLockedFragment(const engine::Vector3& position,
                                                             GridFaction ownerFaction) {
    const GameManager* manager = GameManager::Instance();
    // Asked before any random draw, so a side that may not drop uses up no random numbers.
    if (manager == nullptr || !manager->CanDropWeaponFragment(ownerFaction)) return false;
    if (engine::Random::value() > MonsterDropChance) return false;
    const int r = engine::Random::Range(0, 100);
    // The tier has to be known before the index is drawn, so that its fragments are equally likely
    // whatever their number.
    const int tierSize = static_cast<int>(Tiers()[static_cast<size_t>(TierOf(r))].size());
    const FragmentDropData& entry = TierEntry(r, engine::Random::Range(0, tierSize));
    return SpawnInternal(position, entry.ItemId, ownerFaction, entry.OnCollected);
}

void WeaponFragmentDropManager::Prewarm() {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) return;
    WeaponFragmentPickup::PrewarmIdle(manager->weaponFragmentDropPrefab);
    for (const std::vector<FragmentDropData>& tier : Tiers()) {
        for (const FragmentDropData& entry : tier) {
            // An id without an item in the library is skipped; its drop would have no icon to show
            // either.
            if (const WeaponItemBase* item = PlayerBag::FindWeaponItemInfo(entry.ItemId)) {
                WeaponFragmentPickup::PreloadIcon(item->icon);
            }
        }
    }
}

bool WeaponFragmentDropManager::Spawn(const engine::Vector3& position, const std::string& fragmentItemId,
                                      GridFaction ownerFaction, std::function<void()> onCollected) {
    if (fragmentItemId.empty()) {
        engine::Log::Warning("[掉落] fragmentItemId 为空，取消生成。");
        return false;
    }
    return SpawnInternal(position, fragmentItemId, ownerFaction, std::move(onCollected));
}

bool WeaponFragmentDropManager::SpawnByQuality(const engine::Vector3& position,
                                               const WeaponFragmentDropTable* dropTable, GridFaction ownerFaction,
                                               std::function<void()> onCollected) {
    if (dropTable == nullptr) {
        engine::Log::Warning("[掉落] dropTable 为空，取消生成。");
        return false;
    }
    std::string itemId;
    // The table fails when no weight is above zero or when neither the rolled quality nor the
    // fallback has ids.
    if (!dropTable->TryRollItemId(itemId)) {
        engine::Log::Warning("[掉落] 概率表没有可掉落的武器。");
        return false;
    }
    return SpawnInternal(position, itemId, ownerFaction, std::move(onCollected));
}

bool WeaponFragmentDropManager::SpawnInternal(const engine::Vector3& position, const std::string& fragmentItemId,
                                              GridFaction ownerFaction, std::function<void()> onCollected) {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || manager->weaponFragmentDropPrefab.empty() ||
        !engine::Templates::Exists(manager->weaponFragmentDropPrefab)) {
        engine::Log::Warning("[掉落] GameManager 或武器碎片预制体为空，取消生成。");
        return false;
    }
    // Registering comes after the template check, so a missing manager or template does not use up
    // one of the side's drops.
    if (!manager->TryRegisterWeaponFragmentDrop(ownerFaction)) return false;
    const std::string& prefab = manager->weaponFragmentDropPrefab;
    engine::GameObject* object = WeaponFragmentPickup::TakeIdle(prefab, position);
    const bool made = object == nullptr;
    if (made) object = engine::Templates::Instantiate(prefab, position, engine::Quaternion::identity());
    WeaponFragmentPickup* pickup = object != nullptr ? object->GetComponent<WeaponFragmentPickup>() : nullptr;
    if (pickup == nullptr) {
        engine::Log::Warning("[掉落] 武器碎片预制体 " + prefab + " 上没有 WeaponFragmentPickup。");
        // An object without the component would never remove itself, so it goes here.
        if (object != nullptr) engine::Object::Destroy(object);
        return false;
    }
    // Must come before Initialize, which changes sprites and colours: this call records the
    // template's untouched look, and it sets the reuse flag that Initialize may already need when
    // it collects at once. A pickup from TakeIdle got both there.
    if (made) pickup->KeepForReuse(prefab);
    pickup->Initialize(fragmentItemId, ownerFaction, std::move(onCollected));
    return true;
}

}  // namespace game
