#pragma once
// Per-weapon local unlock counters: a count of collected fragments and an unlocked flag, two
// integer keys of the device's key-value store per weapon. One class per weapon, all of one
// pattern. Nothing in the game calls them: the weapon inventory lives in PlayerBag and on the game
// service, so in play these keys are never written.

#include "game/match/GridFaction.h"

#include "engine/core/Math.h"

namespace game {

// What tells one weapon's counter from another's.
struct WeaponUnlockSpec {
    const char* fragmentCountKey;
    const char* unlockedKey;
    const char* fragmentItemId;
    int requiredFragments;
    const char* craftedLogLine;   // written after a successful craft; nullptr for none
};

namespace weaponunlock {
// Chance of TryDropFragment's draw.
inline constexpr float MonsterDropChance = 0.005f;

int FragmentCount(const WeaponUnlockSpec& spec);
bool IsUnlocked(const WeaponUnlockSpec& spec);
// Draws a uniform value in [0, 1]; at most the chance, spawns the fragment for the side with
// AddFragment as its callback. Returns whether the draw succeeded, also when the spawn was refused.
bool TryDropFragment(const WeaponUnlockSpec& spec, const engine::Vector3& position, GridFaction faction,
                     void (*addFragment)());
// The count + 1, saved.
void AddFragment(const WeaponUnlockSpec& spec);
// Spends requiredFragments and unlocks, saved; false when unlocked already or too few fragments.
bool TryCraft(const WeaponUnlockSpec& spec);
}  // namespace weaponunlock

template <const WeaponUnlockSpec& Spec>
class WeaponUnlockProgress {
public:
    static constexpr const char* FragmentCountKey = Spec.fragmentCountKey;
    static constexpr const char* UnlockedKey = Spec.unlockedKey;
    static constexpr int RequiredFragments = Spec.requiredFragments;
    static constexpr float MonsterDropChance = weaponunlock::MonsterDropChance;

    static int FragmentCount() { return weaponunlock::FragmentCount(Spec); }
    static bool IsUnlocked() { return weaponunlock::IsUnlocked(Spec); }
    static int RequiredFragmentCount() { return RequiredFragments; }
    static bool TryDropFragment(const engine::Vector3& position, GridFaction faction) {
        return weaponunlock::TryDropFragment(Spec, position, faction, &AddFragment);
    }
    static void AddFragment() { weaponunlock::AddFragment(Spec); }
    static bool TryCraft() { return weaponunlock::TryCraft(Spec); }
};

inline constexpr WeaponUnlockSpec ChaseWindSwordSpec{"ChaseWindSword.FragmentCount", "ChaseWindSword.Unlocked",
                                                     "chase_wind_sword_fragment", 5, nullptr};
inline constexpr WeaponUnlockSpec FireTipSpearSpec{"FireTipSpear.FragmentCount", "FireTipSpear.Unlocked",
                                                   "fire_tip_spear_fragment", 4, nullptr};
inline constexpr WeaponUnlockSpec FlameHalberdSpec{"FlameHalberd.FragmentCount", "FlameHalberd.Unlocked",
                                                   "flame_halberd_fragment", 3, "[烈焰戟] 合成完成，已永久解锁。"};
inline constexpr WeaponUnlockSpec GodWhipSpec{"GodWhip.FragmentCount", "GodWhip.Unlocked", "god_whip_fragment", 5,
                                              nullptr};
inline constexpr WeaponUnlockSpec OpenHeavenPearlSpec{"OpenHeavenPearl.FragmentCount", "OpenHeavenPearl.Unlocked",
                                                      "open_heaven_pearl_fragment", 4, nullptr};
inline constexpr WeaponUnlockSpec QingYunSwordSpec{"QingYunSword.FragmentCount", "QingYunSword.Unlocked",
                                                   "qing_yun_sword_fragment", 3, "[青云剑] 合成完成，已永久解锁。"};
inline constexpr WeaponUnlockSpec RedEmbroideredBallSpec{"RedEmbroideredBall.FragmentCount",
                                                         "RedEmbroideredBall.Unlocked",
                                                         "red_embroidered_ball_fragment", 5, nullptr};
inline constexpr WeaponUnlockSpec SnakeBoneWhipSpec{"SnakeBoneWhip.FragmentCount", "SnakeBoneWhip.Unlocked",
                                                    "蛇骨鞭碎片", 2, "[蛇骨鞭] 合成完成，已永久解锁。"};
inline constexpr WeaponUnlockSpec WindThunderGoldenStaffSpec{"WindThunderGoldenStaff.FragmentCount",
                                                             "WindThunderGoldenStaff.Unlocked",
                                                             "wind_thunder_golden_staff_fragment", 5, nullptr};

using ChaseWindSwordProgress = WeaponUnlockProgress<ChaseWindSwordSpec>;
using FireTipSpearProgress = WeaponUnlockProgress<FireTipSpearSpec>;
using FlameHalberdProgress = WeaponUnlockProgress<FlameHalberdSpec>;
using GodWhipProgress = WeaponUnlockProgress<GodWhipSpec>;
using OpenHeavenPearlProgress = WeaponUnlockProgress<OpenHeavenPearlSpec>;
using QingYunSwordProgress = WeaponUnlockProgress<QingYunSwordSpec>;
using RedEmbroideredBallProgress = WeaponUnlockProgress<RedEmbroideredBallSpec>;
using SnakeBoneWhipProgress = WeaponUnlockProgress<SnakeBoneWhipSpec>;
using WindThunderGoldenStaffProgress = WeaponUnlockProgress<WindThunderGoldenStaffSpec>;

}  // namespace game
