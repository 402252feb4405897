#pragma once
// Which rule unlocks an avatar of the catalogue.

namespace game {

enum class AvatarUnlockType {
    None = 0,                    // never by a rule (only by configuration)
    SignInDays = 1,              // days signed in, at least the target
    ConsecutiveSignInDays = 2,
    WinStreak = 3,
    TotalWins = 4,
    TotalLosses = 5,
    RankReached = 6,             // rank group (target) and the level inside it (unlockRankLevel)
    AllItemsUnlocked = 7,        // every prop of the battle's prop library carried
};

}  // namespace game
