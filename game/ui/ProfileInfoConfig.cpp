/*
 * Loads the avatar catalogue from its JSON asset and answers lookups in it by id. The loaded
 * catalogue is kept in a service of the current world, so later calls in that world share one
 * read-only object. Instance can return null, so its result needs a check before Find is called on
 * it.
 */
#include "game/ui/ProfileInfoConfig.h"

#include "game/ui/AvatarUnlockHelper.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"

namespace game {

namespace {
struct ProfileInfoConfigHolder : engine::WorldService {
    std::shared_ptr<const ProfileInfoConfig> instance;
};
}  // namespace

void ProfileInfo::Read(const nlohmann::json& j) {
    engine::json::Read(j, "profileId", profileId);
    engine::json::Read(j, "unlocked", unlocked);
    engine::json::Read(j, "se", se);
    engine::json::Read(j, "unlockCondition", unlockCondition);
    engine::json::Read(j, "unlockType", unlockType);
    engine::json::Read(j, "unlockTarget", unlockTarget);
    engine::json::Read(j, "unlockRankLevel", unlockRankLevel);
}

std::shared_ptr<engine::Sprite> ProfileInfo::LoadSprite() const {
    return se.empty() ? nullptr : engine::Sprites::Load(se);
}

std::shared_ptr<const ProfileInfoConfig> ProfileInfoConfig::Instance() {
    engine::World* world = engine::World::Current();
    // The catalogue is stored with the world, so without a current world the result is null and no
    // error is logged.
    if (world == nullptr) return nullptr;
    ProfileInfoConfigHolder& holder = world->Service<ProfileInfoConfigHolder>();
    if (holder.instance) return holder.instance;
    if (engine::Assets::Exists(ResourcePath)) holder.instance = engine::Assets::Load<ProfileInfoConfig>(ResourcePath);
    if (!holder.instance) {
        engine::Log::Error(std::string("未找到 ProfileInfoConfig 资源，请在资源目录下创建 ") + ResourcePath + "。");
    }
    return holder.instance;
}

void ProfileInfoConfig::Read(const nlohmann::json& j) {
    engine::json::Read(j, "profileInfos", profileInfos);
}

const ProfileInfo* ProfileInfoConfig::Find(const std::string& profileId) const {
    // Only an empty id falls back to the default avatar; an unknown id gives null.
    const std::string id = profileId.empty() ? std::string(AvatarUnlockHelper::DefaultAvatarId) : profileId;
    for (const ProfileInfo& info : profileInfos) {
        // Points into profileInfos, so it stays valid only while the catalogue itself is kept
        // alive.
        if (info.profileId == id) return &info;
    }
    return nullptr;
}

}  // namespace game
