#pragma once
// Weapon-fragment drops. Every monster death rolls for the side whose road the monster walked:
// with a chance of 0.5 % one fragment id is drawn from four weighted tiers, the drop is counted
// against the side's cap of ten per match, a pickup shows at the death point, and the fragment's
// item at once becomes the side's loot in the match manager (at most ten entries). The pickup is
// only a marker. Spawn and SpawnByQuality are a general service nothing in the match calls.

#include "game/match/GridFaction.h"

#include "engine/core/Math.h"

#include <functional>
#include <string>

namespace game {

class WeaponFragmentDropTable;

class WeaponFragmentDropManager {
public:
    static constexpr float MonsterDropChance = 0.005f;
    // Tier weights out of 100.
    static constexpr int GreenFragmentWeight = 40;
    static constexpr int BlueFragmentWeight = 35;
    static constexpr int PurpleFragmentWeight = 20;
    static constexpr int OrangeFragmentWeight = 5;

    // One fragment of a tier, with the callback its pickup keeps (and never calls).
    struct FragmentDropData {
        std::string ItemId;
        std::function<void()> OnCollected;
    };

    // The roll of a monster death; true when a pickup was spawned. No roll without a match manager
    // or once the side has dropped ten fragments.
    static bool TrySpawnRandomLockedFragment(const engine::Vector3& position, GridFaction ownerFaction);
    // The tier entry of a draw r in 0–99 and an index into that tier (taken modulo its size).
    static const FragmentDropData& TierEntry(int r, int index);
    // The tier (0–3) of a draw r in 0–99.
    static int TierOf(int r);

    // Readies one pickup of the match manager's template and the droppable fragments' icons ahead
    // of the first drop (nothing without a manager).
    static void Prewarm();

    // A pickup for a given id; an empty id is refused with a warning.
    static bool Spawn(const engine::Vector3& position, const std::string& fragmentItemId, GridFaction ownerFaction,
                      std::function<void()> onCollected);
    // A pickup for an id rolled from the table; warnings without a table or without a rolled id.
    static bool SpawnByQuality(const engine::Vector3& position, const WeaponFragmentDropTable* dropTable,
                               GridFaction ownerFaction, std::function<void()> onCollected);

private:
    // Counts the drop and creates the pickup; false without manager or template, or at the cap.
    static bool SpawnInternal(const engine::Vector3& position, const std::string& fragmentItemId,
                              GridFaction ownerFaction, std::function<void()> onCollected);
};

}  // namespace game
