#pragma once
// The unlock rules of the avatar catalogue and the step that adds newly earned avatars to the
// player's unlocked list and reports each to the game service. No state of its own. The game
// service client runs the step after a login reply and after a recorded match result.

#include "game/ui/AvatarUnlockType.h"

#include <string>
#include <vector>

namespace game {

class PlayerNetworkInfo;
class ProfileInfo;
class ProfileInfoConfig;

class AvatarUnlockHelper {
public:
    static constexpr const char* DefaultAvatarId = "avatar_001";

    // The profile counter a counted rule compares (negative reads as 0); 0 without info or for
    // a type that counts nothing.
    static int GetCurrentValue(AvatarUnlockType type, const PlayerNetworkInfo* info);
    // The default avatar and configured ones always; otherwise the row's rule. The rank comes
    // from GameData, the prop catalogue from the battle's GameManager (none outside it).
    static bool IsUnlocked(const ProfileInfo* profile, const PlayerNetworkInfo* info);
    // What a page shows under an avatar: "已解锁", or the condition with the progress ("3/10").
    static std::string GetProgressText(const ProfileInfo* profile, const PlayerNetworkInfo* info);
    // Appends the avatars whose rules now hold to info's unlocked list (the default one too, which
    // does not count as new) and returns the new ones in catalogue order.
    static std::vector<std::string> RefreshUnlocked(PlayerNetworkInfo* info, const ProfileInfoConfig* config);
    // RefreshUnlocked, then one "UnlockAvatar" per new avatar when logged in.
    static void RefreshAndSync(PlayerNetworkInfo* info, const ProfileInfoConfig* config);
};

}  // namespace game
