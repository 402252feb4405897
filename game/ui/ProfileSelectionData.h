#pragma once
// The avatar choice as the start page's avatar panel builds and reads it: each avatar's lock state
// and the current one.

#include <string>
#include <vector>

namespace game {

struct ProfileUnlockData {
    std::string profileId;
    bool unlocked = false;
};

struct ProfileSelectionData {
    std::string currentProfileId;
    std::vector<ProfileUnlockData> profiles;
};

}  // namespace game
