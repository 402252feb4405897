#pragma once
// The avatar catalogue ("ProfileInfoConfig"): every avatar a player can show, in the order of
// every page. "avatar_001" is everybody's default avatar; an empty id stands for it wherever an
// avatar is looked up. Shared, read-only data: pages keep lock states in their own copies.

#include "game/ui/AvatarUnlockType.h"

#include "engine/core/Assets.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

namespace game {

class ProfileInfo {
public:
    void Read(const nlohmann::json& j);

    // The picture (assets/<se>.png); nullptr with a warning when it is missing.
    std::shared_ptr<engine::Sprite> LoadSprite() const;

    std::string profileId;                  // as the game service stores it ("avatar_001")
    bool unlocked = false;                  // unlocked for everybody by configuration
    std::string se;                         // the picture's resource path
    std::string unlockCondition;            // shown to the player; backslash-n is a line break
    AvatarUnlockType unlockType = AvatarUnlockType::None;
    int unlockTarget = 0;
    int unlockRankLevel = 1;                // rank rule: the level inside the target's group
};

class ProfileInfoConfig : public engine::ConfigAssetBase<ProfileInfoConfig> {
public:
    static constexpr const char* ResourcePath = "ProfileInfoConfig";

    // The catalogue, loaded on first use and held; nullptr with an error while the asset is
    // missing (each read tries again).
    static std::shared_ptr<const ProfileInfoConfig> Instance();

    void Read(const nlohmann::json& j) override;

    // The first row with exactly this id; an empty id finds the default avatar. nullptr when none.
    const ProfileInfo* Find(const std::string& profileId) const;

    std::vector<ProfileInfo> profileInfos;
};

}  // namespace game
