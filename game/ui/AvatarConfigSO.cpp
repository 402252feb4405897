/*
 * Reads rows of name and picture path and finds a unit's picture by a linear search through them.
 * HeroIcon goes through GetSprite, GetByName and LoadSprite, where nullptr means no answer and
 * lets the next choice take over.
 */
#include "game/ui/AvatarConfigSO.h"

#include "game/match/PlacedItemBase.h"

#include "engine/core/JsonRead.h"
#include "engine/render/Sprite.h"

namespace game {

void AvatarConfigEntry::Read(const nlohmann::json& j) {
    engine::json::Read(j, "avatarName", avatarName);
    engine::json::Read(j, "sprite", sprite);
}

std::shared_ptr<engine::Sprite> AvatarConfigEntry::LoadSprite() const {
    // The picture is requested when asked for, not while the rows are read, so reading the asset
    // loads no sprites.
    return sprite.empty() ? nullptr : engine::Sprites::Load(sprite);
}

std::shared_ptr<const AvatarConfigSO> AvatarConfigSO::TryLoad() {
    if (!engine::Assets::Exists(ResourcePath)) return nullptr;
    return engine::Assets::Load<AvatarConfigSO>(ResourcePath);
}

void AvatarConfigSO::Read(const nlohmann::json& j) {
    engine::json::Read(j, "avatars", avatars);
}

const AvatarConfigEntry* AvatarConfigSO::GetByName(const std::string& avatarName) const {
    if (avatarName.empty()) return nullptr;
    for (const AvatarConfigEntry& entry : avatars) {
        if (entry.avatarName == avatarName) return &entry;
    }
    return nullptr;
}

std::shared_ptr<engine::Sprite> AvatarConfigSO::GetSprite(const std::string& avatarName) const {
    const AvatarConfigEntry* entry = GetByName(avatarName);
    return entry != nullptr ? entry->LoadSprite() : nullptr;
}

std::shared_ptr<engine::Sprite> AvatarConfigSO::HeroIcon(const AvatarConfigSO* asset, const PlacedItemBase& unit,
                                                         bool skipNameEqualToId) {
    if (asset != nullptr) {
        // A row without a picture path counts like a missing row, and the search goes on to the
        // name.
        if (auto byId = asset->GetSprite(unit.Id)) return byId;
        // When name and id are equal, the lookup would only repeat the one that just failed.
        if (!(skipNameEqualToId && unit.ItemName == unit.Id)) {
            if (auto byName = asset->GetSprite(unit.ItemName)) return byName;
        }
    }
    return unit.ItemIcon;
}

}  // namespace game
