/*
 * Reads pairs of character id and avatar path from JSON and serves the sprites by id from a map
 * built at the first lookup.
 */
#include "game/ui/UIWeaponAvatarConfigSO.h"

#include "engine/core/JsonRead.h"
#include "engine/render/Sprite.h"

namespace game {

void UIWeaponAvatarConfigSO::AvatarEntry::Read(const nlohmann::json& j) {
    engine::json::Read(j, "characterId", characterId);
    engine::json::Read(j, "avatar", avatar);
}

// Only the list is copied, so the copy builds its own map.
UIWeaponAvatarConfigSO::UIWeaponAvatarConfigSO(const UIWeaponAvatarConfigSO& other)
    : engine::ConfigAssetBase<UIWeaponAvatarConfigSO>(other), avatars(other.avatars) {}

void UIWeaponAvatarConfigSO::Read(const nlohmann::json& j) {
    engine::json::Read(j, "avatars", avatars);
    // A map built from the previous list must not answer for the new one.
    InvalidateMap();
}

void UIWeaponAvatarConfigSO::BuildMapIfNeeded() const {
    if (avatarMap_) return;
    // Created before the loop, so sprites that fail to load are not tried again at each lookup.
    avatarMap_.emplace();
    for (const AvatarEntry& entry : avatars) {
        if (entry.characterId.empty() || entry.avatar.empty()) continue;
        std::shared_ptr<engine::Sprite> sprite = engine::Sprites::Load(entry.avatar);
        // For a repeated id the last loadable entry wins.
        if (sprite) (*avatarMap_)[entry.characterId] = std::move(sprite);
    }
}

std::shared_ptr<engine::Sprite> UIWeaponAvatarConfigSO::GetAvatar(const std::string& characterId) const {
    if (characterId.empty()) return nullptr;
    BuildMapIfNeeded();
    const auto it = avatarMap_->find(characterId);
    return it != avatarMap_->end() ? it->second : nullptr;
}

}  // namespace game
