#pragma once
// Head icons of heroes by character id for the weapon page, kept in the form its authored data
// has; nothing loads it yet. The map is built on first lookup, the last row of an id winning.

#include "engine/core/Assets.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

namespace game {

class UIWeaponAvatarConfigSO : public engine::ConfigAssetBase<UIWeaponAvatarConfigSO> {
public:
    class AvatarEntry {
    public:
        void Read(const nlohmann::json& j);

        std::string characterId;
        std::string avatar;   // the picture's resource path
    };

    UIWeaponAvatarConfigSO() = default;
    UIWeaponAvatarConfigSO(const UIWeaponAvatarConfigSO& other);
    UIWeaponAvatarConfigSO& operator=(const UIWeaponAvatarConfigSO&) = delete;

    void Read(const nlohmann::json& j) override;

    // nullptr for an empty id or when no usable row has it.
    std::shared_ptr<engine::Sprite> GetAvatar(const std::string& characterId) const;
    void BuildMapIfNeeded() const;
    void InvalidateMap() const { avatarMap_.reset(); }

    std::vector<AvatarEntry> avatars;

private:
    mutable std::optional<std::map<std::string, std::shared_ptr<engine::Sprite>>> avatarMap_;   // runtime only
};

}  // namespace game
